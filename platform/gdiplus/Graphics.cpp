// Graphics over cairo. Every call builds its geometry in device pixels,
// validates it, works out the device box it can touch and runs one fresh
// cairo context clipped to that box: straight into the target's memory when
// cairo can draw into its layout (32-bit), or through a converted copy of
// the box (24-bit, straight alpha). A context is never reused, so one that
// ends in an error cannot spoil later calls.
#include "platform/gdiplus/Graphics.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

#include "platform/gdi/KyGdiObject.h"
#include "platform/gdiplus/Brush.h"
#include "platform/gdiplus/Font.h"
#include "platform/gdiplus/GraphicsPath.h"
#include "platform/gdiplus/Image.h"
#include "platform/gdiplus/ImageAttributes.h"
#include "platform/gdiplus/KyBandWorkers.h"
#include "platform/gdiplus/KyLastStatus.h"
#include "platform/gdiplus/KyPathGeometry.h"
#include "platform/gdiplus/KyTextEngine.h"
#include "platform/gdiplus/Pen.h"
#include "platform/gdiplus/Region.h"
#include "platform/gdiplus/StringFormat.h"

namespace Gdiplus {

// What makes one stamp: the shape, its pen and its place within a pixel.
struct KyStampKey {
  bool bStroke = false;
  bool bAntiAlias = false;
  bool bHalfOffset = false;
  float fWidth = 0, fHeight = 0, fPenWidth = 0, fMiter = 0;
  int nJoin = 0, nStartCap = 0, nEndCap = 0;
  double dFracX = 0, dFracY = 0;
  bool operator==(const KyStampKey&) const = default;
};

struct KyStampKeyHash {
  std::size_t operator()(const KyStampKey& k) const {
    std::size_t h = std::hash<double>()(k.dFracX) * 31 + std::hash<double>()(k.dFracY);
    h = h * 31 + std::hash<float>()(k.fWidth);
    h = h * 31 + std::hash<float>()(k.fHeight);
    h = h * 31 + std::hash<float>()(k.fPenWidth);
    return h * 8 + (k.bStroke ? 4 : 0) + (k.bAntiAlias ? 2 : 0) + (k.bHalfOffset ? 1 : 0);
  }
};

// The coverage of a shape drawn at (nOriginX + fraction, nOriginY +
// fraction) of its own canvas, cut to the pixels it inks.
struct KyStamp {
  int nOriginX = 0, nOriginY = 0;
  int nWidth = 0, nHeight = 0;         // 0 when nothing is inked
  std::vector<std::uint8_t> coverage;  // nWidth x nHeight, 0-255
};

// Objects kept between calls so that small shapes do not pay for making
// them every time.
struct KyGraphicsCache {
  // Stamps of small ellipses (point symbols), dropped all at once when full.
  // Shared with queued band work, which may still blend a stamp dropped here.
  std::unordered_map<KyStampKey, std::shared_ptr<const KyStamp>, KyStampKeyHash> stamps;
  // Converted pixels of the box being drawn, with a cairo surface over them
  // (kept while the scratch keeps its size and layout).
  std::vector<std::uint32_t> vecScratch;
  int nScratchWidth = 0, nScratchHeight = 0;
  bool bScratchAlpha = false;
  cairo_surface_t* pScratchSurface = nullptr;
  // Coverage of the shape being drawn in one solid colour on a 24-bit
  // target, blended into it afterwards (cheaper than converting the box).
  std::vector<std::uint8_t> vecMask;
  int nMaskWidth = 0, nMaskHeight = 0;
  std::vector<std::uint8_t> vecFullCoverage;  // 255s: a rectangle on whole pixels
  cairo_surface_t* pMaskSurface = nullptr;
  cairo_t* pMaskContext = nullptr;  // held on the mask surface across calls (each call saves and restores its state)
  // A cairo surface over a target cairo can draw into directly.
  std::shared_ptr<KyPixelBuffer> pDirectTarget;
  cairo_surface_t* pDirectSurface = nullptr;
  std::vector<std::uint32_t> vecSource;  // converted pixels of an image being drawn
  std::unique_ptr<KyTextLayout> pText;   // the last text laid out

  ~KyGraphicsCache() {
    if (pScratchSurface) cairo_surface_destroy(pScratchSurface);
    if (pMaskContext) cairo_destroy(pMaskContext);
    if (pMaskSurface) cairo_surface_destroy(pMaskSurface);
    if (pDirectSurface) cairo_surface_destroy(pDirectSurface);
  }
};

namespace {

// Beyond this cairo's fixed-point coordinates overflow; geometry reaching it
// is flattened and clipped first.
constexpr double kSafeCoordinate = 1 << 21;

// Converted image pixels a graphics keeps for its next draw (a tile or a
// symbol image); larger copies are freed once drawn. 4 MiB.
constexpr std::size_t kKeptSourcePixels = std::size_t{1} << 20;

struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // device pixels, x1 and y1 exclusive
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

Box MakeBox(double x0, double y0, double x1, double y1, double margin, const KyPixelBuffer& t) {
  Box b;
  if (!(x0 <= x1) || !(y0 <= y1)) return b;
  b.x0 = static_cast<int>(std::clamp(std::floor(x0 - margin), 0.0, double(t.width)));
  b.y0 = static_cast<int>(std::clamp(std::floor(y0 - margin), 0.0, double(t.height)));
  b.x1 = static_cast<int>(std::clamp(std::ceil(x1 + margin), 0.0, double(t.width)));
  b.y1 = static_cast<int>(std::clamp(std::ceil(y1 + margin), 0.0, double(t.height)));
  return b;
}

Box Intersect(const Box& a, const Box& b) {
  Box r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
  return r;
}

// Blends one solid straight-alpha colour into 24-bit pixels through an
// 8-bit coverage row.
void BlendCoverage(std::uint8_t* dst, const std::uint8_t* coverage, int n, ARGB colour) {
  const int sa = static_cast<int>(colour >> 24);
  const int sr = (colour >> 16) & 0xFF, sg = (colour >> 8) & 0xFF, sb = colour & 0xFF;
  for (int i = 0; i < n; ++i) {
    const int c = coverage[i];
    if (!c) continue;
    std::uint8_t* p = dst + i * 3;
    if ((c & sa) == 255) {  // fully covered in an opaque colour: the blend below gives the colour itself
      p[0] = static_cast<std::uint8_t>(sb);
      p[1] = static_cast<std::uint8_t>(sg);
      p[2] = static_cast<std::uint8_t>(sr);
      continue;
    }
    const int a = (sa * c + 127) / 255;
    if (!a) continue;
    p[0] = static_cast<std::uint8_t>(p[0] + ((sb - p[0]) * a + (sb >= p[0] ? 127 : -127)) / 255);
    p[1] = static_cast<std::uint8_t>(p[1] + ((sg - p[1]) * a + (sg >= p[1] ? 127 : -127)) / 255);
    p[2] = static_cast<std::uint8_t>(p[2] + ((sr - p[2]) * a + (sr >= p[2] ? 127 : -127)) / 255);
  }
}

// BlendCoverage for a coverage row that is mostly empty (a thin line across
// its box), zeroing the row as it goes; empty runs of 8 are skipped whole.
void BlendCoverageAndClear(std::uint8_t* dst, std::uint8_t* coverage, int n, ARGB colour) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, coverage + i, 8);
    if (!word) continue;
    BlendCoverage(dst + i * 3, coverage + i, 8, colour);
    std::memset(coverage + i, 0, 8);
  }
  if (i < n) {
    BlendCoverage(dst + i * 3, coverage + i, n - i, colour);
    std::memset(coverage + i, 0, static_cast<size_t>(n - i));
  }
}

// Rows drawn beyond a band's edges and thrown away, so the rows a band keeps
// never lie on the edge of cairo's clip (a scan converter starting edges at
// the clip might round the first row apart; cairo 1.16 does not, this keeps
// it so should another version).
constexpr int kBandGuardRows = 1;

