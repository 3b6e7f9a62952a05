// Device contexts, bitmaps, blits, R2_NOT lines and regions over
// KyPixelBuffer memory.
#include "platform/gdi/WinGdi.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/gdi/KyGdiObject.h"

namespace {

// Built on first use and kept for the life of the process. The stock flag makes the reference
// helpers skip it, so many DCs can hold it without counting.
KyGdiBitmap* StockPlaceholderBitmap() {
  static KyGdiBitmap* bitmap = [] {
    auto* b = new KyGdiBitmap;
    b->stock = true;
    b->pixels = KyPixelBuffer::Allocate(KyPixelFormat::Bgrx32, 1, 1, false);
    return b;
  }();
  return bitmap;
}

// Only exact white gets the white pen; other colours get the black one.
KyGdiPen* StockPen(COLORREF color) {
  auto make = [](COLORREF c) {
    auto* p = new KyGdiPen;
    p->stock = true;
    p->color = c;
    return p;
  };
  static KyGdiPen* black = make(RGB(0, 0, 0));
  static KyGdiPen* white = make(RGB(255, 255, 255));
  return color == RGB(255, 255, 255) ? white : black;
}

KyGdiPalette* StockPalette() {
  static KyGdiPalette* palette = [] {
    auto* p = new KyGdiPalette;
    p->stock = true;
    return p;
  }();
  return palette;
}

// Stock objects are not counted, so selecting and replacing them must go through this pair and not
// call AddRef or Release directly.
void AddRefObject(KyGdiObject* o) {
  if (o && !o->stock) o->AddRef();
}
void ReleaseObject(KyGdiObject* o) {
  if (o && !o->stock) o->Release();
}

// Reads the DC itself, so the handle must still be backed by a reference. A deleted DC that
// KyAddRefDc keeps in memory is reported as not live.
bool IsLiveDc(HDC dc) { return dc && !dc->deleted; }

// Copies the w x h block at (sx, sy) of src to (dx, dy) of dst, all inside.
void CopyBlock(const KyPixelBuffer& src, int sx, int sy, KyPixelBuffer& dst, int dx, int dy, int w, int h) {
  // Bgrx32 and Pargb32 differ only in the meaning of the fourth byte, so their rows can be copied
  // as bytes.
  const bool sameFormat = src.format == dst.format ||
                          (src.format == KyPixelFormat::Bgrx32 && dst.format == KyPixelFormat::Pargb32) ||
                          (src.format == KyPixelFormat::Pargb32 && dst.format == KyPixelFormat::Bgrx32);
  const bool rawCopy = sameFormat && (src.format == KyPixelFormat::Bgr24 || src.format == KyPixelFormat::Bgrx32 ||
                                      src.format == KyPixelFormat::Pargb32 || src.format == KyPixelFormat::Argb32);
  // Within one buffer moving down, copy the bottom rows first.
  const bool reverse = &src == &dst && dy > sy;
  std::vector<std::uint32_t> row(rawCopy ? 0 : static_cast<size_t>(w));
  // This is bytes per pixel, and it is used only for raw copies, whose formats have whole bytes.
  const int bpp = KyPixelBuffer::BitsPerPixel(src.format) / 8;
  for (int k = 0; k < h; ++k) {
    const int i = reverse ? h - 1 - k : k;
    if (rawCopy) {
      std::memmove(dst.Row(dy + i) + dx * bpp, src.Row(sy + i) + sx * bpp, static_cast<size_t>(w) * bpp);
      if (dst.format == KyPixelFormat::Pargb32 && src.format == KyPixelFormat::Bgrx32) {
        std::uint8_t* p = dst.Row(dy + i) + dx * 4;
        for (int j = 0; j < w; ++j) p[j * 4 + 3] = 0xFF;  // opaque pixels in an alpha target
      }
    } else {
      src.ReadPremultiplied(sx, sy + i, w, row.data());
      dst.WritePremultiplied(dx, dy + i, w, row.data());
    }
  }
}

// Clips a copy of w x h from (sx, sy) of src to (x, y) of dst and runs it.
bool ClippedCopy(const KyPixelBuffer& src, int sx, int sy, KyPixelBuffer& dst, int x, int y, int w, int h) {
  // Negative sizes are refused, while a block that is empty or wholly clipped away counts as
  // success with nothing copied.
  if (w < 0 || h < 0) return false;
  if (!dst.IsWritable()) return false;
  // Each side is the tightest of the requested block, the target's edge and the source's edge
  // moved into target coordinates. With x = -5, sx = 0 and w = 20, left becomes 0 and the copy
  // starts at source column 0 + 5 + 0 = 5. The 64-bit sums keep large coordinates from
  // overflowing.
  long long left = std::max<long long>({x, 0LL, static_cast<long long>(x) - sx});
  long long top = std::max<long long>({y, 0LL, static_cast<long long>(y) - sy});
  long long right =
      std::min<long long>({static_cast<long long>(x) + w, dst.width, static_cast<long long>(x) - sx + src.width});
  long long bottom =
      std::min<long long>({static_cast<long long>(y) + h, dst.height, static_cast<long long>(y) - sy + src.height});
  if (right <= left || bottom <= top) return true;
  // Both buffers stay still while copying: the source may be drawn and the
  // target presented by other threads.
  std::unique_lock<KyPixelMutex> srcLock(src.mutex, std::defer_lock), dstLock(dst.mutex, std::defer_lock);
  // The mutex is not recursive, so a copy within one buffer locks it once. For two buffers
  // std::lock avoids a deadlock between copies running in opposite directions.
  if (&src == &dst)
    srcLock.lock();
  else
    std::lock(srcLock, dstLock);
  CopyBlock(src, static_cast<int>(left - x + sx), static_cast<int>(top - y + sy), dst, static_cast<int>(left),
            static_cast<int>(top), static_cast<int>(right - left), static_cast<int>(bottom - top));
  return true;
}

// The caller holds the buffer's mutex and has checked that the pixel lies inside.
void InvertPixel(KyPixelBuffer& b, int x, int y) {
  std::uint8_t* row = b.Row(y);
  switch (b.format) {
    case KyPixelFormat::Bgr24:
      for (int c = 0; c < 3; ++c) row[x * 3 + c] = static_cast<std::uint8_t>(255 - row[x * 3 + c]);
      break;
    case KyPixelFormat::Bgrx32:
    case KyPixelFormat::Argb32:
      // The loop stops after blue, green and red, so the alpha of a straight-alpha pixel is kept.
      for (int c = 0; c < 3; ++c) row[x * 4 + c] = static_cast<std::uint8_t>(255 - row[x * 4 + c]);
      break;
    case KyPixelFormat::Pargb32: {
      // Inverting within the alpha keeps the premultiplied form valid.
      const std::uint8_t a = row[x * 4 + 3];
      // Colour 28 at alpha 128 becomes 100. The min stops a colour above its alpha from wrapping
      // round below zero.
      for (int c = 0; c < 3; ++c) row[x * 4 + c] = static_cast<std::uint8_t>(a - std::min(row[x * 4 + c], a));
      break;
    }
    default:
      break;
  }
}

int RegionKind(const KyRegionSpans& s) {
  // Emptiness is tested first, because IsRectangle is false for an empty set too and would make it
  // look complex.
  if (s.IsEmpty()) return NULLREGION;
  return s.IsRectangle() ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace

// The last holder deletes the DC; the acquire-release order makes the other holders' earlier
// writes visible before that.
void KyDeviceContext::Release() {
  if (refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  // DeleteDC has already given up the selection of a deleted DC, so the count must not go down a
  // second time here.
  if (bitmap && !bitmap->stock && !deleted) bitmap->selectedIn.fetch_sub(1);
  ReleaseObject(bitmap);
  ReleaseObject(pen);
  delete this;
}

// The shared pointer is copied under the selection lock. The caller's pixels therefore stay alive
// even if another thread selects a different bitmap meanwhile.
std::shared_ptr<KyPixelBuffer> KyGetDcPixels(HDC dc) {
  if (!dc) return nullptr;
  // The placeholder of a DC without a bitmap of its own is shared by every
  // such DC: nothing draws into it.
  std::lock_guard<std::mutex> lock(dc->selection);
  if (!dc->bitmap || dc->bitmap->stock) return nullptr;
  return dc->bitmap->pixels;
}

void KyAddRefDc(HDC dc) {
  if (dc) dc->AddRef();
}

void KyReleaseDc(HDC dc) {
  if (dc) dc->Release();
}

HDC KyCreateDcForPixels(const std::shared_ptr<KyPixelBuffer>& pixels) {
  if (!pixels) return nullptr;
  auto* dc = new KyDeviceContext;
  auto* bitmap = new KyGdiBitmap;
  bitmap->pixels = pixels;
  // Marks the bitmap as selected, so that it can be neither deleted nor selected into a second DC
  // while this one holds it.
  bitmap->selectedIn = 1;
  dc->bitmap = bitmap;  // the DC holds the only reference
  dc->pen = StockPen(RGB(0, 0, 0));
  return dc;
}

// Replaces the earlier sink; a null one ends the reports.
void KySetDcDamageSink(HDC dc, std::shared_ptr<KyDcDamageSink> sink) {
  if (!dc) return;
  std::lock_guard<std::mutex> lock(dc->selection);
  dc->damage = std::move(sink);
}

// The sink is copied under the lock but called outside it, so Damaged may use this DC again
// without deadlocking on the selection mutex. The copy also keeps the sink alive if it is replaced
// during the call.
void KyDamageDc(HDC dc, const RECT* rc) {
  if (!dc) return;
  std::shared_ptr<KyDcDamageSink> sink;
  {
    std::lock_guard<std::mutex> lock(dc->selection);
    sink = dc->damage;
  }
  if (!sink) return;
  // A null rectangle reports the whole plane. Its width and height do not fit in a LONG, so a sink
  // has to clip it before subtracting its sides.
  constexpr LONG kAll = 0x7FFFFFFF;
  sink->Damaged(rc ? *rc : RECT{-kAll, -kAll, kAll, kAll});
}

// Unlike KyAsRegion this does not look at the deleted flag, so callers test it themselves.
KyGdiBitmap* KyAsBitmap(HGDIOBJ object) {
  return object && object->kind == KyGdiKind::Bitmap ? static_cast<KyGdiBitmap*>(object) : nullptr;
}

KyGdiRegion* KyAsRegion(HGDIOBJ object) {
  return object && object->kind == KyGdiKind::Region && !object->deleted ? static_cast<KyGdiRegion*>(object) : nullptr;
}

HDC CreateCompatibleDC(HDC /*reference*/) {
  auto* dc = new KyDeviceContext;
  // Until a real bitmap is selected, KyGetDcPixels returns null for this DC and drawing calls on
  // it fail.
  dc->bitmap = StockPlaceholderBitmap();
  dc->pen = StockPen(RGB(0, 0, 0));
  return dc;
}

BOOL DeleteDC(HDC dc) {
  if (!IsLiveDc(dc)) return FALSE;
  // Frees the bitmap for selection elsewhere or deletion, even when other references keep the DC
  // in memory.
  if (dc->bitmap && !dc->bitmap->stock) dc->bitmap->selectedIn.fetch_sub(1);
  // Must be set before Release, which reads it to decide whether the selection count still has to
  // go down.
  dc->deleted = true;
  dc->Release();
  return TRUE;
}

HBITMAP CreateDIBSection(HDC /*dc*/, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD /*offset*/) {
  // Cleared first, so a caller sees null bits on each failure below.
  if (bits) *bits = nullptr;
  if (!info || usage != DIB_RGB_COLORS || section) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1 ||
      h.biCompression != BI_RGB || (h.biBitCount != 24 && h.biBitCount != 32))
    return nullptr;
  // The lowest LONG has no positive counterpart, so negating it on the next line would overflow.
  if (h.biHeight == static_cast<LONG>(0x80000000)) return nullptr;
  const int height = h.biHeight > 0 ? h.biHeight : -h.biHeight;
  // A positive height means that the rows are stored from the bottom up, a negative one from the
  // top down.
  auto pixels = KyPixelBuffer::Allocate(h.biBitCount == 24 ? KyPixelFormat::Bgr24 : KyPixelFormat::Bgrx32, h.biWidth,
                                        height, h.biHeight > 0);
  if (!pixels) return nullptr;
  auto* bitmap = new KyGdiBitmap;
  bitmap->pixels = std::move(pixels);
  bitmap->dibSection = true;
  // The caller gets the start of the memory, which is the bottom row of a bottom-up section. The
  // bitmap's buffer goes on owning it.
  if (bits) *bits = bitmap->pixels->LowestAddress();
  return bitmap;
}

// Takes 24 bits only when the DC's selected bitmap has them, and 32 bits otherwise, also for a
// null or deleted DC. dibSection is not set here, so GetObjectA gives no address for the pixels.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  KyPixelFormat format = KyPixelFormat::Bgrx32;
  if (IsLiveDc(dc)) {
    auto selected = KyGetDcPixels(dc);
    if (selected && selected->format == KyPixelFormat::Bgr24) format = KyPixelFormat::Bgr24;
  }
  auto pixels = KyPixelBuffer::Allocate(format, width, height, true);
  if (!pixels) return nullptr;
  auto* bitmap = new KyGdiBitmap;
  bitmap->pixels = std::move(pixels);
  return bitmap;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  if (!IsLiveDc(dc) || !object || object->deleted) return nullptr;
  if (auto* bitmap = KyAsBitmap(object)) {
    std::lock_guard<std::mutex> lock(dc->selection);
    // This has to come before the selectedIn test, which would refuse a bitmap already selected
    // here.
    if (bitmap == dc->bitmap) return bitmap;
    // A bitmap lives in one DC at a time, as on the platform.
    if (!bitmap->stock && bitmap->selectedIn.load() > 0) return nullptr;
    KyGdiBitmap* previous = dc->bitmap;
    // The new bitmap is counted and referenced before the previous one is let go, so the DC's
    // pointer has a reference behind it throughout.
    if (!bitmap->stock) bitmap->selectedIn.fetch_add(1);
    AddRefObject(bitmap);
    dc->bitmap = bitmap;
    if (previous && !previous->stock) previous->selectedIn.fetch_sub(1);
    ReleaseObject(previous);  // the caller still holds its own handle
    return previous;
  }
  if (object->kind == KyGdiKind::Pen) {
    // Pens have no selection count, so one pen may serve several DCs. The reference taken here
    // keeps it usable even after DeleteObject.
    KyGdiPen* previous = dc->pen;
    AddRefObject(object);
    dc->pen = static_cast<KyGdiPen*>(object);
    ReleaseObject(previous);
    return previous;
  }
  return nullptr;
}

BOOL DeleteObject(HGDIOBJ object) {
  if (!object || object->deleted) return FALSE;
  // Stock objects report success and stay as they are, so callers may delete whatever handle they
  // hold.
  if (object->stock) return TRUE;
  if (auto* bitmap = KyAsBitmap(object))
    if (bitmap->selectedIn.load() > 0) return FALSE;
  // The flag is set before Release, which may free the object. If a DC still holds a reference,
  // the flag makes later uses of the handle fail.
  object->deleted = true;
  object->Release();
  return TRUE;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
  if (!IsLiveDc(dc)) return nullptr;
  switch (type) {
    case OBJ_BITMAP: {
      std::lock_guard<std::mutex> lock(dc->selection);
      // The handle is returned without an added reference, so the caller must not release it.
      return dc->bitmap;
    }
    case OBJ_PEN:
      return dc->pen;
    case OBJ_PAL:
      return StockPalette();
    default:
      return nullptr;
  }
}

HGDIOBJ GetStockObject(int index) {
  switch (index) {
    case BLACK_PEN:
      return StockPen(RGB(0, 0, 0));
    case WHITE_PEN:
      return StockPen(RGB(255, 255, 255));
    case DEFAULT_PALETTE:
      return StockPalette();
    default:
      return nullptr;
  }
}

int GetObjectA(HGDIOBJ object, int size, void* out) {
  KyGdiBitmap* bitmap = KyAsBitmap(object);
  if (!bitmap || bitmap->deleted || !bitmap->pixels) return 0;
  // A null buffer asks for the size needed; a buffer smaller than BITMAP gets nothing at all.
  if (!out) return sizeof(BITMAP);
  if (size < static_cast<int>(sizeof(BITMAP))) return 0;
  const KyPixelBuffer& p = *bitmap->pixels;
  BITMAP bm{};
  bm.bmWidth = p.width;
  bm.bmHeight = p.height;
  // Computed from format and width because the stride is negative for bottom-up memory.
  bm.bmWidthBytes = static_cast<LONG>(KyPixelBuffer::RowBytes(p.format, p.width));
  bm.bmPlanes = 1;
  bm.bmBitsPixel = static_cast<WORD>(KyPixelBuffer::BitsPerPixel(p.format));
  bm.bmBits = bitmap->dibSection ? p.LowestAddress() : nullptr;
  std::memcpy(out, &bm, sizeof bm);
  return sizeof(BITMAP);
}

int GetDeviceCaps(HDC dc, int index) {
  if (!IsLiveDc(dc)) return 0;
  auto pixels = KyGetDcPixels(dc);
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
      return 96;
    case HORZRES:
      return pixels ? pixels->width : 0;
    case VERTRES:
      return pixels ? pixels->height : 0;
    case BITSPIXEL:
      // Without a bitmap of its own the DC reports 32 bits, though its width and height are 0.
      return pixels ? KyPixelBuffer::BitsPerPixel(pixels->format) : 32;
    default:
      return 0;
  }
}

