// A legend: an element tree in a frame, rendered once per update into a
// cached ARGB bitmap which every present copies to its place in the window.
// Updated on the window thread; drawn in present, which reads only the
// bitmap and the position (the legend manager keeps the two apart).
#pragma once

#include <memory>

#include "engine/legends/KyLegendElement.h"
#include "engine/symbols/KyFillSymbol.h"
#include "engine/symbols/KyLineSymbol.h"

namespace Gdiplus {
class Bitmap;
}

class KyLegend : public KyLegendElement {
 public:
  // Where a legend stands in the window (the automation's position codes).
  enum Position : std::int32_t {
    kTopLeft = 0,
    kTopMiddle = 1,
    kTopRight = 2,
    kCenterLeft = 3,
    kCenterMiddle = 4,
    kCenterRight = 5,
    kBottomLeft = 6,
    kBottomMiddle = 7,
    kBottomRight = 8,
    kUnknownPosition = 9,
  };

  explicit KyLegend(const std::string& name);
  ~KyLegend() override;

  void UpdateSize(KyDrawingSurface* surface) override;
  // The cached bitmap at the legend's place, when visible and rendered.
  void Draw(KyDrawingSurface* surface) override;
  // The content at the margins, in the legend's own pixels.
  void Layout(std::int32_t x, std::int32_t y, std::int32_t* outWidth, std::int32_t* outHeight) override;
  // The content arranged, then rendered.
  void Arrange() override;

  // Takes the element (deleting the old content); true.
  bool SetLegendElement(KyLegendElement* element);
  KyLegendElement* GetLegendElement() const { return pContent_.get(); }
  void SetPositionType(std::int32_t position) { nPosition_ = position; }
  std::int32_t GetPositionType() const { return nPosition_; }
  // Sets the top-left for the client size by the position; an unknown one
  // leaves it.
  void PlaceInClient(std::int32_t clientWidth, std::int32_t clientHeight);
  // The frame, the background and the content into a new bitmap of the
  // legend's size; a legend of no area keeps no bitmap.
  void RenderToBitmap();

  bool IsVisible() const { return bVisible_; }
  Gdiplus::Bitmap* GetCachedBitmap() const { return pCachedBitmap_.get(); }
  KyLineSymbol* GetBorderSymbol() const { return pBorder_.get(); }
  KyFillSymbol* GetBackgroundSymbol() const { return pBackground_.get(); }

 private:
  std::unique_ptr<Gdiplus::Bitmap> pCachedBitmap_;
  std::int32_t nPosition_ = kUnknownPosition;
  std::int32_t nDistance1_ = 10;  // from the top edge and from the right edge
  std::int32_t nDistance2_ = 10;  // from the left edge and from the bottom edge
  bool bVisible_ = true;
  std::unique_ptr<KyLineSymbol> pBorder_;
  std::unique_ptr<KyFillSymbol> pBackground_;
  std::unique_ptr<KyLegendElement> pContent_;
};