// Runs draw over box of target (see the file comment). With a solid colour
// and a 24-bit target, draw paints coverage (mask is true: it must paint
// with the source it is given, opaque) which is then blended in the colour.
// Coverage may be limited to rows [rowTop, rowBottom) of the target (one
// band): those rows get exactly what the whole call gives them, no other
// row is written. pixelsHeld: the caller holds the target's lock (shared,
// as band workers do). False when cairo reported an error; the target is
// then unchanged for converted layouts.
bool RunCairo(KyPixelBuffer& target, const std::shared_ptr<KyPixelBuffer>& owner, const Box& box,
              KyGraphicsCache& cache, const ARGB* solid, const std::function<void(cairo_t*, bool)>& draw,
              int rowTop = 0, int rowBottom = INT_MAX, bool pixelsHeld = false) {
  if (box.Empty()) return true;
  const bool maskMode = solid && target.format == KyPixelFormat::Bgr24;
  // Rows written, and rows drawn (the written ones with their guards).
  const int writeY0 = maskMode ? std::max(box.y0, rowTop) : box.y0;
  const int writeY1 = maskMode ? std::min(box.y1, rowBottom) : box.y1;
  if (writeY0 >= writeY1) return true;
  const int clipY0 = std::max(box.y0, writeY0 - kBandGuardRows);
  const int clipY1 = std::min(box.y1, writeY1 + kBandGuardRows);
  const bool converted = !maskMode && !target.IsCairoNative();
  const int bw = box.x1 - box.x0, bh = box.y1 - box.y0;
  cairo_surface_t* surface;
  int scratchStride = 0;
  // The target's pixels are touched only under its mutex; the coverage of
  // mask mode is drawn outside it, into memory of our own.
  std::unique_lock<KyPixelMutex> pixelLock(target.mutex, std::defer_lock);
  if (!maskMode && !pixelsHeld) pixelLock.lock();
  if (maskMode) {
    if (!cache.pMaskSurface || bw > cache.nMaskWidth || bh > cache.nMaskHeight) {
      if (cache.pMaskContext) cairo_destroy(cache.pMaskContext);
      cache.pMaskContext = nullptr;
      if (cache.pMaskSurface) cairo_surface_destroy(cache.pMaskSurface);
      cache.nMaskWidth = (std::max({cache.nMaskWidth, bw, 64}) + 3) & ~3;
      cache.nMaskHeight = std::max({cache.nMaskHeight, bh, 64});
      cache.vecMask.assign(static_cast<size_t>(cache.nMaskWidth) * cache.nMaskHeight, 0);
      cache.pMaskSurface = cairo_image_surface_create_for_data(cache.vecMask.data(), CAIRO_FORMAT_A8, cache.nMaskWidth,
                                                               cache.nMaskHeight, cache.nMaskWidth);
    }
    surface = cache.pMaskSurface;
    scratchStride = cache.nMaskWidth;
    cairo_surface_flush(surface);
    // The mask is all zero between calls: the blend clears what it reads.
    cairo_surface_mark_dirty_rectangle(surface, 0, clipY0 - box.y0, bw, clipY1 - clipY0);
    cairo_surface_set_device_offset(surface, -box.x0, -box.y0);
  } else if (!converted) {
    if (cache.pDirectTarget != owner || !cache.pDirectSurface) {
      if (cache.pDirectSurface) cairo_surface_destroy(cache.pDirectSurface);
      cache.pDirectSurface = cairo_image_surface_create_for_data(
          target.top, target.format == KyPixelFormat::Pargb32 ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, target.width,
          target.height, static_cast<int>(target.stride));
      cache.pDirectTarget = owner;
    }
    surface = cache.pDirectSurface;
    cairo_surface_mark_dirty(surface);  // others may have written the memory
  } else {
    const bool alpha = target.HasAlpha();
    if (!cache.pScratchSurface || bw > cache.nScratchWidth || bh > cache.nScratchHeight ||
        alpha != cache.bScratchAlpha) {
      if (cache.pScratchSurface) cairo_surface_destroy(cache.pScratchSurface);
      cache.nScratchWidth = std::max({cache.nScratchWidth, bw, 64});
      cache.nScratchHeight = std::max({cache.nScratchHeight, bh, 64});
      cache.bScratchAlpha = alpha;
      cache.vecScratch.assign(static_cast<size_t>(cache.nScratchWidth) * cache.nScratchHeight, 0);
      cache.pScratchSurface = cairo_image_surface_create_for_data(
          reinterpret_cast<unsigned char*>(cache.vecScratch.data()), alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24,
          cache.nScratchWidth, cache.nScratchHeight, cache.nScratchWidth * 4);
    }
    surface = cache.pScratchSurface;
    scratchStride = cache.nScratchWidth;
    cairo_surface_flush(surface);
    for (int r = 0; r < bh; ++r)
      target.ReadPremultiplied(box.x0, box.y0 + r, bw,
                               cache.vecScratch.data() + static_cast<size_t>(r) * scratchStride);
    cairo_surface_mark_dirty_rectangle(surface, 0, 0, bw, bh);
    cairo_surface_set_device_offset(surface, -box.x0, -box.y0);
  }
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return false;
  // Coverage is drawn with one context held for the mask, its state saved
  // and restored around each call; a context that ended in an error is
  // dropped, so it never spoils the next call.
  cairo_t* cr;
  if (maskMode) {
    if (!cache.pMaskContext) cache.pMaskContext = cairo_create(surface);
    cr = cache.pMaskContext;
    cairo_save(cr);
  } else {
    cr = cairo_create(surface);
  }
  cairo_rectangle(cr, box.x0, clipY0, bw, clipY1 - clipY0);
  cairo_clip(cr);
  if (maskMode) cairo_set_source_rgba(cr, 0, 0, 0, 1);
  draw(cr, maskMode);
  const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  if (maskMode) {
    cairo_new_path(cr);
    cairo_restore(cr);
    if (!ok || cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
      cairo_destroy(cr);
      cache.pMaskContext = nullptr;
    }
  } else {
    cairo_destroy(cr);
  }
  cairo_surface_flush(surface);
  if (maskMode) {
    if (ok && !pixelsHeld) pixelLock.lock();
    for (int y = clipY0; y < clipY1; ++y) {
      std::uint8_t* coverage = cache.vecMask.data() + static_cast<size_t>(y - box.y0) * scratchStride;
      if (ok && y >= writeY0 && y < writeY1)
        BlendCoverageAndClear(target.Row(y) + box.x0 * 3, coverage, bw, *solid);
      else
        std::memset(coverage, 0, static_cast<size_t>(bw));
    }
  } else if (ok && converted) {
    for (int r = 0; r < bh; ++r)
      target.WritePremultiplied(box.x0, box.y0 + r, bw,
                                cache.vecScratch.data() + static_cast<size_t>(r) * scratchStride);
  }
  return ok;
}

void SetRgba(cairo_t* cr, ARGB argb, double alphaFactor = 1.0) {
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                        (argb >> 24) / 255.0 * alphaFactor);
}

void AddStop(cairo_pattern_t* p, double offset, ARGB argb) {
  cairo_pattern_add_color_stop_rgba(p, offset, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                                    (argb & 0xFF) / 255.0, (argb >> 24) / 255.0);
}

void Apply(const double* m, double x, double y, double* ox, double* oy) {
  *ox = x * m[0] + y * m[2] + m[4];
  *oy = x * m[1] + y * m[3] + m[5];
}

// MakeBox of the device bounds of the rectangle (x0, y0)-(x1, y1) mapped by m.
Box MapBox(const double* m, double x0, double y0, double x1, double y1, double margin, const KyPixelBuffer& t) {
  double xs[4], ys[4];
  Apply(m, x0, y0, &xs[0], &ys[0]);
  Apply(m, x1, y0, &xs[1], &ys[1]);
  Apply(m, x0, y1, &xs[2], &ys[2]);
  Apply(m, x1, y1, &xs[3], &ys[3]);
  return MakeBox(*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4), *std::max_element(xs, xs + 4),
                 *std::max_element(ys, ys + 4), margin, t);
}

// A path in device pixels.
struct DevPath {
  std::vector<double> xy;
  std::vector<BYTE> types;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // bounds of the points (curves lie inside)
  bool Empty() const { return types.empty(); }
  bool Huge() const { return std::max({std::fabs(x0), std::fabs(y0), std::fabs(x1), std::fabs(y1)}) > kSafeCoordinate; }
};

bool ToDevice(const GraphicsPath& path, const double* m, DevPath& out) {
  const auto& pts = path.Points();
  out.xy.resize(pts.size() * 2);
  out.types = path.Types();
  for (size_t i = 0; i < pts.size(); ++i) {
    double x, y;
    Apply(m, pts[i].X, pts[i].Y, &x, &y);
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    out.xy[2 * i] = x;
    out.xy[2 * i + 1] = y;
    if (i == 0) {
      out.x0 = out.x1 = x;
      out.y0 = out.y1 = y;
    } else {
      out.x0 = std::min(out.x0, x);
      out.x1 = std::max(out.x1, x);
      out.y0 = std::min(out.y0, y);
      out.y1 = std::max(out.y1, y);
    }
  }
  return true;
}

void Emit(cairo_t* cr, const DevPath& p) {
  const size_t n = p.types.size();
  for (size_t i = 0; i < n; ++i) {
    const int kind = p.types[i] & PathPointTypePathTypeMask;
    const double* q = p.xy.data() + 2 * i;
    if (kind == PathPointTypeStart) {
      cairo_move_to(cr, q[0], q[1]);
    } else if (kind == PathPointTypeBezier && i + 2 < n) {
      cairo_curve_to(cr, q[0], q[1], q[2], q[3], q[4], q[5]);
      i += 2;
    } else {
      cairo_line_to(cr, q[0], q[1]);
    }
    if (p.types[i] & PathPointTypeCloseSubpath) cairo_close_path(cr);
  }
}

void EmitFigures(cairo_t* cr, const std::vector<KyPolyFigure>& figures) {
  for (const auto& f : figures) {
    if (f.xy.size() < 2) continue;
    cairo_move_to(cr, f.xy[0], f.xy[1]);
    for (size_t i = 2; i + 1 < f.xy.size(); i += 2) cairo_line_to(cr, f.xy[i], f.xy[i + 1]);
    if (f.bClosed) cairo_close_path(cr);
  }
}

// Sutherland-Hodgman against one axis-aligned edge; keeps winding inside.
void ClipRingEdge(std::vector<double>& ring, int axis, double limit, bool keepBelow) {
  std::vector<double> out;
  const size_t n = ring.size() / 2;
  if (n == 0) return;
  auto inside = [&](size_t i) {
    const double v = ring[2 * i + axis];
    return keepBelow ? v <= limit : v >= limit;
  };
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    const bool a = inside(i), b = inside(j);
    if (a) {
      out.push_back(ring[2 * i]);
      out.push_back(ring[2 * i + 1]);
    }
    if (a != b) {
      const double va = ring[2 * i + axis], vb = ring[2 * j + axis];
      const double t = (limit - va) / (vb - va);
      out.push_back(ring[2 * i] + t * (ring[2 * j] - ring[2 * i]));
      out.push_back(ring[2 * i + 1] + t * (ring[2 * j + 1] - ring[2 * i + 1]));
    }
  }
  ring.swap(out);
}

// Flattened figures of a path whose coordinates overflow cairo, clipped to
// the box grown by margin: rings for filling, visible runs for stroking.
std::vector<KyPolyFigure> SafeFigures(const DevPath& p, const KyPixelBuffer& t, double margin, bool forFill) {
  std::vector<KyPolyFigure> figures;
  KyFlattenPath(p.xy.data(), p.types.data(), p.types.size(), 0.2, figures);
  const double lo[2] = {-margin, -margin};
  const double hi[2] = {t.width + margin, t.height + margin};
  std::vector<KyPolyFigure> out;
  for (auto& f : figures) {
    if (forFill) {
      for (int axis = 0; axis < 2; ++axis) {
        ClipRingEdge(f.xy, axis, lo[axis], false);
        ClipRingEdge(f.xy, axis, hi[axis], true);
      }
      if (f.xy.size() >= 6) {
        f.bClosed = true;
        out.push_back(std::move(f));
      }
      continue;
    }
    std::vector<double> pts = f.xy;
    if (f.bClosed && pts.size() >= 4) {
      pts.push_back(pts[0]);
      pts.push_back(pts[1]);
    }
    KyPolyFigure run;
    for (size_t i = 0; i + 3 < pts.size(); i += 2) {
      // Liang-Barsky on one segment.
      double ax = pts[i], ay = pts[i + 1], bx = pts[i + 2], by = pts[i + 3];
      double t0 = 0, t1 = 1;
      const double dx = bx - ax, dy = by - ay;
      const double pp[4] = {-dx, dx, -dy, dy};
      const double qq[4] = {ax - lo[0], hi[0] - ax, ay - lo[1], hi[1] - ay};
      bool visible = true;
      for (int k = 0; k < 4 && visible; ++k) {
        if (pp[k] == 0) {
          if (qq[k] < 0) visible = false;
        } else {
          const double r = qq[k] / pp[k];
          if (pp[k] < 0)
            t0 = std::max(t0, r);
          else
            t1 = std::min(t1, r);
          if (t0 > t1) visible = false;
        }
      }
      if (!visible) {
        if (run.xy.size() >= 4) out.push_back(std::move(run));
        run = KyPolyFigure{};
        continue;
      }
      const double sx = ax + t0 * dx, sy = ay + t0 * dy, ex = ax + t1 * dx, ey = ay + t1 * dy;
      if (run.xy.empty() || t0 > 0) {
        if (run.xy.size() >= 4) out.push_back(std::move(run));
        run = KyPolyFigure{};
        run.xy = {sx, sy};
      }
      run.xy.push_back(ex);
      run.xy.push_back(ey);
      if (t1 < 1) {
        out.push_back(std::move(run));
        run = KyPolyFigure{};
      }
    }
    if (run.xy.size() >= 4) out.push_back(std::move(run));
  }
  return out;
}

