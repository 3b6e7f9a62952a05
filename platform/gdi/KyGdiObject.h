// The objects behind GDI handles and device contexts (inside the platform
// layer only). Every object is reference counted: the handle the caller holds
// is one reference, a DC holds one on what is selected into it, and a
// Graphics holds one on its DC, so deleting in any order is safe.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/gdi/KyPixelBuffer.h"
#include "platform/gdi/KyRegionSpans.h"

enum class KyGdiKind { Bitmap, Pen, Palette, Region };

struct KyGdiObject {
  explicit KyGdiObject(KyGdiKind k) : kind(k) {}
  virtual ~KyGdiObject() = default;
  KyGdiObject(const KyGdiObject&) = delete;
  KyGdiObject& operator=(const KyGdiObject&) = delete;

  void AddRef() { refs.fetch_add(1, std::memory_order_relaxed); }
  void Release() {
    if (refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }

  const KyGdiKind kind;
  std::atomic<int> refs{1};
  bool stock = false;    // never deleted
  bool deleted = false;  // the caller's handle is gone
};

struct KyGdiBitmap : KyGdiObject {
  KyGdiBitmap() : KyGdiObject(KyGdiKind::Bitmap) {}
  std::shared_ptr<KyPixelBuffer> pixels;
  bool dibSection = false;
  std::atomic<int> selectedIn{0};  // number of DCs it is selected into
};

struct KyGdiPen : KyGdiObject {
  KyGdiPen() : KyGdiObject(KyGdiKind::Pen) {}
  COLORREF color = 0;
  int width = 1;
};

struct KyGdiPalette : KyGdiObject {
  KyGdiPalette() : KyGdiObject(KyGdiKind::Palette) {}
};

struct KyGdiRegion : KyGdiObject {
  KyGdiRegion() : KyGdiObject(KyGdiKind::Region) {}
  KyRegionSpans spans;
};

// Told what drawing through a DC changed, after the pixels changed: a
// window's DC tells the display, which shows them. Called outside every lock
// of the drawing layer, on the drawing thread.
class KyDcDamageSink {
 public:
  virtual ~KyDcDamageSink() = default;
  virtual void Damaged(const RECT& rc) = 0;
};

// A DC is drawn with by one thread at a time, but the bitmap selected into
// it may be swapped by another (a window's DC gets a new bitmap on every
// resize): the selection is read and changed under its mutex.
struct KyDeviceContext {
  std::atomic<int> refs{1};
  bool deleted = false;
  std::mutex selection;                    // guards bitmap
  KyGdiBitmap* bitmap = nullptr;           // selected; starts as the DC's own 1x1 placeholder
  std::shared_ptr<KyDcDamageSink> damage;  // guarded by selection; null for most DCs
  KyGdiPen* pen = nullptr;                 // selected (referenced)
  int rop2 = 13;                           // R2_COPYPEN
  POINT position{0, 0};

  void AddRef() { refs.fetch_add(1, std::memory_order_relaxed); }
  void Release();
};

// The pixels a DC draws into; null for a null or broken DC.
std::shared_ptr<KyPixelBuffer> KyGetDcPixels(HDC dc);
void KyAddRefDc(HDC dc);
void KyReleaseDc(HDC dc);
// A DC over pixels the caller owns (a GDI+ image's), referenced by the DC.
HDC KyCreateDcForPixels(const std::shared_ptr<KyPixelBuffer>& pixels);
KyGdiBitmap* KyAsBitmap(HGDIOBJ object);
// The sink told of every change drawn through dc (null: none).
void KySetDcDamageSink(HDC dc, std::shared_ptr<KyDcDamageSink> sink);
// Tells dc's sink that rc (null: everything) changed.
void KyDamageDc(HDC dc, const RECT* rc);
KyGdiRegion* KyAsRegion(HGDIOBJ object);
