/*
 * Opens an image file as a set of raster items that share one map extent. Connect first tries the
 * file as a multi-page TIFF and falls back to a single image; either way it loads each image once
 * to prove that it decodes, takes size and georeference from the first, and unloads the pixels
 * again. The page items use the multi-page handle held here, so it must stay open as long as one
 * of them may load or unload.
 */
#include "core/data/image/KyImageMapAccess.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "core/data/image/KyImageLibrary.h"
#include "core/data/image/KyRasterImage.h"
#include "core/util/KyPathUtil.h"
#include "core/util/KyTextUtil.h"
#include "platform/gdiplus/KyFreeImageInclude.h"

namespace {

// The world-file extension of a single image's lower-cased extension, null
// when it has none.
const char* WorldFileExtension(const std::string& ext) {
  if (ext == ".jpg") return ".jgw";
  if (ext == ".png") return ".pgw";
  if (ext == ".gif") return ".gfw";
  if (ext == ".bmp") return ".bpw";
  return nullptr;
}

// A pixel size the extent can be made of.
bool UsableScale(double xScale, double yScale) {
  // A zero scale would collapse the extent to a line, and an infinite or NaN one would spread into
  // the box.
  return std::isfinite(xScale) && std::isfinite(yScale) && xScale != 0 && yScale != 0;
}

}  // namespace

KyImageMapAccess::KyImageMapAccess(const std::string& connection, HWND owner)
    : KyMapAccess(kKyAccessImage, connection, owner) {}

KyImageMapAccess::~KyImageMapAccess() {
  if (hMultiPage_) {
    // Every locked page goes back before the file closes.
    if (pObjectSet_) {
      // Unload hands a locked page back through hMultiPage_, so it cannot wait for the items' own
      // destructors; those then find no page left to unlock.
      KyObjectSet::Iterator it;
      pObjectSet_->First(it);
      while (KyMapItem* item = pObjectSet_->Next(it)) item->Unload();
    }
    FreeImage_CloseMultiBitmap(hMultiPage_, 0);
  }
}

bool KyImageMapAccess::ReadWorldFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rt");
  if (!file) return false;
  double v[6];
  int read = 0;
  while (read < 6 && std::fscanf(file, "%lf", &v[read]) == 1) ++read;
  std::fclose(file);
  // Of the six numbers the 1st and 4th are the scales and the 5th and 6th the origin; the 2nd and
  // 3rd are read but not used. All checks come before the first assignment, so a bad file leaves
  // the members untouched.
  if (read < 6 || !UsableScale(v[0], v[3]) || !std::isfinite(v[4]) || !std::isfinite(v[5])) return false;
  dScaleX_ = v[0];
  dScaleY_ = v[3];
  dOriginX_ = v[4];
  dOriginY_ = v[5];
  return true;
}

void KyImageMapAccess::Georeference(const std::string& worldFilePath, const KyRasterImage& image) {
  if (ReadWorldFile(worldFilePath)) return;
  double xScale, yScale, originX, originY;
  if (image.GetGeoreference(&xScale, &yScale, &originX, &originY) && UsableScale(xScale, yScale) &&
      std::isfinite(originX) && std::isfinite(originY)) {
    dScaleX_ = xScale;
    dScaleY_ = yScale;
    dOriginX_ = originX;
    dOriginY_ = originY;
    return;
  }
  dScaleX_ = 1;
  dScaleY_ = -1;
  dOriginX_ = 0;
  // With the scale of -1 this puts the lower edge at 0: a height of 200 gives ymax 200 and ymin
  // 200 + 200 * -1 = 0.
  dOriginY_ = image.GetHeight();
}

bool KyImageMapAccess::Connect(const bool* /*cancel*/) {
  QuietImageLibrary();
  const std::string& path = strConnection_;
  std::string ext = GetFileExtension(path);
  ToLowerCase(ext);
  // An existing object set means Connect has already got past this point, even if it failed later,
  // so an access connects at most once.
  if (!FileExists(path) || pObjectSet_) return false;

  // The file is opened read-only as a TIFF whatever its extension; a null handle or a page count
  // of 0 leads to the single-image branch.
  hMultiPage_ = FreeImage_OpenMultiBitmap(FIF_TIFF, path.c_str(), FALSE, TRUE, TRUE, 0);
  pObjectSet_ = new KyObjectSet(kKyContentRaster);
  int width = 0, height = 0;
  const int pages = hMultiPage_ ? FreeImage_GetPageCount(hMultiPage_) : 0;
  if (pages >= 1) {
    for (int i = 0; i < pages; ++i) {
      auto image = std::make_unique<KyRasterImage>(static_cast<std::uint32_t>(i), hMultiPage_, i, path);
      if (!image->Load()) return false;
      if (i == 0) {
        // This must run before Unload, because GetGeoreference reads the tags from the loaded
        // bitmap.
        Georeference(GetPathWithoutExtension(path) + ".tfw", *image);
        width = image->GetWidth();
        height = image->GetHeight();
      }
      image->Unload();
      pObjectSet_->Add(std::move(image), false);
    }
  } else {
    if (hMultiPage_) FreeImage_CloseMultiBitmap(hMultiPage_, 0);
    hMultiPage_ = nullptr;
    auto image = std::make_unique<KyRasterImage>(path);
    if (!image->Load()) return false;
    const char* worldExt = WorldFileExtension(ext);
    if (!worldExt) return false;
    Georeference(GetPathWithoutExtension(path) + worldExt, *image);
    width = image->GetWidth();
    height = image->GetHeight();
    image->Unload();
    pObjectSet_->Add(std::move(image), false);
  }

  KyFloatBox box;
  box.xmin = static_cast<float>(dOriginX_);
  // Origin (1000, 2000), scales 0.5 and -0.5 and 400 x 300 pixels give x from 1000 to 1200 and y
  // from 1850 to 2000.
  box.xmax = static_cast<float>(dOriginX_ + width * dScaleX_);
  box.ymax = static_cast<float>(dOriginY_);
  box.ymin = static_cast<float>(dOriginY_ + height * dScaleY_);
  KyObjectSet::Iterator it;
  pObjectSet_->First(it);
  while (KyMapItem* item = pObjectSet_->Next(it)) static_cast<KyRasterImage*>(item)->SetExtent(box);
  pObjectSet_->UpdateExtent();
  return true;
}