cairo_line_cap_t CapOf(LineCap cap) {
  switch (cap) {
    case LineCapSquare:
      return CAIRO_LINE_CAP_SQUARE;
    case LineCapRound:
      return CAIRO_LINE_CAP_ROUND;
    default:
      return CAIRO_LINE_CAP_BUTT;
  }
}

bool IsDrawnCap(LineCap cap) { return cap == LineCapSquare || cap == LineCapRound; }

// Whether the dash pattern is inked at distance s along a figure.
bool DashOnAt(const std::vector<double>& dashes, double offset, double s, bool atEnd) {
  if (dashes.empty()) return true;
  double period = 0;
  for (double d : dashes) period += d;
  const bool odd = dashes.size() % 2 == 1;
  if (odd) period *= 2;
  if (period <= 0) return true;
  double pos = std::fmod(offset + s, period);
  if (pos < 0) pos += period;
  if (atEnd && pos == 0 && s > 0) pos = period;
  bool on = true;
  double acc = 0;
  for (size_t i = 0;; i = (i + 1) % dashes.size()) {
    acc += dashes[i];
    if (atEnd ? pos <= acc : pos < acc) return on;
    on = !on;
    if (acc >= period) return true;
  }
}

void DrawCap(cairo_t* cr, LineCap cap, double px, double py, double dx, double dy, double half) {
  if (cap == LineCapRound) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, px, py, half, 0, 2 * M_PI);
    cairo_close_path(cr);
  } else if (cap == LineCapSquare) {
    // The square reaches back over the line's end as well, so no seam shows
    // between the two shapes.
    const double nx = -dy * half, ny = dx * half;
    cairo_move_to(cr, px + nx - dx * half, py + ny - dy * half);
    cairo_line_to(cr, px + nx + dx * half, py + ny + dy * half);
    cairo_line_to(cr, px - nx + dx * half, py - ny + dy * half);
    cairo_line_to(cr, px - nx - dx * half, py - ny - dy * half);
    cairo_close_path(cr);
  }
}

// Caps at the ends of the open figures, where the dash pattern is inked.
void AddEndCaps(cairo_t* cr, const std::vector<KyPolyFigure>& figures, LineCap startCap, LineCap endCap,
                const std::vector<double>& dashes, double offset, double half) {
  for (const auto& f : figures) {
    if (f.bClosed || f.xy.size() < 4) continue;
    const size_t n = f.xy.size() / 2;
    double length = 0;
    for (size_t i = 1; i < n; ++i)
      length += std::hypot(f.xy[2 * i] - f.xy[2 * i - 2], f.xy[2 * i + 1] - f.xy[2 * i - 1]);
    if (length <= 0) continue;
    // Outward directions from the first and last distinct points.
    size_t a = 1;
    while (a < n && f.xy[2 * a] == f.xy[0] && f.xy[2 * a + 1] == f.xy[1]) ++a;
    size_t b = n - 2;
    while (b > 0 && f.xy[2 * b] == f.xy[2 * n - 2] && f.xy[2 * b + 1] == f.xy[2 * n - 1]) --b;
    if (a < n && IsDrawnCap(startCap) && DashOnAt(dashes, offset, 0, false)) {
      const double dx = f.xy[0] - f.xy[2 * a], dy = f.xy[1] - f.xy[2 * a + 1], len = std::hypot(dx, dy);
      DrawCap(cr, startCap, f.xy[0], f.xy[1], dx / len, dy / len, half);
    }
    if (IsDrawnCap(endCap) && DashOnAt(dashes, offset, length, true)) {
      const double dx = f.xy[2 * n - 2] - f.xy[2 * b], dy = f.xy[2 * n - 1] - f.xy[2 * b + 1], len = std::hypot(dx, dy);
      if (len > 0) DrawCap(cr, endCap, f.xy[2 * n - 2], f.xy[2 * n - 1], dx / len, dy / len, half);
    }
  }
}

bool IsAntiAliased(SmoothingMode mode) {
  return mode == SmoothingModeHighQuality || mode == SmoothingModeAntiAlias || mode == SmoothingModeAntiAlias8x8;
}

// Sets the brush as cairo's source; m maps world to device pixels.
bool SetBrush(cairo_t* cr, const Brush* brush, const double* m) {
  switch (brush->GetType()) {
    case BrushTypeSolidColor:
      SetRgba(cr, static_cast<const SolidBrush*>(brush)->GetArgb());
      return true;
    case BrushTypeLinearGradient: {
      const auto* b = static_cast<const LinearGradientBrush*>(brush);
      double x1, y1, x2, y2;
      Apply(m, b->GetPoint1().X, b->GetPoint1().Y, &x1, &y1);
      Apply(m, b->GetPoint2().X, b->GetPoint2().Y, &x2, &y2);
      if (!std::isfinite(x1 + y1 + x2 + y2) || (x1 == x2 && y1 == y2)) return false;
      Color colours[2];
      b->GetLinearColors(colours);
      cairo_pattern_t* p = cairo_pattern_create_linear(x1, y1, x2, y2);
      AddStop(p, 0, colours[0].GetValue());
      AddStop(p, 1, colours[1].GetValue());
      const WrapMode w = b->GetWrapMode();
      cairo_pattern_set_extend(p, w == WrapModeTile    ? CAIRO_EXTEND_REPEAT
                                  : w == WrapModeClamp ? CAIRO_EXTEND_PAD
                                                       : CAIRO_EXTEND_REFLECT);
      cairo_set_source(cr, p);
      cairo_pattern_destroy(p);
      return true;
    }
    case BrushTypePathGradient: {
      const auto* b = static_cast<const PathGradientBrush*>(brush);
      if (b->GetOutline().empty()) return false;
      PointF c;
      b->GetCenterPoint(&c);
      Color centre;
      b->GetCenterColor(&centre);
      const ARGB inner = centre.GetValue(), outer = b->GetSurroundArgb();
      double cx, cy;
      Apply(m, c.X, c.Y, &cx, &cy);
      // One patch per outline edge: the colour runs linearly from the centre
      // to the edge along every ray, as GDI+ blends a path gradient.
      cairo_pattern_t* mesh = cairo_pattern_create_mesh();
      auto corner = [mesh](int i, ARGB v) {
        cairo_mesh_pattern_set_corner_color_rgba(mesh, static_cast<unsigned>(i), ((v >> 16) & 0xFF) / 255.0,
                                                 ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0, (v >> 24) / 255.0);
      };
      for (const auto& ring : b->GetOutline()) {
        const size_t n = ring.size();
        for (size_t i = 0; i < n; ++i) {
          double ax, ay, bx, by;
          Apply(m, ring[i].X, ring[i].Y, &ax, &ay);
          Apply(m, ring[(i + 1) % n].X, ring[(i + 1) % n].Y, &bx, &by);
          cairo_mesh_pattern_begin_patch(mesh);
          cairo_mesh_pattern_move_to(mesh, cx, cy);
          cairo_mesh_pattern_line_to(mesh, ax, ay);
          cairo_mesh_pattern_line_to(mesh, bx, by);
          cairo_mesh_pattern_line_to(mesh, cx, cy);
          corner(0, inner);
          corner(1, outer);
          corner(2, outer);
          corner(3, inner);
          cairo_mesh_pattern_end_patch(mesh);
        }
      }
      cairo_set_source(cr, mesh);
      cairo_pattern_destroy(mesh);
      return true;
    }
    default:
      return false;
  }
}

// Runs draw over box of target with brush as cairo's source (m maps world to
// device pixels). solidAsCoverage lets a solid brush go the coverage way of
// RunCairo, where draw paints with the source it is given. InvalidParameter
// when the brush cannot be set, GenericError when cairo failed.
Status RunWithBrush(const std::shared_ptr<KyPixelBuffer>& target, const Box& box, KyGraphicsCache& cache,
                    const Brush* brush, const double* m, bool solidAsCoverage,
                    const std::function<void(cairo_t*)>& draw) {
  const bool isSolid = solidAsCoverage && brush->GetType() == BrushTypeSolidColor;
  const ARGB solid = isSolid ? static_cast<const SolidBrush*>(brush)->GetArgb() : 0;
  bool brushOk = true;
  const bool ok = RunCairo(*target, target, box, cache, isSolid ? &solid : nullptr, [&](cairo_t* cr, bool mask) {
    if (!mask && !SetBrush(cr, brush, m)) {
      brushOk = false;
      return;
    }
    draw(cr);
  });
  if (!brushOk) return InvalidParameter;
  return ok ? Ok : GenericError;
}

bool FiniteRect(const RectF& r) {
  return std::isfinite(r.X) && std::isfinite(r.Y) && std::isfinite(r.Width) && std::isfinite(r.Height);
}

bool IsTranslation(const double* m) { return m[0] == 1 && m[1] == 0 && m[2] == 0 && m[3] == 1; }

bool IsRaised(const bool* flag) {
  return flag && std::atomic_ref<bool>(const_cast<bool&>(*flag)).load(std::memory_order_acquire);
}

// Calls queued for band workers before one run is handed over.
constexpr std::size_t kOpsPerRun = 256;

}  // namespace

// One call queued for the band workers: coverage drawn by cairo (draw) or a
// stamp's coverage at (nStampX, nStampY), blended in one colour.
struct KyBandOp {
  Box box;  // device box of the coverage, inside the target
  ARGB colour = 0;
  std::function<void(cairo_t*, bool)> draw;  // null for a stamp
  std::shared_ptr<const KyStamp> stamp;
  long long nStampX = 0, nStampY = 0;
};

// Queued calls into one target, drawn band by band by the workers, each
// with the scratch of its own thread.
class KyBandRun : public KyBandWorkers::Run {
 public:
  KyBandRun(std::shared_ptr<KyPixelBuffer> target, int bands, const bool* abort,
            std::vector<std::unique_ptr<KyGraphicsCache>>* caches)
      : pTarget_(std::move(target)), pAbort_(abort), pCaches_(caches), vecBandOps_(static_cast<size_t>(bands)) {
    vecOps_.reserve(kOpsPerRun);
  }

  const std::shared_ptr<KyPixelBuffer>& GetTarget() const { return pTarget_; }
  std::size_t GetCount() const { return vecOps_.size(); }