// The drawing calls write their pixels before they return, so there is nothing queued to flush.
BOOL GdiFlush() { return TRUE; }

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop) {
  // Plain copying is the one raster operation handled; others fail before any pixel is touched.
  if (!IsLiveDc(dest) || !IsLiveDc(source) || rop != SRCCOPY) return FALSE;
  auto dst = KyGetDcPixels(dest);
  auto src = KyGetDcPixels(source);
  if (!dst || !src) return FALSE;
  if (!ClippedCopy(*src, sourceX, sourceY, *dst, x, y, width, height)) return FALSE;
  // The damage is the requested block, not the clipped one, so it can reach beyond the bitmap. It
  // is sent after ClippedCopy has dropped the pixel locks, so the sink may lock the buffers.
  const RECT changed{x, y, x + width, y + height};
  KyDamageDc(dest, &changed);
  return TRUE;
}

int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  if (!IsLiveDc(dc) || !bits || !info || usage != DIB_RGB_COLORS || rop != SRCCOPY) return 0;
  // No scaling is done: both sizes must match and be positive, which also rules out mirrored
  // copies.
  if (destWidth != srcWidth || destHeight != srcHeight || srcWidth <= 0 || srcHeight <= 0) return 0;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 ||
      h.biHeight == static_cast<LONG>(0x80000000) || h.biCompression != BI_RGB ||
      (h.biBitCount != 24 && h.biBitCount != 32))
    return 0;
  auto dst = KyGetDcPixels(dc);
  if (!dst) return 0;
  const KyPixelFormat format = h.biBitCount == 24 ? KyPixelFormat::Bgr24 : KyPixelFormat::Bgrx32;
  const int height = h.biHeight > 0 ? h.biHeight : -h.biHeight;
  const std::ptrdiff_t rowBytes = KyPixelBuffer::RowBytes(format, h.biWidth);
  // Wrap takes a writable pointer, but the wrapped source is only read, and it is gone when this
  // call returns.
  auto* base = static_cast<std::uint8_t*>(const_cast<void*>(bits));
  const bool bottomUp = h.biHeight > 0;
  auto src = KyPixelBuffer::Wrap(format, h.biWidth, height, bottomUp ? base + (height - 1) * rowBytes : base,
                                 bottomUp ? -rowBytes : rowBytes);
  if (!src) return 0;
  // A bottom-up DIB's ySrc counts from its bottom row.
  const int topRow = bottomUp ? height - (ySrc + srcHeight) : ySrc;
  if (!ClippedCopy(*src, xSrc, topRow, *dst, xDest, yDest, srcWidth, srcHeight)) return 0;
  const RECT changed{xDest, yDest, xDest + srcWidth, yDest + srcHeight};
  KyDamageDc(dc, &changed);
  // The full height is returned even when clipping left out some or all of the rows.
  return srcHeight;
}

