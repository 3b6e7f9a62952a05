/*
 * Decodes a tile's encoded bytes into a bitmap on construction and owns that bitmap until Unload
 * or destruction.
 */
#include "core/data/tile/KyTileImage.h"

#include "platform/gdiplus/Gdiplus.h"

KyTileImage::KyTileImage(std::uint32_t id, const KyFloatBox& box, const void* data, std::size_t length, int row,
                         int column, int level)
    : KyMapItem(id), nRow_(row), nColumn_(column), nLevel_(level), box_(box) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  // Any JPEG, JFIF or not: the start-of-image marker and the next marker's lead byte.
  bJpeg_ = bytes && length >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
  if (!bytes || length == 0) return;
  Gdiplus::Bitmap* bitmap = Gdiplus::Bitmap::FromMemory(data, length);
  // A bitmap object can come back with a failed status, so it is kept only when it is usable and
  // deleted otherwise.
  if (bitmap && bitmap->GetLastStatus() == Gdiplus::Ok && bitmap->GetWidth() > 0)
    pBitmap_ = bitmap;
  else
    delete bitmap;
}

KyTileImage::~KyTileImage() { Unload(); }

void KyTileImage::Unload() {
  delete pBitmap_;
  // Clearing the pointer lets the destructor run after an explicit Unload.
  pBitmap_ = nullptr;
}