  // Files op under every band its box reaches.
  void Add(KyBandOp&& op) {
    const int bands = static_cast<int>(vecBandOps_.size()), height = pTarget_->height;
    const int b0 = KyBandWorkers::BandOf(height, bands, op.box.y0);
    const int b1 = KyBandWorkers::BandOf(height, bands, op.box.y1 - 1);
    const auto index = static_cast<std::uint32_t>(vecOps_.size());
    vecOps_.push_back(std::move(op));
    for (int b = b0; b <= b1; ++b) vecBandOps_[static_cast<size_t>(b)].push_back(index);
  }

  void Draw(int band, int top, int bottom, int worker) override {
    const std::vector<std::uint32_t>& ops = vecBandOps_[static_cast<size_t>(band)];
    if (ops.empty()) return;
    KyGraphicsCache& cache = *(*pCaches_)[static_cast<size_t>(worker)];
    // Shared with the other bands' workers (each writes its own rows), for
    // the whole run: one lock per run rather than per call.
    std::shared_lock<KyPixelMutex> pixelLock(pTarget_->mutex);
    for (const std::uint32_t index : ops) {
      const KyBandOp& op = vecOps_[index];
      if (IsRaised(pAbort_)) return;  // what was drawn so far stays
      if (op.draw) {
        RunCairo(*pTarget_, pTarget_, op.box, cache, &op.colour, op.draw, top, bottom, true);
        continue;
      }
      const KyStamp& stamp = *op.stamp;
      const int y0 = std::max(op.box.y0, top), y1 = std::min(op.box.y1, bottom);
      for (int r = y0; r < y1; ++r)
        BlendCoverage(pTarget_->Row(r) + op.box.x0 * 3,
                      stamp.coverage.data() + static_cast<size_t>(r - op.nStampY) * stamp.nWidth +
                          (op.box.x0 - op.nStampX),
                      op.box.x1 - op.box.x0, op.colour);
    }
  }

 private:
  std::shared_ptr<KyPixelBuffer> pTarget_;
  const bool* pAbort_;                                     // the caller's abort flag, or null
  std::vector<std::unique_ptr<KyGraphicsCache>>* pCaches_;  // one per worker, the graphics' own
  std::vector<KyBandOp> vecOps_;
  std::vector<std::vector<std::uint32_t>> vecBandOps_;  // per band: the ops reaching it, in order
};

// A graphics' spreading over band workers.
struct KyBandState {
  KyBandWorkers* pWorkers = nullptr;  // not owned; null while calls draw on the caller's thread
  const bool* pAbort = nullptr;
  std::vector<std::unique_ptr<KyGraphicsCache>> caches;  // one per worker thread
  std::shared_ptr<KyBandRun> pRun;                       // calls queued since the last hand-over
  bool bQueued = false;                                  // runs handed over since the last wait
};

Graphics::Graphics(HDC hdc) : pCache_(std::make_unique<KyGraphicsCache>()) {
  // A DC without a bitmap yet is accepted: calls draw into whatever bitmap
  // it holds when they run, and do nothing while it holds none.
  if (!hdc) {
    lastResult_ = InvalidParameter;
    return;
  }
  hdc_ = hdc;
  KyAddRefDc(hdc_);
}

Graphics::Graphics(Image* image) : pCache_(std::make_unique<KyGraphicsCache>()) {
  if (!image || !image->Pixels()) {
    lastResult_ = InvalidParameter;
    return;
  }
  if (!image->Pixels()->IsWritable()) {
    lastResult_ = OutOfMemory;  // as GDI+ answers for indexed images
    return;
  }
  pImage_ = image->Pixels();
}

Graphics::Graphics(std::shared_ptr<KyPixelBuffer> canvas)
    : pImage_(std::move(canvas)), pCache_(std::make_unique<KyGraphicsCache>()), bStamps_(false) {}

Graphics::~Graphics() {
  WaitForBands();
  KyDamageDc(hdc_, nullptr);  // what was drawn on a window's DC reaches the display
  KyReleaseDc(hdc_);
  KyReleaseDc(hImageDc_);
}

Graphics* Graphics::FromHDC(HDC hdc) { return new Graphics(hdc); }

Status Graphics::SetBandWorkers(KyBandWorkers* workers, const bool* abort) {
  WaitForBands();
  if (!workers) {
    if (pBands_) pBands_->pWorkers = nullptr;
    return Ok;
  }
  if (!pBands_) pBands_ = std::make_unique<KyBandState>();
  while (pBands_->caches.size() < static_cast<size_t>(workers->GetThreadCount()))
    pBands_->caches.push_back(std::make_unique<KyGraphicsCache>());
  pBands_->pWorkers = workers;
  pBands_->pAbort = abort;
  return Ok;
}

void Graphics::Flush() { WaitForBands(); }

bool Graphics::Spreads(const KyPixelBuffer& target) const {
  return pBands_ && pBands_->pWorkers && target.format == KyPixelFormat::Bgr24;
}

void Graphics::HandOverBands() {
  std::shared_ptr<KyBandRun> run = std::move(pBands_->pRun);
  pBands_->pRun.reset();
  if (!run || run->GetCount() == 0) return;
  const int height = run->GetTarget()->height;
  pBands_->pWorkers->Queue(std::move(run), height);
  pBands_->bQueued = true;
}

void Graphics::QueueBandOp(const std::shared_ptr<KyPixelBuffer>& target, KyBandOp&& op) {
  if (pBands_->pRun && pBands_->pRun->GetTarget() != target) HandOverBands();
  if (!pBands_->pRun)
    pBands_->pRun = std::make_shared<KyBandRun>(target, pBands_->pWorkers->GetBandCount(), pBands_->pAbort,
                                                &pBands_->caches);
  pBands_->pRun->Add(std::move(op));
  if (pBands_->pRun->GetCount() >= kOpsPerRun) HandOverBands();
}

void Graphics::WaitForBands() {
  if (!pBands_ || !pBands_->pWorkers) return;
  HandOverBands();
  if (!pBands_->bQueued) return;
  pBands_->pWorkers->Wait();
  pBands_->bQueued = false;
}

Graphics* Graphics::FromImage(Image* image) { return new Graphics(image); }

std::shared_ptr<KyPixelBuffer> Graphics::Target() const {
  if (hdc_) return KyGetDcPixels(hdc_);
  return pImage_;
}

Status Graphics::SetSmoothingMode(SmoothingMode mode) {
  if (mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias8x8) return SetStatus(InvalidParameter);
  nSmoothing_ = mode;
  return Ok;
}

Status Graphics::SetTextRenderingHint(TextRenderingHint hint) {
  if (hint < TextRenderingHintSystemDefault || hint > TextRenderingHintClearTypeGridFit)
    return SetStatus(InvalidParameter);
  nTextHint_ = hint;
  return Ok;
}

Status Graphics::SetInterpolationMode(InterpolationMode mode) {
  if (mode < InterpolationModeDefault || mode > InterpolationModeHighQualityBicubic) return SetStatus(InvalidParameter);
  nInterpolation_ = mode;
  return Ok;
}

Status Graphics::SetPixelOffsetMode(PixelOffsetMode mode) {
  if (mode < PixelOffsetModeDefault || mode > PixelOffsetModeHalf) return SetStatus(InvalidParameter);
  nPixelOffset_ = mode;
  return Ok;
}

Status Graphics::SetTransform(const Matrix* matrix) {
  if (!matrix) return SetStatus(InvalidParameter);
  matWorld_.SetDoubles(matrix->Elements());
  return Ok;
}

Status Graphics::GetTransform(Matrix* matrix) const {
  if (!matrix) return SetStatus(InvalidParameter);
  matrix->SetDoubles(matWorld_.Elements());
  return Ok;
}

Status Graphics::ResetTransform() { return matWorld_.Reset(); }

Status Graphics::TranslateTransform(REAL dx, REAL dy, MatrixOrder order) {
  const Status s = matWorld_.Translate(dx, dy, order);
  return s == Ok ? Ok : SetStatus(s);
}

Status Graphics::ScaleTransform(REAL sx, REAL sy, MatrixOrder order) {
  const Status s = matWorld_.Scale(sx, sy, order);
  return s == Ok ? Ok : SetStatus(s);
}

Status Graphics::RotateTransform(REAL angle, MatrixOrder order) {
  const Status s = matWorld_.Rotate(angle, order);
  return s == Ok ? Ok : SetStatus(s);
}

Status Graphics::Clear(const Color& color) {
  WaitForBands();
  auto target = Target();
  if (!target) return SetStatus(InvalidParameter);
  const std::uint32_t v = target->HasAlpha() ? KyPremultiply(color.GetValue()) : (color.GetValue() | 0xFF000000u);
  std::vector<std::uint32_t> row(static_cast<size_t>(target->width), v);
  std::lock_guard<KyPixelMutex> pixelLock(target->mutex);
  for (int y = 0; y < target->height; ++y) target->WritePremultiplied(0, y, target->width, row.data());
  return Ok;
}

// --- strokes -----------------------------------------------------------