int SetROP2(HDC dc, int mode) {
  // Valid modes start at 1, so a result of 0 tells failure from a previous mode. LineTo paints for
  // R2_NOT and R2_COPYPEN; under other modes it just moves the position.
  if (!IsLiveDc(dc) || mode < 1 || mode > 16) return 0;
  const int previous = dc->rop2;
  dc->rop2 = mode;
  return previous;
}

int GetROP2(HDC dc) { return IsLiveDc(dc) ? dc->rop2 : 0; }

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
  if (!IsLiveDc(dc)) return FALSE;
  if (previous) *previous = dc->position;
  dc->position = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  if (!IsLiveDc(dc)) return FALSE;
  auto pixels = KyGetDcPixels(dc);
  if (!pixels || !pixels->IsWritable()) return FALSE;
  KyPixelBuffer& b = *pixels;
  // Taken before the position changes. The min and max cover lines in either direction, and the +
  // 1 makes right and bottom exclusive.
  const RECT changed{std::min<LONG>(dc->position.x, x), std::min<LONG>(dc->position.y, y),
                     std::max<LONG>(dc->position.x, x) + 1, std::max<LONG>(dc->position.y, y) + 1};
  {
    std::lock_guard<KyPixelMutex> pixelLock(b.mutex);
    int x0 = dc->position.x, y0 = dc->position.y;
    const int dx = std::abs(x - x0), dy = -std::abs(y - y0);
    const int sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
    // Integer line stepping, with err holding the distance from the true line. From (0, 0) to (3,
    // 1), dx = 3, dy = -1 and err = 2; the steps paint (0, 0), (1, 0) and (2, 1), then stop at the
    // end point.
    int err = dx + dy;
    const COLORREF c = dc->pen ? dc->pen->color : 0;
    const std::uint32_t penArgb =
        0xFF000000u | (std::uint32_t{GetRValue(c)} << 16) | (std::uint32_t{GetGValue(c)} << 8) | GetBValue(c);
    // The end point itself is not drawn.
    while (x0 != x || y0 != y) {
      // Clipping per pixel leaves the stepping untouched, so the visible part of a line does not
      // shift when its ends lie outside.
      if (x0 >= 0 && y0 >= 0 && x0 < b.width && y0 < b.height) {
        if (dc->rop2 == R2_NOT)
          InvertPixel(b, x0, y0);
        else if (dc->rop2 == R2_COPYPEN)
          b.SetArgb(x0, y0, penArgb);
      }
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x0 += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y0 += sy;
      }
    }
  }
  // The next line starts on the pixel left out here, so a joint in a chain of R2_NOT lines is
  // inverted once and not twice.
  dc->position = POINT{x, y};
  // Called after the pixel lock's scope has closed, so the sink may copy from this buffer.
  KyDamageDc(dc, &changed);
  return TRUE;
}

