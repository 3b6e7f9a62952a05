// A georeferenced image (".tif", ".jpg", ".gif", ".png", ".bmp"): one
// KyRasterImage per page of a multi-page TIFF, else one for the single image,
// all sharing one extent. The georeference comes from the world file beside
// the image, else from the GeoTIFF tags, else one map unit per pixel with the
// image's lower-left corner at the origin.
//
// World files: their 5th and 6th numbers are taken as the image's upper-left
// corner, not as the centre of its first pixel as most readers take them, so
// the extent lies half a pixel right of and below theirs.
#pragma once

#include <string>

#include "core/data/KyMapAccess.h"

struct FIMULTIBITMAP;
class KyRasterImage;

class KyImageMapAccess : public KyMapAccess {
 public:
  // connection: the image path. Kind 5 (image).
  KyImageMapAccess(const std::string& connection, HWND owner);
  ~KyImageMapAccess() override;

  // False when the file is missing, a page or the image does not decode, or
  // a single image has no world-file rule (".tif" is read only as a
  // multi-page file). cancel is not looked at.
  bool Connect(const bool* cancel) override;

  // The four values of a world file at path: false when it cannot be opened,
  // holds fewer than six numbers, or a pixel size that is zero or not finite;
  // the georeference is then left as it was.
  bool ReadWorldFile(const std::string& path);
  // From the world file, else image's GeoTIFF tags, else the 1:1 fallback.
  void Georeference(const std::string& worldFilePath, const KyRasterImage& image);

  double GetOriginX() const { return dOriginX_; }
  double GetOriginY() const { return dOriginY_; }
  double GetScaleX() const { return dScaleX_; }
  double GetScaleY() const { return dScaleY_; }

 private:
  FIMULTIBITMAP* hMultiPage_ = nullptr;  // owned; null for a single image
  double dOriginX_ = 0;                  // map position of the upper-left corner
  double dOriginY_ = 0;
  double dScaleX_ = 1;  // map units per pixel; dScaleY_ negative for north-up
  double dScaleY_ = -1;
};