Status Graphics::StrokePath(const Pen* pen, const GraphicsPath& path) {
  auto target = Target();
  if (!target || !pen) return SetStatus(InvalidParameter);
  double m[6];
  std::copy(matWorld_.Elements(), matWorld_.Elements() + 6, m);
  const bool centred = nPixelOffset_ != PixelOffsetModeHalf && nPixelOffset_ != PixelOffsetModeHighQuality;
  if (centred) {
    m[4] += 0.5;
    m[5] += 0.5;
  }
  DevPath dp;
  if (!ToDevice(path, m, dp)) return SetStatus(InvalidParameter);
  if (dp.Empty()) return Ok;
  const double scale = std::sqrt(std::fabs(m[0] * m[3] - m[1] * m[2]));
  double width = pen->GetWidth() * scale;
  if (!(width > 0)) width = 1.0;  // width 0 draws one device pixel
  const double unit = std::max(width, 1.0);
  std::vector<double> dashes;
  for (REAL d : pen->GetEffectiveDashes()) dashes.push_back(d * unit);
  const double offset = pen->GetDashOffset() * unit;
  const LineCap startCap = pen->GetStartCap(), endCap = pen->GetEndCap();
  const bool roundDashes = !dashes.empty() && pen->GetDashCap() == DashCapRound;
  const bool separateCaps = !roundDashes && ((!dashes.empty() && (IsDrawnCap(startCap) || IsDrawnCap(endCap))) ||
                                             CapOf(startCap) != CapOf(endCap));
  const double half = width / 2;
  const double joinReach = pen->GetLineJoin() == LineJoinMiter || pen->GetLineJoin() == LineJoinMiterClipped
                               ? half * std::max(1.0f, pen->GetMiterLimit())
                               : half;
  const double margin = std::max(joinReach, half * 1.5) + 2;
  const Box box = MakeBox(dp.x0, dp.y0, dp.x1, dp.y1, margin, *target);
  if (box.Empty()) return Ok;
  const bool huge = dp.Huge();
  std::vector<KyPolyFigure> figures;  // flattened, for huge coordinates and for the end caps
  if (huge)
    figures = SafeFigures(dp, *target, margin + 8, false);
  else if (separateCaps)
    KyFlattenPath(dp.xy.data(), dp.types.data(), dp.types.size(), 0.2, figures);
  Color colour;
  pen->GetColor(&colour);
  const ARGB argb = colour.GetValue();
  const bool aa = IsAntiAliased(nSmoothing_);
  const LineJoin join = pen->GetLineJoin();
  const float miter = pen->GetMiterLimit();
  // Holds what it draws, so that band workers can run it later.
  auto draw = [dp = std::move(dp), figures = std::move(figures), dashes = std::move(dashes), huge, separateCaps,
               roundDashes, width, join, miter, offset, startCap, endCap, half, argb, aa](cairo_t* cr, bool mask) {
    cairo_set_antialias(cr, aa ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, join == LineJoinRound   ? CAIRO_LINE_JOIN_ROUND
                            : join == LineJoinBevel ? CAIRO_LINE_JOIN_BEVEL
                                                    : CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(cr, std::max(1.0f, miter));
    if (!dashes.empty()) cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), offset);
    auto emit = [&] {
      if (huge)
        EmitFigures(cr, figures);
      else
        Emit(cr, dp);
    };
    if (!separateCaps) {
      cairo_set_line_cap(cr, roundDashes ? CAIRO_LINE_CAP_ROUND : CapOf(startCap));
      if (!mask) SetRgba(cr, argb);
      emit();
      cairo_stroke(cr);
      return;
    }
    // Flat dashes with the start and end caps added at the line ends only;
    // drawn opaque (in a group unless painting coverage) so overlaps do not
    // darken, then blended once.
    if (!mask) {
      cairo_push_group(cr);
      SetRgba(cr, argb | 0xFF000000u);
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    emit();
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    AddEndCaps(cr, figures, startCap, endCap, dashes, offset, half);
    cairo_fill(cr);
    if (!mask) {
      cairo_pop_group_to_source(cr);
      cairo_paint_with_alpha(cr, (argb >> 24) / 255.0);
    }
  };
  if (Spreads(*target)) {
    QueueBandOp(target, KyBandOp{box, argb, std::move(draw), nullptr, 0, 0});
    return Ok;
  }
  WaitForBands();
  const bool ok = RunCairo(*target, target, box, *pCache_, &argb, std::move(draw));
  return ok ? Ok : SetStatus(GenericError);
}

Status Graphics::DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
  GraphicsPath path;
  if (path.AddLine(x1, y1, x2, y2) != Ok) return SetStatus(InvalidParameter);
  return StrokePath(pen, path);
}

Status Graphics::DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2) {
  return DrawLine(pen, REAL(x1), REAL(y1), REAL(x2), REAL(y2));
}

Status Graphics::DrawLine(const Pen* pen, const PointF& a, const PointF& b) {
  return DrawLine(pen, a.X, a.Y, b.X, b.Y);
}

Status Graphics::DrawLine(const Pen* pen, const Point& a, const Point& b) { return DrawLine(pen, a.X, a.Y, b.X, b.Y); }

Status Graphics::DrawLines(const Pen* pen, const PointF* points, INT count) {
  if (!points || count < 2) return SetStatus(InvalidParameter);
  GraphicsPath path;
  if (path.AddLines(points, count) != Ok) return SetStatus(InvalidParameter);
  return StrokePath(pen, path);
}

Status Graphics::DrawLines(const Pen* pen, const Point* points, INT count) {
  if (!points || count < 2) return SetStatus(InvalidParameter);
  GraphicsPath path;
  path.AddLines(points, count);
  return StrokePath(pen, path);
}

Status Graphics::DrawPolygon(const Pen* pen, const PointF* points, INT count) {
  GraphicsPath path;
  if (path.AddPolygon(points, count) != Ok) return SetStatus(InvalidParameter);
  return StrokePath(pen, path);
}

Status Graphics::DrawPolygon(const Pen* pen, const Point* points, INT count) {
  GraphicsPath path;
  if (path.AddPolygon(points, count) != Ok) return SetStatus(InvalidParameter);
  return StrokePath(pen, path);
}

Status Graphics::DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height) {
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height) || width < 0 ||
      height < 0)
    return SetStatus(InvalidParameter);
  // Built point by point so a rectangle of zero width still draws its line.
  const PointF pts[4] = {{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}};
  GraphicsPath path;
  path.AddPolygon(pts, 4);
  return StrokePath(pen, path);
}

Status Graphics::DrawRectangle(const Pen* pen, INT x, INT y, INT width, INT height) {
  return DrawRectangle(pen, REAL(x), REAL(y), REAL(width), REAL(height));
}

Status Graphics::DrawRectangle(const Pen* pen, const Rect& r) {
  return DrawRectangle(pen, r.X, r.Y, r.Width, r.Height);
}

Status Graphics::DrawRectangle(const Pen* pen, const RectF& r) {
  return DrawRectangle(pen, r.X, r.Y, r.Width, r.Height);
}

namespace {

// Stamps serve shapes up to this size (point symbols) and this many kinds.
constexpr REAL kStampMaxSize = 64;
constexpr REAL kStampMaxPen = 16;
constexpr std::size_t kStampsKept = 512;

}  // namespace

bool Graphics::DrawEllipseStamp(const Pen* pen, const Brush* brush, REAL x, REAL y, REAL width, REAL height) {
  // Only where drawing paints coverage blended in one colour (the 24-bit
  // map images): a stamp holds that coverage, so it gives the same pixels.
  if (!bStamps_) return false;
  auto target = Target();
  if (!target || target->format != KyPixelFormat::Bgr24) return false;
  const double* m = matWorld_.Elements();
  if (!IsTranslation(m)) return false;
  if (!(width > 0 && width <= kStampMaxSize && height > 0 && height <= kStampMaxSize)) return false;
  KyStampKey key;
  ARGB argb = 0;
  if (pen) {
    if (!(pen->GetWidth() >= 0 && pen->GetWidth() <= kStampMaxPen) || !pen->GetEffectiveDashes().empty()) return false;
    Color c;
    pen->GetColor(&c);
    argb = c.GetValue();
    key.bStroke = true;
    key.fPenWidth = pen->GetWidth();
    key.fMiter = pen->GetMiterLimit();
    key.nJoin = pen->GetLineJoin();
    key.nStartCap = pen->GetStartCap();
    key.nEndCap = pen->GetEndCap();
  } else {
    if (!brush || brush->GetType() != BrushTypeSolidColor) return false;
    argb = static_cast<const SolidBrush*>(brush)->GetArgb();
  }
  const double dx = x + m[4], dy = y + m[5];
  if (!(std::fabs(dx) < kSafeCoordinate) || !(std::fabs(dy) < kSafeCoordinate)) return false;
  const double ix = std::floor(dx), iy = std::floor(dy);
  key.dFracX = dx - ix;
  key.dFracY = dy - iy;
  key.fWidth = width;
  key.fHeight = height;
  key.bAntiAlias = IsAntiAliased(nSmoothing_);
  key.bHalfOffset = nPixelOffset_ == PixelOffsetModeHalf || nPixelOffset_ == PixelOffsetModeHighQuality;

  auto found = pCache_->stamps.find(key);
  if (found == pCache_->stamps.end()) {
    // Drawn in opaque black on white through the ordinary path: the blue
    // channel left is 255 minus the coverage, exactly.
    const double reach = key.bStroke ? key.fPenWidth * std::max(1.0f, key.fMiter) + 4 : 3;
    const int origin = static_cast<int>(std::ceil(reach)) + 1;
    const int canvasWidth = static_cast<int>(std::ceil(width)) + 2 * origin + 2;
    const int canvasHeight = static_cast<int>(std::ceil(height)) + 2 * origin + 2;
    auto canvas = KyPixelBuffer::Allocate(KyPixelFormat::Bgr24, canvasWidth, canvasHeight, false);
    if (!canvas) return false;
    for (int r = 0; r < canvasHeight; ++r) std::memset(canvas->Row(r), 0xFF, static_cast<size_t>(canvasWidth) * 3);
    Graphics g(canvas);
    g.SetSmoothingMode(nSmoothing_);
    g.SetPixelOffsetMode(nPixelOffset_);
    const REAL sx = static_cast<REAL>(origin + key.dFracX), sy = static_cast<REAL>(origin + key.dFracY);
    Status drawn;
    if (pen) {
      std::unique_ptr<Pen> black(pen->Clone());
      if (!black) return false;
      black->SetColor(Color(255, 0, 0, 0));
      drawn = g.DrawEllipse(black.get(), sx, sy, width, height);
    } else {
      SolidBrush black(Color(255, 0, 0, 0));
      drawn = g.FillEllipse(&black, sx, sy, width, height);
    }
    if (drawn != Ok) return false;
    // The inked box: the canvas is wide enough for any miter, most of it
    // stays empty, and every blend would walk it.
    int left = canvasWidth, top = canvasHeight, right = -1, bottom = -1;
    for (int r = 0; r < canvasHeight; ++r) {
      const std::uint8_t* row = canvas->Row(r);
      for (int c = 0; c < canvasWidth; ++c) {
        if (row[c * 3] == 255) continue;
        // Ink on the canvas's edge means the shape did not fit: no stamp.
        if (r == 0 || c == 0 || r == canvasHeight - 1 || c == canvasWidth - 1) return false;
        left = std::min(left, c), right = std::max(right, c);
        top = std::min(top, r), bottom = std::max(bottom, r);
      }
    }
    KyStamp stamp;
    if (right >= left) {
      stamp.nOriginX = origin - left;
      stamp.nOriginY = origin - top;
      stamp.nWidth = right - left + 1;
      stamp.nHeight = bottom - top + 1;
      stamp.coverage.resize(static_cast<size_t>(stamp.nWidth) * stamp.nHeight);
      for (int r = 0; r < stamp.nHeight; ++r) {
        const std::uint8_t* row = canvas->Row(top + r) + left * 3;
        for (int c = 0; c < stamp.nWidth; ++c)
          stamp.coverage[static_cast<size_t>(r) * stamp.nWidth + c] = static_cast<std::uint8_t>(255 - row[c * 3]);
      }
    }
    if (pCache_->stamps.size() >= kStampsKept) pCache_->stamps.clear();
    found = pCache_->stamps.emplace(key, std::make_shared<const KyStamp>(std::move(stamp))).first;
  }
  const KyStamp& stamp = *found->second;
  const long long x0 = static_cast<long long>(ix) - stamp.nOriginX, y0 = static_cast<long long>(iy) - stamp.nOriginY;
  const long long cx0 = std::max(0LL, x0), cy0 = std::max(0LL, y0);
  const long long cx1 = std::min<long long>(target->width, x0 + stamp.nWidth);
  const long long cy1 = std::min<long long>(target->height, y0 + stamp.nHeight);
  if (cx1 <= cx0 || cy1 <= cy0) return true;
  if (Spreads(*target)) {
    const Box box{static_cast<int>(cx0), static_cast<int>(cy0), static_cast<int>(cx1), static_cast<int>(cy1)};
    QueueBandOp(target, KyBandOp{box, argb, nullptr, found->second, x0, y0});
    return true;
  }
  WaitForBands();
  std::lock_guard<KyPixelMutex> pixelLock(target->mutex);
  for (long long r = cy0; r < cy1; ++r)
    BlendCoverage(target->Row(static_cast<int>(r)) + cx0 * 3,
                  stamp.coverage.data() + static_cast<size_t>(r - y0) * stamp.nWidth + (cx0 - x0),
                  static_cast<int>(cx1 - cx0), argb);
  return true;
}

