// A hand-made shape of a graphic layer or a shape resource: its id, edit
// marks, extent, symbols, kind and caption. The six kinds each add the
// geometry of one part class and answer the picking operations for it.
// Coordinates are map units; tolerances are screen pixels through the view.
//
// An element owns its symbol set and caption style (made and freed through
// the engine's KyElementStyle). Elements take no lock: the window thread
// changes them while the rendering thread reads them.
#pragma once

#include <cstdint>
#include <string>

#include "core/types/KyFloatBox.h"
#include "core/types/KyMapItem.h"
#include "core/types/KyPoint2D.h"

class KyElementStyle;
class KySymbolSet;
class KyTextSymbol;

class KyGraphicElement : public KyEditableMapItem {
 public:
  // The kind codes (KyShapeTypeEnum).
  static constexpr std::int32_t kPoint = 0;
  static constexpr std::int32_t kPolyline = 1;
  static constexpr std::int32_t kPolygon = 2;
  static constexpr std::int32_t kCircle = 3;
  static constexpr std::int32_t kEllipse = 4;
  static constexpr std::int32_t kRectangle = 5;

  KyGraphicElement(const KyGraphicElement&) = delete;
  KyGraphicElement& operator=(const KyGraphicElement&) = delete;
  // Frees the symbol set (with its symbols) and the caption style.
  ~KyGraphicElement() override;

  const KyFloatBox* GetExtent() const override { return &box_; }
  // Elements live in memory: always loaded.
  bool Load() override { return true; }
  void Unload() override {}
  bool IsLoaded() const override { return true; }

  // Adds (dx, dy) to all geometry; the extent stays until UpdateExtent.
  virtual void Move(double dx, double dy) = 0;
  // Recomputes the extent from the geometry (single precision).
  virtual void UpdateExtent() = 0;
  // Where a caption or marker is anchored; false when there is no geometry
  // to anchor at.
  virtual bool GetAnchorPoint(KyPoint2D* out) const = 0;
  // A vertex or resize handle within 3 pixels of (x, y); out (may be null)
  // its map position.
  virtual bool HitTestVertex(double x, double y, const KyViewTransform& view, KyPoint2D* out) const = 0;
  // A point on an edge within 4 pixels; out the foot point. Only polylines
  // and polygons have edges to find.
  virtual bool HitTestEdge(double x, double y, const KyViewTransform& view, KyPoint2D* out) const;
  // A new element of the same kind with the new id, the same geometry,
  // caption and show-caption flag, copies of the symbols and the caption
  // style, and its extent updated. The caller owns it.
  virtual KyGraphicElement* Clone(std::uint32_t newId) const = 0;

  std::int32_t GetType() const { return nType_; }
  const std::string& GetCaption() const { return strCaption_; }
  void SetCaption(const std::string& text) { strCaption_ = text; }
  bool GetShowCaption() const { return bShowCaption_; }
  void SetShowCaption(bool show) { bShowCaption_ = show; }
  // Changed in place by painters' callers and automation; null only when no
  // style was installed when the element was made.
  KySymbolSet* GetSymbolSet() const { return pSymbolSet_; }
  KyTextSymbol* GetCaptionSymbol() const { return pCaptionSymbol_; }

 protected:
  // The defaults of the installed style, an empty caption not shown, the
  // empty box.
  KyGraphicElement(std::uint32_t id, std::int32_t type);
  // The clone's share of Clone: caption, show-caption flag and copies of
  // source's symbols and caption style in place of this element's.
  void CopyLooksFrom(const KyGraphicElement& source);
  // The single-precision box of (x0, y0)-(x1, y1) given in either order:
  // each side takes the smaller or the larger coordinate.
  static KyFloatBox BoxOfCorners(double x0, double y0, double x1, double y1);

  KyFloatBox box_;  // map units; the empty box until the first UpdateExtent

 private:
  void FreeLooks();

  KySymbolSet* pSymbolSet_;       // owned, freed through pStyle_; null without a style
  std::int32_t nType_;            // one of the kind codes
  std::string strCaption_;        // 8-bit text in the engine code page
  bool bShowCaption_ = false;     // only point elements draw it
  KyTextSymbol* pCaptionSymbol_;  // owned, freed through pStyle_; null without a style
  const KyElementStyle* pStyle_;  // the style that made both symbols; not owned
};