// The style is ignored and the width merely stored: LineTo draws one pixel wide whatever the pen
// says.
HPEN CreatePen(int /*style*/, int width, COLORREF color) {
  auto* pen = new KyGdiPen;
  pen->color = color;
  pen->width = width;
  return pen;
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  auto* region = new KyGdiRegion;
  region->spans = KyRegionSpans::FromRect(left, top, right, bottom);
  return region;
}

HRGN CreatePolygonRgn(const POINT* points, int count, int mode) {
  if (!points || count < 0 || (mode != ALTERNATE && mode != WINDING)) return nullptr;
  auto* region = new KyGdiRegion;
  // Fewer than three points give a valid but empty region, not a null handle.
  region->spans = KyRegionSpans::FromPolygon(points, count, mode == WINDING);
  return region;
}

int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
  KyGdiRegion* d = KyAsRegion(dest);
  KyGdiRegion* a = KyAsRegion(src1);
  if (!d || !a || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  if (mode == RGN_COPY) {
    // A copy ignores src2, which may be null. Copying a region onto itself just returns its kind.
    if (d != a) d->spans = a->spans;
    return RegionKind(d->spans);
  }
  KyGdiRegion* b = KyAsRegion(src2);
  if (!b) return ERROR;
  // The RGN_ values 1 to 4 match Combine's modes and are passed straight on. The result is built
  // apart from the operands, so dest may be src1 or src2 as well.
  KyRegionSpans result = KyRegionSpans::Combine(a->spans, b->spans, mode);
  d->spans = std::move(result);
  return RegionKind(d->spans);
}

int GetRgnBox(HRGN region, RECT* box) {
  KyGdiRegion* r = KyAsRegion(region);
  if (!r || !box) return ERROR;
  *box = r->spans.Bounds();
  // An empty region succeeds too, with an all-zero box and NULLREGION.
  return RegionKind(r->spans);
}

BOOL PtInRegion(HRGN region, int x, int y) {
  KyGdiRegion* r = KyAsRegion(region);
  // A null, deleted or non-region handle gives FALSE, the same answer as a point outside.
  return r && r->spans.Contains(x, y) ? TRUE : FALSE;
}