Status Graphics::DrawEllipse(const Pen* pen, REAL x, REAL y, REAL width, REAL height) {
  if (pen && DrawEllipseStamp(pen, nullptr, x, y, width, height)) return Ok;
  GraphicsPath path;
  if (path.AddEllipse(x, y, width, height) != Ok) return SetStatus(InvalidParameter);
  return StrokePath(pen, path);
}

Status Graphics::DrawEllipse(const Pen* pen, INT x, INT y, INT width, INT height) {
  return DrawEllipse(pen, REAL(x), REAL(y), REAL(width), REAL(height));
}

Status Graphics::DrawEllipse(const Pen* pen, const Rect& r) { return DrawEllipse(pen, r.X, r.Y, r.Width, r.Height); }

Status Graphics::DrawEllipse(const Pen* pen, const RectF& r) { return DrawEllipse(pen, r.X, r.Y, r.Width, r.Height); }

Status Graphics::DrawArc(const Pen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle) {
  GraphicsPath path;
  if (path.AddArc(x, y, width, height, startAngle, sweepAngle) != Ok) return SetStatus(InvalidParameter);
  return StrokePath(pen, path);
}

Status Graphics::DrawArc(const Pen* pen, INT x, INT y, INT width, INT height, REAL startAngle, REAL sweepAngle) {
  return DrawArc(pen, REAL(x), REAL(y), REAL(width), REAL(height), startAngle, sweepAngle);
}

Status Graphics::DrawArc(const Pen* pen, const Rect& r, REAL startAngle, REAL sweepAngle) {
  return DrawArc(pen, r.X, r.Y, r.Width, r.Height, startAngle, sweepAngle);
}

Status Graphics::DrawArc(const Pen* pen, const RectF& r, REAL startAngle, REAL sweepAngle) {
  return DrawArc(pen, r.X, r.Y, r.Width, r.Height, startAngle, sweepAngle);
}

Status Graphics::DrawPie(const Pen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle) {
  GraphicsPath path;
  if (path.AddPie(x, y, width, height, startAngle, sweepAngle) != Ok) return SetStatus(InvalidParameter);
  return StrokePath(pen, path);
}

Status Graphics::DrawPie(const Pen* pen, INT x, INT y, INT width, INT height, REAL startAngle, REAL sweepAngle) {
  return DrawPie(pen, REAL(x), REAL(y), REAL(width), REAL(height), startAngle, sweepAngle);
}

Status Graphics::DrawPie(const Pen* pen, const Rect& r, REAL startAngle, REAL sweepAngle) {
  return DrawPie(pen, r.X, r.Y, r.Width, r.Height, startAngle, sweepAngle);
}

Status Graphics::DrawPath(const Pen* pen, const GraphicsPath* path) {
  if (!path) return SetStatus(InvalidParameter);
  return StrokePath(pen, *path);
}

// --- fills -------------------------------------------------------------

Status Graphics::FillPathImpl(const Brush* brush, const GraphicsPath& path) {
  auto target = Target();
  if (!target || !brush) return SetStatus(InvalidParameter);
  double m[6];
  std::copy(matWorld_.Elements(), matWorld_.Elements() + 6, m);
  if (nPixelOffset_ != PixelOffsetModeHalf && nPixelOffset_ != PixelOffsetModeHighQuality) {
    m[4] += 0.5;
    m[5] += 0.5;
  }
  DevPath dp;
  if (!ToDevice(path, m, dp)) return SetStatus(InvalidParameter);
  if (dp.Empty()) return Ok;
  const Box box = MakeBox(dp.x0, dp.y0, dp.x1, dp.y1, 1, *target);
  if (box.Empty()) return Ok;
  const bool huge = dp.Huge();
  std::vector<KyPolyFigure> figures;
  if (huge) figures = SafeFigures(dp, *target, 8, true);
  const bool aa = IsAntiAliased(nSmoothing_);
  const FillMode mode = path.GetFillMode();
  auto fill = [dp = std::move(dp), figures = std::move(figures), huge, aa, mode](cairo_t* cr) {
    cairo_set_antialias(cr, aa ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(cr, mode == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    if (huge)
      EmitFigures(cr, figures);
    else
      Emit(cr, dp);
    cairo_fill(cr);
  };
  if (brush->GetType() == BrushTypeSolidColor && Spreads(*target)) {
    const ARGB argb = static_cast<const SolidBrush*>(brush)->GetArgb();
    QueueBandOp(target, KyBandOp{box, argb, [fill = std::move(fill)](cairo_t* cr, bool) { fill(cr); }, nullptr, 0, 0});
    return Ok;
  }
  WaitForBands();
  const Status status = RunWithBrush(target, box, *pCache_, brush, m, true, std::move(fill));
  return status == Ok ? Ok : SetStatus(status);
}

namespace {

// A solid rectangle on whole device pixels of a 24-bit target, not
// anti-aliased, covers exactly the pixels [x, x + width) x [y, y + height)
// (m maps world to device pixels): they are blended here as the coverage
// path would blend them, without cairo (a grid draws one such rectangle per
// cell). False when the case is not this one; the caller then fills through
// cairo.
bool FillWholePixels(const std::shared_ptr<KyPixelBuffer>& target, const double* m, SmoothingMode smoothing,
                     KyGraphicsCache& cache, const Brush* brush, REAL x, REAL y, REAL width, REAL height) {
  if (!brush || brush->GetType() != BrushTypeSolidColor || IsAntiAliased(smoothing) || !IsTranslation(m)) return false;
  const double x0 = x + m[4], y0 = y + m[5], x1 = x0 + width, y1 = y0 + height;
  if (x0 != std::floor(x0) || y0 != std::floor(y0) || x1 != std::floor(x1) || y1 != std::floor(y1)) return false;
  if (!target || target->format != KyPixelFormat::Bgr24) return false;
  const int left = static_cast<int>(std::clamp(x0, 0.0, double(target->width)));
  const int right = static_cast<int>(std::clamp(x1, 0.0, double(target->width)));
  const int top = static_cast<int>(std::clamp(y0, 0.0, double(target->height)));
  const int bottom = static_cast<int>(std::clamp(y1, 0.0, double(target->height)));
  if (left >= right || top >= bottom) return true;  // nothing of it on the target
  const ARGB colour = static_cast<const SolidBrush*>(brush)->GetArgb();
  if (cache.vecFullCoverage.size() < static_cast<size_t>(right - left))
    cache.vecFullCoverage.assign(static_cast<size_t>(right - left), 255);
  std::lock_guard<KyPixelMutex> lock(target->mutex);
  for (int row = top; row < bottom; ++row)
    BlendCoverage(target->Row(row) + left * 3, cache.vecFullCoverage.data(), right - left, colour);
  return true;
}

// A solid anti-aliased rectangle of a 24-bit target whose device edges
// (after the pixel offset) all lie on whole or half pixels, under a
// translation: each pixel is covered by a half or the whole of it along each
// axis, and cairo's coverage of such a box is 64, 128 or 255. Those are
// blended here as the coverage path would blend them (the control's
// placeholder squares, backgrounds). False when the case is not this one.
bool FillHalfPixelBox(const std::shared_ptr<KyPixelBuffer>& target, const double* m, SmoothingMode smoothing,
                      PixelOffsetMode offset, const Brush* brush, REAL x, REAL y, REAL width, REAL height) {
  if (!brush || brush->GetType() != BrushTypeSolidColor || !IsAntiAliased(smoothing) || !IsTranslation(m)) return false;
  const double shift = offset == PixelOffsetModeHalf || offset == PixelOffsetModeHighQuality ? 0.0 : 0.5;
  const double x0 = x + m[4] + shift, y0 = y + m[5] + shift, x1 = x0 + width, y1 = y0 + height;
  for (const double v : {x0, y0, x1, y1})
    if (v * 2 != std::floor(v * 2) || std::fabs(v) > 1e9) return false;
  if (!target || target->format != KyPixelFormat::Bgr24) return false;
  // Coverage of pixel i along one axis, in 256ths: 0, 128 or 256.
  auto along = [](double lo, double hi, int i) {
    const double overlap = std::min(hi, i + 1.0) - std::max(lo, double(i));
    return overlap <= 0 ? 0 : static_cast<int>(overlap * 256);
  };
  const int left = static_cast<int>(std::clamp(std::floor(x0), 0.0, double(target->width)));
  const int right = static_cast<int>(std::clamp(std::ceil(x1), 0.0, double(target->width)));
  const int top = static_cast<int>(std::clamp(std::floor(y0), 0.0, double(target->height)));
  const int bottom = static_cast<int>(std::clamp(std::ceil(y1), 0.0, double(target->height)));
  if (left >= right || top >= bottom) return true;  // nothing of it on the target
  const ARGB colour = static_cast<const SolidBrush*>(brush)->GetArgb();
  const auto n = static_cast<size_t>(right - left);
  std::vector<int> columns(n);
  for (size_t i = 0; i < n; ++i) columns[i] = along(x0, x1, left + static_cast<int>(i));
  std::vector<std::uint8_t> coverage(n);
  int rowCoverage = -1;
  std::lock_guard<KyPixelMutex> lock(target->mutex);
  for (int row = top; row < bottom; ++row) {
    const int cy = along(y0, y1, row);
    if (cy != rowCoverage) {
      for (size_t i = 0; i < n; ++i) coverage[i] = static_cast<std::uint8_t>(std::min(255, columns[i] * cy / 256));
      rowCoverage = cy;
    }
    BlendCoverage(target->Row(row) + left * 3, coverage.data(), right - left, colour);
  }
  return true;
}

}  // namespace

Status Graphics::FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height) {
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height) || width < 0 ||
      height < 0)
    return SetStatus(InvalidParameter);
  if (width == 0 || height == 0) return Ok;
  WaitForBands();  // rectangles on whole or half pixels are drawn here, after what was queued
  if (FillWholePixels(Target(), matWorld_.Elements(), nSmoothing_, *pCache_, brush, x, y, width, height)) return Ok;
  if (FillHalfPixelBox(Target(), matWorld_.Elements(), nSmoothing_, nPixelOffset_, brush, x, y, width, height)) return Ok;
  GraphicsPath path;
  path.AddRectangle(RectF(x, y, width, height));
  return FillPathImpl(brush, path);
}

