// The common part of the polyline and polygon sketches: the parts being drawn
// or reshaped, with the rubber vertex that follows the mouse while a part is
// drawn, vertex picking and dragging, ctrl-click insertion on an edge or a new
// part, removal of a vertex or a part with Delete while the button is held on
// a vertex, and the command each completed action becomes.
#pragma once

#include <cstdint>

#include "core/graphic/KyMultiPartList.h"
#include "core/types/KyPoint2D.h"
#include "engine/sketch/KySketch.h"

class KyPathSketch : public KySketch, public KyMultiPartList {
 public:
  bool MouseDown(double x, double y, bool ctrl, bool shift, int button, int flag) override;
  bool MouseMove(double x, double y, bool ctrl, bool shift) override;
  bool MouseUp(double x, double y, bool ctrl, bool shift, int button, int flag) override;
  // The double click: finishes the part being drawn.
  bool Click(double x, double y, bool ctrl, bool shift) override;
  bool KeyDown(unsigned int key) override;

  bool CommitEdit(KyEditHistory* history, KyLayer* layer) override;
  bool PickHandle(double x, double y) override;
  // The parts, each converted into the clipper's second point buffer; polygons
  // with more than two points filled and outlined, else lines; the vertex
  // squares of an edited row while the button is up.
  void Draw(KyDrawingSurface* surface, const bool* pAbort, KySymbolSet* shapeSymbols,
            KySymbolSet* handleSymbols) override;

  std::uint32_t GetMinVertices() const { return nMinVertices_; }
  std::uint32_t GetCurrentPart() const { return nCurrentPart_; }
  std::uint32_t GetPickedPart() const { return nPickedPart_; }
  std::uint32_t GetPickedVertex() const { return nPickedVertex_; }
  const KyPoint2D& GetPickedPoint() const { return ptPicked_; }
  const KyPoint2D& GetInsertedPoint() const { return ptInserted_; }

 protected:
  // No parts; rings for polygons.
  KyPathSketch(std::int32_t shapeType, KyViewTransform* view, KyClipper* clipper, std::uint32_t minVertices);
  KyPathSketch(const KyPathSketch& other);

 private:
  // Starts a new empty part and makes it the current one.
  void StartPart();
  // Appends the current point to the current part.
  void AppendCurrent();
  // After a command failed, the geometry goes back to what the record holds.
  void RestoreFromTarget();

  std::uint32_t nMinVertices_;      // 2 polylines, 3 polygons: the fewest a part may keep
  std::uint32_t nCurrentPart_ = 0;  // the part being drawn
  KyPoint2D ptInserted_{0, 0};      // where the last ctrl-click inserted a vertex
  std::uint32_t nPickedPart_ = 0;   // the picked vertex, or where one was inserted
  std::uint32_t nPickedVertex_ = 0;
  KyPoint2D ptPicked_{0, 0};  // the picked vertex's position at the press
};
