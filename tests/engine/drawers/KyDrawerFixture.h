// What the drawer tests share: a map image drawn into as the renderer draws
// (24-bit bitmap, clip window 500 pixels around it, the drawer set with a 3D
// queue), shape layers over shapefiles written by the test, and an in-memory
// vector source for records no shapefile holds (open rings, records that
// raise the abort flag part-way, parts larger than the clipper's buffers).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/data/KyShapeMapAccess.h"
#include "core/data/KyShapeRow.h"
#include "core/data/shape/KyShpFileMapAccess.h"
#include "core/geometry/KyClipper.h"
#include "core/types/KyObjectSet.h"
#include "core/view/KyViewTransform.h"
#include "engine/drawers/KyExtrusionDrawQueue.h"
#include "engine/drawers/KyLayerDrawerSet.h"
#include "engine/layers/KyShapeMapLayer.h"
#include "engine/symbols/KyCirclePointSymbol.h"
#include "engine/symbols/KyFillSymbol.h"
#include "engine/symbols/KyLineSymbol.h"
#include "engine/symbols/KySymbolSet.h"
#include "engine/symbols/KySymbolSetMap.h"
#include "tests/core/data/shape/ShapeFixtures.h"
#include "tests/engine/symbols/KySymbolCanvas.h"

namespace kytest {

// The renderer's drawing state for one map image of width x height pixels
// showing the map box (minx, miny) to (maxx, maxy).
class DrawScene {
 public:
  DrawScene(int width, int height, double minx, double miny, double maxx, double maxy,
            COLORREF background = RGB(255, 255, 255))
      : canvas_(width, height, background),
        view_(0, 0, width, height, minx, miny, maxx, maxy),
        drawers_(&clipper_, &queue_) {
    view_.SetScreenCorner(width, height);
    view_.SetExtentMin(minx, miny);
    view_.SetExtentMax(maxx, maxy);
    clipper_.SetWindow(-500, -500, width + 500, height + 500);
  }
  // A scene whose map units are pixels (map y up, screen y down).
  DrawScene(int width, int height) : DrawScene(width, height, 0, 0, width, height) {}

  void Draw(KyLayer* layer) { drawers_.DrawLayer(layer, &canvas_.S(), &view_, &bAbort_); }

  KySymbolCanvas& Canvas() { return canvas_; }
  KyViewTransform& View() { return view_; }
  KyClipper& Clipper() { return clipper_; }
  KyExtrusionDrawQueue& Queue() { return queue_; }
  KyLayerDrawerSet& Drawers() { return drawers_; }
  bool& Abort() { return bAbort_; }
  COLORREF At(int x, int y) const { return canvas_.At(x, y); }

 private:
  KySymbolCanvas canvas_;
  KyViewTransform view_;
  KyClipper clipper_;
  KyExtrusionDrawQueue queue_;
  KyLayerDrawerSet drawers_;
  bool bAbort_ = false;
};

// Symbol sets by colour: a fill, an opaque outline of width 1 in line and a
// circle of size points.
inline KySymbolSet* MakeSet(COLORREF fill, COLORREF line, int points = 7, int width = 1) {
  auto* set = new KySymbolSet();
  set->GetFillSymbol()->SetColor(fill);
  set->GetFillSymbol()->SetAlpha(255);
  set->GetFillSymbol()->SetHollow(false);
  set->GetLineSymbol()->SetColor(line);
  set->GetLineSymbol()->SetWidth(width);
  set->GetLineSymbol()->SetAlpha(255);
  set->GetPointSymbol()->SetSize(points);
  return set;
}

inline KySymbolSet* DefaultSetOf(const KyShapeMapLayer& layer) { return layer.GetSymbolSetMap()->Find(0); }

// A shapefile layer over base.shp; fails the test when it cannot open.
inline std::unique_ptr<KyShapeMapLayer> OpenLayer(const std::string& base, const std::string& name = "layer") {
  auto access = std::make_unique<KyShpFileMapAccess>(base + ".shp", nullptr);
  bool cancel = false;
  EXPECT_TRUE(access->Connect(&cancel)) << base;
  return std::make_unique<KyShapeMapLayer>(name, access.release());
}

// Writes base.shp/.shx and a table "CLASS" (text), "VAL" (number) with one
// row per entry of rows (which may be fewer than the features).
inline void WriteLayerFiles(const std::string& base, int shpType, const std::vector<Feature>& features,
                            const std::vector<std::vector<std::string>>& rows) {
  WriteShp(base, shpType, features);
  WriteDbf(base + ".dbf", {{"CLASS", 'C', 8, 0}, {"VAL", 'N', 10, 3}}, rows);
}

// An in-memory feature record. Vertices come from parts, or from generate
// (part, index) when parts is empty and counts names the part sizes.
class MemoryShapeRow : public KyShapeRow {
 public:
  using Generator = std::function<KyPoint2D(int part, int index)>;