Status Graphics::FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height) {
  return FillRectangle(brush, REAL(x), REAL(y), REAL(width), REAL(height));
}

Status Graphics::FillRectangle(const Brush* brush, const Rect& r) {
  return FillRectangle(brush, r.X, r.Y, r.Width, r.Height);
}

Status Graphics::FillRectangle(const Brush* brush, const RectF& r) {
  return FillRectangle(brush, r.X, r.Y, r.Width, r.Height);
}

Status Graphics::FillPolygon(const Brush* brush, const PointF* points, INT count, FillMode fillMode) {
  GraphicsPath path(fillMode);
  if (path.AddPolygon(points, count) != Ok) return SetStatus(InvalidParameter);
  return FillPathImpl(brush, path);
}

Status Graphics::FillPolygon(const Brush* brush, const Point* points, INT count, FillMode fillMode) {
  GraphicsPath path(fillMode);
  if (path.AddPolygon(points, count) != Ok) return SetStatus(InvalidParameter);
  return FillPathImpl(brush, path);
}

Status Graphics::FillEllipse(const Brush* brush, REAL x, REAL y, REAL width, REAL height) {
  if (brush && DrawEllipseStamp(nullptr, brush, x, y, width, height)) return Ok;
  GraphicsPath path;
  if (path.AddEllipse(x, y, width, height) != Ok) return SetStatus(InvalidParameter);
  return FillPathImpl(brush, path);
}

Status Graphics::FillEllipse(const Brush* brush, INT x, INT y, INT width, INT height) {
  return FillEllipse(brush, REAL(x), REAL(y), REAL(width), REAL(height));
}

Status Graphics::FillEllipse(const Brush* brush, const Rect& r) {
  return FillEllipse(brush, r.X, r.Y, r.Width, r.Height);
}

Status Graphics::FillEllipse(const Brush* brush, const RectF& r) {
  return FillEllipse(brush, r.X, r.Y, r.Width, r.Height);
}

Status Graphics::FillPie(const Brush* brush, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                         REAL sweepAngle) {
  GraphicsPath path;
  if (path.AddPie(x, y, width, height, startAngle, sweepAngle) != Ok) return SetStatus(InvalidParameter);
  return FillPathImpl(brush, path);
}

Status Graphics::FillPie(const Brush* brush, INT x, INT y, INT width, INT height, REAL startAngle, REAL sweepAngle) {
  return FillPie(brush, REAL(x), REAL(y), REAL(width), REAL(height), startAngle, sweepAngle);
}

Status Graphics::FillPie(const Brush* brush, const Rect& r, REAL startAngle, REAL sweepAngle) {
  return FillPie(brush, r.X, r.Y, r.Width, r.Height, startAngle, sweepAngle);
}

Status Graphics::FillPath(const Brush* brush, const GraphicsPath* path) {
  if (!path) return SetStatus(InvalidParameter);
  return FillPathImpl(brush, *path);
}

Status Graphics::FillRegion(const Brush* brush, const Region* region) {
  WaitForBands();
  auto target = Target();
  if (!target || !brush || !region) return SetStatus(InvalidParameter);
  const double* w = matWorld_.Elements();
  Box box;
  if (region->IsInfinite()) {
    box = Box{0, 0, target->width, target->height};
  } else if (const KyRegionSpans* spans = region->Spans()) {
    if (spans->IsEmpty()) return Ok;
    const RECT b = spans->Bounds();
    box = MapBox(w, b.left, b.top, b.right, b.bottom, 1, *target);
  } else if (const GraphicsPath* path = region->Path()) {
    // Regions are not anti-aliased.
    const SmoothingMode saved = nSmoothing_;
    nSmoothing_ = SmoothingModeNone;
    const Status s = FillPathImpl(brush, *path);
    nSmoothing_ = saved;
    return s;
  } else {
    return Ok;  // empty
  }
  if (box.Empty()) return Ok;
  double m[6];
  std::copy(w, w + 6, m);
  const Status status = RunWithBrush(target, box, *pCache_, brush, m, true, [&](cairo_t* cr) {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    if (region->IsInfinite()) {
      cairo_paint(cr);
      return;
    }
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m[0], m[1], m[2], m[3], m[4], m[5]);
    cairo_set_matrix(cr, &cm);
    // Rows with the same runs become one rectangle per run.
    const KyRegionSpans& s = *region->Spans();
    size_t i = 0;
    while (i < s.rows.size()) {
      size_t j = i + 1;
      while (j < s.rows.size() && s.rows[j] == s.rows[i]) ++j;
      const auto& row = s.rows[i];
      for (size_t k = 0; k + 1 < row.size(); k += 2)
        cairo_rectangle(cr, row[k], s.nTop + static_cast<double>(i), row[k + 1] - row[k], static_cast<double>(j - i));
      i = j;
    }
    cairo_fill(cr);
  });
  return status == Ok ? Ok : SetStatus(status);
}

// --- text --------------------------------------------------------------

Status Graphics::DrawStringImpl(const WCHAR* text, INT length, const Font* font, const RectF& layout, bool pointLayout,
                                const StringFormat* format, const Brush* brush) {
  WaitForBands();
  auto target = Target();
  if (!target || !text || !font || !brush || !font->IsAvailable() || !FiniteRect(layout) || layout.Width < 0 ||
      layout.Height < 0)
    return SetStatus(InvalidParameter);
  const int n = KyUtf16Length(text, length);
  if (n == 0) return Ok;
  const bool mono =
      nTextHint_ == TextRenderingHintSingleBitPerPixel || nTextHint_ == TextRenderingHintSingleBitPerPixelGridFit;
  const bool hinted = nTextHint_ != TextRenderingHintAntiAlias && nTextHint_ != TextRenderingHintSingleBitPerPixel;
  const KyTextStyle style{font->GetEngineFamily(), font->GetPixelSize(), font->GetStyle()};
  const RectF place = pointLayout ? RectF(layout.X, layout.Y, 0, 0) : layout;
  std::u16string key(text, text + n);
  if (!pCache_->pText || !pCache_->pText->SameAs(key, style, format, hinted, mono, place)) {
    pCache_->pText = KyTextLayout::Create(text, n, style, format, hinted, mono);
    if (!pCache_->pText) return SetStatus(InvalidParameter);
  }
  KyTextLayout& t = *pCache_->pText;
  t.Place(place);
  const double* w = matWorld_.Elements();
  const bool translation = IsTranslation(w);
  double ox, oy;
  Apply(w, t.OriginX(), t.OriginY(), &ox, &oy);
  if (!std::isfinite(ox) || !std::isfinite(oy)) return SetStatus(InvalidParameter);
  if (translation && hinted) {
    ox = std::round(ox);
    oy = std::round(oy);
  }
  // Device box of the glyphs.
  const RectF ink = t.InkBounds();
  Box box = MapBox(w, ink.X, ink.Y, ink.X + ink.Width, ink.Y + ink.Height, 3, *target);
  if (t.HasClip()) {
    const RectF& c = t.Clip();
    box = Intersect(box, MapBox(w, c.X, c.Y, c.X + c.Width, c.Y + c.Height, 0, *target));
  }
  if (box.Empty()) return Ok;
  // Glyphs composite faster onto colour pixels than onto a coverage mask.
  const Status status = RunWithBrush(target, box, *pCache_, brush, w, false, [&](cairo_t* cr) {
    if (translation) {
      if (t.HasClip()) {
        const RectF& c = t.Clip();
        cairo_rectangle(cr, c.X + w[4], c.Y + w[5], c.Width, c.Height);
        cairo_clip(cr);
      }
      t.Show(cr, ox, oy);
      return;
    }
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, w[0], w[1], w[2], w[3], w[4], w[5]);
    cairo_set_matrix(cr, &cm);
    if (t.HasClip()) {
      const RectF& c = t.Clip();
      cairo_rectangle(cr, c.X, c.Y, c.Width, c.Height);
      cairo_clip(cr);
    }
    t.Show(cr, t.OriginX(), t.OriginY());
  });
  return status == Ok ? Ok : SetStatus(status);
}

Status Graphics::DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                            const StringFormat* format, const Brush* brush) {
  return DrawStringImpl(text, length, font, RectF(origin.X, origin.Y, 0, 0), true, format, brush);
}

Status Graphics::DrawString(const WCHAR* text, INT length, const Font* font, const RectF& layoutRect,
                            const StringFormat* format, const Brush* brush) {
  return DrawStringImpl(text, length, font, layoutRect, layoutRect.Width == 0 && layoutRect.Height == 0, format, brush);
}

Status Graphics::DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin, const Brush* brush) {
  return DrawString(text, length, font, origin, nullptr, brush);
}

Status Graphics::MeasureString(const WCHAR* text, INT length, const Font* font, const RectF& layoutRect,
                               const StringFormat* format, RectF* boundingBox, INT* codepointsFitted,
                               INT* linesFilled) const {
  if (!text || !font || !boundingBox || !font->IsAvailable() || !FiniteRect(layoutRect))
    return SetStatus(InvalidParameter);
  const int n = KyUtf16Length(text, length);
  if (codepointsFitted) *codepointsFitted = n;
  if (linesFilled) *linesFilled = n ? 1 : 0;
  if (n == 0) {
    *boundingBox = RectF(layoutRect.X, layoutRect.Y, 0, 0);
    return Ok;
  }
  const bool hinted = nTextHint_ != TextRenderingHintAntiAlias && nTextHint_ != TextRenderingHintSingleBitPerPixel;
  auto t = KyTextLayout::Create(text, n, KyTextStyle{font->GetEngineFamily(), font->GetPixelSize(), font->GetStyle()},
                                format, hinted, false);
  if (!t) return SetStatus(InvalidParameter);
  t->Place(layoutRect);
  *boundingBox = t->BoxBounds();
  if (linesFilled) *linesFilled = t->LineCount();
  return Ok;
}

