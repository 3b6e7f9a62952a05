#include "core/data/image/KyRasterImage.h"

#include "core/util/KyPathUtil.h"
#include "core/util/KyTextUtil.h"
#include "platform/gdiplus/KyFreeImageInclude.h"

namespace {

// The single-image format named by a lower-cased extension, FIF_UNKNOWN for
// any other (a ".tif" is read only as a multi-page file).
FREE_IMAGE_FORMAT FormatOf(const std::string& path) {
  std::string ext = GetFileExtension(path);
  ToLowerCase(ext);
  if (ext == ".jpg") return FIF_JPEG;
  if (ext == ".bmp") return FIF_BMP;
  if (ext == ".png") return FIF_PNG;
  if (ext == ".gif") return FIF_GIF;
  return FIF_UNKNOWN;
}

// The doubles of a GeoTIFF tag, null when the tag is missing, is not of
// doubles or holds fewer than count values.
const double* TagValues(FIBITMAP* bitmap, const char* key, DWORD count) {
  FITAG* tag = nullptr;
  if (!FreeImage_GetMetadata(FIMD_GEOTIFF, bitmap, key, &tag) || !tag) return nullptr;
  if (FreeImage_GetTagType(tag) != FIDT_DOUBLE || FreeImage_GetTagCount(tag) < count) return nullptr;
  return static_cast<const double*>(FreeImage_GetTagValue(tag));
}

}  // namespace

KyRasterImage::KyRasterImage(const std::string& path) : KyRasterImage(0, nullptr, -1, path) {}

KyRasterImage::KyRasterImage(std::uint32_t id, FIMULTIBITMAP* handle, int page, const std::string& path)
    : KyMapItem(id), hMultiPage_(handle), nPage_(page), strPath_(path) {
  Unload();
}

KyRasterImage::~KyRasterImage() { Unload(); }

bool KyRasterImage::Load() {
  if (!pBitmap_) {
    if (hMultiPage_) {
      pPage_ = FreeImage_LockPage(hMultiPage_, nPage_);
      pBitmap_ = pPage_;
    } else {
      const FREE_IMAGE_FORMAT format = FormatOf(strPath_);
      if (format == FIF_UNKNOWN) return false;
      pBitmap_ = FreeImage_Load(format, strPath_.c_str(), 0);
    }
    if (!pBitmap_) return false;
    // Samples of 16 bits, floats or complex numbers are no picture a screen
    // takes: scale them to ordinary 8-bit samples once.
    if (FreeImage_GetImageType(pBitmap_) != FIT_BITMAP) {
      FIBITMAP* standard = FreeImage_ConvertToStandardType(pBitmap_, TRUE);
      if (pBitmap_ != pPage_) FreeImage_Unload(pBitmap_);
      pBitmap_ = standard;
      if (!pBitmap_) {
        Unload();
        return false;
      }
    }
    if (dGamma_ != 1.0 || dBrightness_ != 0.0 || dContrast_ != 0.0 || bInvert_)
      FreeImage_AdjustColors(pBitmap_, dBrightness_, dContrast_, dGamma_, bInvert_ ? TRUE : FALSE);
    if (bGrey_) {
      // A locked page goes back to its file unchanged, so its grey copy is
      // held beside it rather than in its place.
      FIBITMAP* grey = FreeImage_ConvertToGreyscale(pBitmap_);
      if (grey) {
        if (pBitmap_ != pPage_) FreeImage_Unload(pBitmap_);
        pBitmap_ = grey;
      }
    }
  }
  nWidth_ = static_cast<int>(FreeImage_GetWidth(pBitmap_));
  nHeight_ = static_cast<int>(FreeImage_GetHeight(pBitmap_));
  return true;
}

void KyRasterImage::Unload() {
  if (pBitmap_ && pBitmap_ != pPage_) FreeImage_Unload(pBitmap_);
  if (pPage_) FreeImage_UnlockPage(hMultiPage_, pPage_, FALSE);
  pBitmap_ = nullptr;
  pPage_ = nullptr;
}

bool KyRasterImage::GetGeoreference(double* xScale, double* yScale, double* originX, double* originY) const {
  if (!pBitmap_) return false;
  // A grey copy keeps no metadata: the tags are read from the page itself.
  FIBITMAP* source = pPage_ ? pPage_ : pBitmap_;
  const double* tie = TagValues(source, "GeoTiePoints", 5);
  if (!tie) return false;
  const double* scale = TagValues(source, "GeoPixelScale", 2);
  if (!scale) return false;
  *originX = tie[3];
  *originY = tie[4];
  *xScale = scale[0];
  *yScale = -scale[1];
  return true;
}

void KyRasterImage::SetGamma(double gamma) {
  if (gamma == dGamma_ || !(gamma > 0)) return;
  dGamma_ = gamma;
  Unload();
}

void KyRasterImage::SetBrightness(double brightness) {
  if (brightness == dBrightness_ || !(brightness >= -100 && brightness <= 100)) return;
  dBrightness_ = brightness;
  Unload();
}

void KyRasterImage::SetContrast(double contrast) {
  if (contrast == dContrast_ || !(contrast >= -100 && contrast <= 100)) return;
  dContrast_ = contrast;
  Unload();
}

void KyRasterImage::SetInvert(bool invert) {
  if (invert == (bInvert_ != 0)) return;
  bInvert_ = invert ? 1 : 0;
  Unload();
}

void KyRasterImage::SetGrey(bool grey) {
  if (grey == (bGrey_ != 0)) return;
  bGrey_ = grey ? 1 : 0;
  Unload();
}

void KyRasterImage::ResetAdjustments() {
  dGamma_ = 1.0;
  dBrightness_ = 0.0;
  dContrast_ = 0.0;
  bInvert_ = 0;
  bGrey_ = 0;
  Unload();
}
