// One raster image drawn by an image layer: a single-image file, or one page
// of a multi-page TIFF that the image access holds open. The pixels are
// decoded through FreeImage by Load and freed by Unload, so an image costs
// memory only while it is drawn; the display adjustments (brightness,
// contrast, gamma, invert, grey) are applied as the pixels are loaded, and
// changing one unloads the pixels so that the next draw loads them anew.
//
// Threading: Load and Unload run on the rendering thread; the setters on the
// window thread, while no draw runs.
#pragma once

#include <cstdint>
#include <string>

#include "core/types/KyFloatBox.h"
#include "core/types/KyMapItem.h"

struct FIBITMAP;
struct FIMULTIBITMAP;

class KyRasterImage : public KyMapItem {
 public:
  // A single image; its format comes from the path's extension.
  explicit KyRasterImage(const std::string& path);
  // Page page of the open multi-page file handle (not owned), filed under id.
  KyRasterImage(std::uint32_t id, FIMULTIBITMAP* handle, int page, const std::string& path);
  ~KyRasterImage() override;
  KyRasterImage(const KyRasterImage&) = delete;
  KyRasterImage& operator=(const KyRasterImage&) = delete;

  const KyFloatBox* GetExtent() const override { return &box_; }
  // Decodes the pixels unless they are held and applies the adjustments.
  // False when the file, page or format cannot be decoded (".jpg", ".png",
  // ".gif" and ".bmp" are the single-image formats).
  bool Load() override;
  void Unload() override;
  bool IsLoaded() const override { return pBitmap_ != nullptr; }
  bool HitTest(double, double, const KyViewTransform&, KyClipper&) override { return false; }

  // The georeference in the GeoTIFF tags of the loaded pixels: map units per
  // pixel (yScale negative for north-up) and the upper-left corner. False
  // without pixels, without both tags, or when a tag holds too few values.
  bool GetGeoreference(double* xScale, double* yScale, double* originX, double* originY) const;

  double GetGamma() const { return dGamma_; }
  double GetBrightness() const { return dBrightness_; }
  double GetContrast() const { return dContrast_; }
  bool GetInvert() const { return bInvert_ != 0; }
  bool GetGrey() const { return bGrey_ != 0; }
  // Each stores a changed value and unloads; a value out of range (gamma not
  // above 0, brightness or contrast outside -100..100) is ignored.
  void SetGamma(double gamma);
  void SetBrightness(double brightness);
  void SetContrast(double contrast);
  void SetInvert(bool invert);
  void SetGrey(bool grey);
  // Neutral values (gamma 1, brightness and contrast 0, no invert, no grey); unloads.
  void ResetAdjustments();

  void SetExtent(const KyFloatBox& box) { box_ = box; }
  // Pixels of the last loaded bitmap; kept after Unload, 0 before the first Load.
  int GetWidth() const { return nWidth_; }
  int GetHeight() const { return nHeight_; }
  // The decoded pixels while loaded, else null; owned by the image.
  FIBITMAP* GetBitmap() const { return pBitmap_; }
  const std::string& GetPath() const { return strPath_; }
  int GetPage() const { return nPage_; }

 private:
  FIMULTIBITMAP* hMultiPage_;  // not owned; null for a single image
  FIBITMAP* pPage_ = nullptr;    // the locked page of a multi-page file, else null
  FIBITMAP* pBitmap_ = nullptr;  // what is drawn: the page, a grey copy of it, or the single image
  int nPage_;                    // -1 for a single image
  KyFloatBox box_ = MakeEmptyBox();  // set by the access
  int nWidth_ = 0;
  int nHeight_ = 0;
  std::string strPath_;
  double dGamma_ = 1.0;
  double dBrightness_ = 0.0;
  double dContrast_ = 0.0;
  std::uint8_t bInvert_ = 0;
  std::uint8_t bGrey_ = 0;
};