Status Graphics::MeasureString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                               const StringFormat* format, RectF* boundingBox) const {
  return MeasureString(text, length, font, RectF(origin.X, origin.Y, 0, 0), format, boundingBox);
}

Status Graphics::MeasureCharacterRanges(const WCHAR* text, INT length, const Font* font, const RectF& layoutRect,
                                        const StringFormat* format, INT regionCount, Region* regions) const {
  if (!text || !font || !format || !regions || !font->IsAvailable() || !FiniteRect(layoutRect) ||
      regionCount != format->GetMeasurableCharacterRangeCount())
    return SetStatus(InvalidParameter);
  const int n = KyUtf16Length(text, length);
  for (INT i = 0; i < regionCount; ++i) regions[i].MakeEmpty();
  if (n == 0) return Ok;
  const bool hinted = nTextHint_ != TextRenderingHintAntiAlias && nTextHint_ != TextRenderingHintSingleBitPerPixel;
  auto t = KyTextLayout::Create(text, n, KyTextStyle{font->GetEngineFamily(), font->GetPixelSize(), font->GetStyle()},
                                format, hinted, false);
  if (!t) return SetStatus(InvalidParameter);
  t->Place(layoutRect);
  const auto& ranges = format->GetRanges();
  for (INT i = 0; i < regionCount; ++i) {
    const CharacterRange& r = ranges[static_cast<size_t>(i)];
    if (r.First < 0 || r.Length < 0 || r.First + r.Length > n) return SetStatus(InvalidParameter);
    for (const RectF& rc : t->RangeRects(r.First, r.Length)) regions[i].Union(rc);
  }
  return Ok;
}

// --- images ------------------------------------------------------------

Status Graphics::DrawImageImpl(Image* image, const RectF& dest, double sx, double sy, double sw, double sh,
                               const ImageAttributes* attributes) {
  WaitForBands();
  auto target = Target();
  if (!target || !image || !image->Pixels() || !FiniteRect(dest) || !std::isfinite(sx + sy + sw + sh))
    return SetStatus(InvalidParameter);
  if (dest.Width <= 0 || dest.Height <= 0 || sw <= 0 || sh <= 0) return SetStatus(InvalidParameter);
  std::shared_ptr<KyPixelBuffer> source = image->Pixels();
  // Only the part of the source rectangle inside the image is drawn.
  const double kx = dest.Width / sw, ky = dest.Height / sh;
  const double cx0 = std::max(sx, 0.0), cy0 = std::max(sy, 0.0);
  const double cx1 = std::min(sx + sw, double(source->width)), cy1 = std::min(sy + sh, double(source->height));
  if (cx1 <= cx0 || cy1 <= cy0) return Ok;
  const double dx0 = dest.X + (cx0 - sx) * kx, dy0 = dest.Y + (cy0 - sy) * ky;
  const double dx1 = dest.X + (cx1 - sx) * kx, dy1 = dest.Y + (cy1 - sy) * ky;
  const double* w = matWorld_.Elements();
  double qx[4], qy[4];
  Apply(w, dx0, dy0, &qx[0], &qy[0]);
  Apply(w, dx1, dy0, &qx[1], &qy[1]);
  Apply(w, dx1, dy1, &qx[2], &qy[2]);
  Apply(w, dx0, dy1, &qx[3], &qy[3]);
  for (int i = 0; i < 4; ++i)
    if (!std::isfinite(qx[i]) || !std::isfinite(qy[i])) return SetStatus(InvalidParameter);
  const Box box = MakeBox(*std::min_element(qx, qx + 4), *std::min_element(qy, qy + 4), *std::max_element(qx, qx + 4),
                          *std::max_element(qy, qy + 4), 1, *target);
  if (box.Empty()) return Ok;
  // Source pixel -> device: world(dest + (s - sx) * k).
  cairo_matrix_t toDevice;
  cairo_matrix_init(&toDevice, w[0] * kx, w[1] * kx, w[2] * ky, w[3] * ky, 0, 0);
  {
    double ox, oy;
    Apply(w, dest.X - sx * kx, dest.Y - sy * ky, &ox, &oy);
    toDevice.x0 = ox;
    toDevice.y0 = oy;
  }
  cairo_matrix_t toSource = toDevice;
  if (cairo_matrix_invert(&toSource) != CAIRO_STATUS_SUCCESS) return SetStatus(InvalidParameter);
  // A surface over the source: its memory when cairo reads that layout and
  // it is not the target itself, else a converted copy of the part needed.
  int subX = 0, subY = 0;
  cairo_surface_t* surface = nullptr;
  if (source->IsCairoNative() && source != target) {
    surface = cairo_image_surface_create_for_data(
        source->top, source->format == KyPixelFormat::Pargb32 ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, source->width,
        source->height, static_cast<int>(source->stride));
  } else {
    double bx[4] = {double(box.x0), double(box.x1), double(box.x1), double(box.x0)};
    double by[4] = {double(box.y0), double(box.y0), double(box.y1), double(box.y1)};
    for (int i = 0; i < 4; ++i) cairo_matrix_transform_point(&toSource, &bx[i], &by[i]);
    const int x0 = static_cast<int>(std::clamp(std::floor(*std::min_element(bx, bx + 4)) - 2, cx0 - 1, cx1));
    const int y0 = static_cast<int>(std::clamp(std::floor(*std::min_element(by, by + 4)) - 2, cy0 - 1, cy1));
    const int x1 = static_cast<int>(std::clamp(std::ceil(*std::max_element(bx, bx + 4)) + 2, cx0, cx1 + 1));
    const int y1 = static_cast<int>(std::clamp(std::ceil(*std::max_element(by, by + 4)) + 2, cy0, cy1 + 1));
    subX = std::max(0, x0);
    subY = std::max(0, y0);
    const int subW = std::min(source->width, x1) - subX, subH = std::min(source->height, y1) - subY;
    if (subW <= 0 || subH <= 0) return Ok;
    auto& buf = pCache_->vecSource;
    buf.resize(static_cast<size_t>(subW) * subH);
    for (int r = 0; r < subH; ++r)
      source->ReadPremultiplied(subX, subY + r, subW, buf.data() + static_cast<size_t>(r) * subW);
    surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(buf.data()),
                                                  source->HasAlpha() ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, subW,
                                                  subH, subW * 4);
  }
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return SetStatus(OutOfMemory);
  }
  cairo_matrix_t patternMatrix = toSource;
  if (subX || subY) {
    cairo_matrix_t shift;
    cairo_matrix_init_translate(&shift, -subX, -subY);
    cairo_matrix_multiply(&patternMatrix, &toSource, &shift);
  }
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
  cairo_pattern_set_matrix(pattern, &patternMatrix);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_filter_t filter = CAIRO_FILTER_BILINEAR;
  if (nInterpolation_ == InterpolationModeNearestNeighbor)
    filter = CAIRO_FILTER_NEAREST;
  else if (nInterpolation_ == InterpolationModeBicubic || nInterpolation_ == InterpolationModeHighQualityBicubic ||
           nInterpolation_ == InterpolationModeHighQuality)
    filter = CAIRO_FILTER_GOOD;
  cairo_pattern_set_filter(pattern, filter);
  const double alpha = attributes ? attributes->GetAlphaFactor() : 1.0;
  const bool ok = RunCairo(*target, target, box, *pCache_, nullptr, [&](cairo_t* cr, bool) {
    cairo_move_to(cr, qx[0], qy[0]);
    for (int i = 1; i < 4; ++i) cairo_line_to(cr, qx[i], qy[i]);
    cairo_close_path(cr);
    cairo_clip(cr);
    cairo_set_source(cr, pattern);
    if (alpha >= 1.0)
      cairo_paint(cr);
    else
      cairo_paint_with_alpha(cr, alpha);
  });
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(surface);
  // The converted copy of a large image (a whole raster layer's page) is not
  // kept past the draw: the image's own pixels are freed when it unloads, and
  // a scratch copy of them must not outlive them in every graphics that drew it.
  if (pCache_->vecSource.capacity() > kKeptSourcePixels) std::vector<std::uint32_t>().swap(pCache_->vecSource);
  return ok ? Ok : SetStatus(GenericError);
}

Status Graphics::DrawImage(Image* image, INT x, INT y) { return DrawImage(image, REAL(x), REAL(y)); }

Status Graphics::DrawImage(Image* image, REAL x, REAL y) {
  if (!image || !image->Pixels()) return SetStatus(InvalidParameter);
  const double w = image->GetWidth(), h = image->GetHeight();
  return DrawImageImpl(image, RectF(x, y, static_cast<REAL>(w), static_cast<REAL>(h)), 0, 0, w, h, nullptr);
}

Status Graphics::DrawImage(Image* image, INT x, INT y, INT width, INT height) {
  return DrawImage(image, RectF(REAL(x), REAL(y), REAL(width), REAL(height)));
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height) {
  return DrawImage(image, RectF(x, y, width, height));
}

Status Graphics::DrawImage(Image* image, const Rect& destRect) {
  return DrawImage(image, RectF(REAL(destRect.X), REAL(destRect.Y), REAL(destRect.Width), REAL(destRect.Height)));
}

Status Graphics::DrawImage(Image* image, const RectF& destRect) {
  if (!image || !image->Pixels()) return SetStatus(InvalidParameter);
  return DrawImageImpl(image, destRect, 0, 0, image->GetWidth(), image->GetHeight(), nullptr);
}

Status Graphics::DrawImage(Image* image, const Rect& destRect, INT srcX, INT srcY, INT srcWidth, INT srcHeight,
                           Unit srcUnit, const ImageAttributes* attributes) {
  return DrawImage(image, RectF(REAL(destRect.X), REAL(destRect.Y), REAL(destRect.Width), REAL(destRect.Height)),
                   REAL(srcX), REAL(srcY), REAL(srcWidth), REAL(srcHeight), srcUnit, attributes);
}

Status Graphics::DrawImage(Image* image, const RectF& destRect, REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight,
                           Unit srcUnit, const ImageAttributes* attributes) {
  if (srcUnit != UnitPixel && srcUnit != UnitWorld) return SetStatus(NotImplemented);
  return DrawImageImpl(image, destRect, srcX, srcY, srcWidth, srcHeight, attributes);
}

HDC Graphics::GetHDC() {
  WaitForBands();  // what is drawn through the DC comes after what was queued
  if (hdc_) return hdc_;
  if (!pImage_) return nullptr;
  if (!hImageDc_) hImageDc_ = KyCreateDcForPixels(pImage_);
  return hImageDc_;
}

void Graphics::ReleaseHDC(HDC /*hdc*/) {}

Status Graphics::GetLastStatus() const { return KyTakeLastStatus(lastResult_); }

Status Graphics::SetStatus(Status s) const { return KyKeepStatus(lastResult_, s); }

}  // namespace Gdiplus