  MemoryShapeRow(std::uint32_t id, std::int32_t shapeType, std::vector<std::vector<KyPoint2D>> parts)
      : KyShapeRow(id, shapeType, MakeEmptyBox()), parts_(std::move(parts)) {
    for (const auto& part : parts_) counts_.push_back(static_cast<int>(part.size()));
    for (const auto& part : parts_)
      for (const KyPoint2D& p : part) Widen(p);
  }
  MemoryShapeRow(std::uint32_t id, std::int32_t shapeType, std::vector<int> counts, Generator generate,
                 const KyFloatBox& box)
      : KyShapeRow(id, shapeType, box), counts_(std::move(counts)), generate_(std::move(generate)) {}

  bool Load() override {
    ++nLoads;
    bLoaded_ = bLoadable;
    return bLoaded_;
  }
  void Unload() override { bLoaded_ = false; }
  bool IsLoaded() const override { return bLoaded_; }
  int GetPartCount() const override { return bLoaded_ ? static_cast<int>(counts_.size()) : 0; }
  int GetVertexCount() const override {
    int n = 0;
    for (int c : counts_) n += c;
    return bLoaded_ ? n : 0;
  }
  int GetVertexCountFromPart(int part) const override {
    return bLoaded_ && part >= 0 && part < static_cast<int>(counts_.size()) ? counts_[part] : 0;
  }
  void GetVertex(int i, KyPoint2D* out) const override {
    for (int p = 0; p < static_cast<int>(counts_.size()); ++p) {
      if (i < counts_[p]) return GetVertexFromPart(p, i, out);
      i -= counts_[p];
    }
  }
  void GetVertexFromPart(int part, int i, KyPoint2D* out) const override {
    if (i < 0 || i >= GetVertexCountFromPart(part)) return;
    if (onVertex) onVertex(part, i);
    *out = generate_ ? generate_(part, i) : parts_[part][i];
  }

  int nLoads = 0;
  bool bLoadable = true;
  std::function<void(int part, int index)> onVertex;  // called as each vertex is read

 private:
  void Widen(const KyPoint2D& p) {
    const KyFloatBox b{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.x),
                       static_cast<float>(p.y)};
    WidenBox(box_, b);
  }

  std::vector<std::vector<KyPoint2D>> parts_;
  std::vector<int> counts_;
  Generator generate_;
  bool bLoaded_ = false;
};

// A vector source whose object set holds the records given to Add; it has
// no attribute table.
class MemoryShapeAccess : public KyShapeMapAccess {
 public:
  explicit MemoryShapeAccess(std::uint32_t contentKind) : KyShapeMapAccess(kKyAccessVector, "memory", nullptr) {
    pObjectSet_ = new KyObjectSet(contentKind);
  }
  bool Connect(const bool*) override { return true; }
  int Query(const KyFloatBox*, const KyViewTransform*, bool, const bool*) override {
    return static_cast<int>(pObjectSet_->GetCount());
  }
  MemoryShapeRow* Add(MemoryShapeRow* row) {
    pObjectSet_->Add(row, true);
    return row;
  }
};

// A shape layer over a MemoryShapeAccess.
struct MemoryLayer {
  explicit MemoryLayer(std::uint32_t contentKind)
      : access(new MemoryShapeAccess(contentKind)), layer("memory", access) {}
  MemoryShapeAccess* access;  // owned by layer
  KyShapeMapLayer layer;
};

}  // namespace kytest
