// Clipping against the four window edges in turn. Each pass first looks at
// the points' bounds: a pass with every point inside its edge has a known
// result (a ring starts one point later, a run stays as it is) and one with
// every point outside leaves nothing, so only passes across an edge run the
// segment loop. Results never outgrow a buffer: a pass that would is refused.
#include "core/geometry/KyClipper.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace {

constexpr std::size_t kBufferBytes = sizeof(POINT) * KyClipper::kBufferPoints;

// calloc: the pages are zero and cost nothing until a painter writes them.
std::array<POINT*, 4> AllocBuffers() {
  std::array<POINT*, 4> buffers{};
  for (POINT*& b : buffers) {
    b = static_cast<POINT*>(std::calloc(KyClipper::kBufferPoints, sizeof(POINT)));
    if (b == nullptr) {
      for (POINT* p : buffers) std::free(p);
      throw std::bad_alloc();
    }
  }
  return buffers;
}

// The abort flag is written by another thread.
bool IsSet(const bool* pFlag) { return pFlag != nullptr && __atomic_load_n(pFlag, __ATOMIC_RELAXED); }

// Truncation toward zero, held to the 32-bit range.
LONG TruncToLong(float v) {
  if (!(v < 2147483520.0f)) return v != v ? 0 : std::numeric_limits<LONG>::max();
  if (!(v > -2147483520.0f)) return std::numeric_limits<LONG>::min();
  return static_cast<LONG>(v);
}

float Diff(int a, int b) { return static_cast<float>(static_cast<long long>(a) - b); }

struct Bounds {
  int minX, minY, maxX, maxY;
};

Bounds BoundsOf(const POINT* p, int n) {
  int minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
  for (int i = 1; i < n; ++i) {
    minX = p[i].x < minX ? p[i].x : minX;
    maxX = p[i].x > maxX ? p[i].x : maxX;
    minY = p[i].y < minY ? p[i].y : minY;
    maxY = p[i].y > maxY ? p[i].y : maxY;
  }
  return {minX, minY, maxX, maxY};
}

enum class Cover { kAllInside, kAllOutside, kAcross };

}  // namespace

KyClipper::KyClipper() : KyClipper(AllocBuffers()) {}

KyClipper::KyClipper(const std::array<POINT*, 4>& buffers)
    : nEdgeLeft_(0),
      nEdgeRight_(1),
      nEdgeBottom_(2),
      nEdgeTop_(3),
      nWinLeft_(0),
      nWinRight_(0),
      nWinTop_(0),
      nWinBottom_(0),
      nBoxLeft_(0),
      nBoxBottom_(0),
      nBoxRight_(0),
      nBoxTop_(0),
      ptRing_(buffers[0]),
      ptPath_(buffers[1]),
      ptRingOut_(buffers[2]),
      ptPathOut_(buffers[3]) {}

KyClipper::~KyClipper() {
  std::free(ptRing_);
  std::free(ptPath_);
  std::free(ptRingOut_);
  std::free(ptPathOut_);
}

void KyClipper::SetWindow(int xmin, int ymin, int xmax, int ymax) {
  nWinLeft_ = xmin;
  nWinTop_ = ymin;
  nWinRight_ = xmax;
  nWinBottom_ = ymax;
}

bool KyClipper::BoxCrossesWindow() const {
  return (nBoxLeft_ < nWinLeft_ && nWinLeft_ < nBoxRight_) || (nBoxLeft_ < nWinRight_ && nWinRight_ < nBoxRight_) ||
         (nBoxTop_ < nWinTop_ && nWinTop_ < nBoxBottom_) || (nBoxTop_ < nWinBottom_ && nWinBottom_ < nBoxBottom_);
}

namespace {

// The strict inside test of one edge, as a type so that each pass compiles
// to its own tight loop.
template <int kEdge>
struct EdgeTest {
  static bool Inside(const KyClipper& c, const POINT& p) {
    if constexpr (kEdge == 0) return p.x > c.nWinLeft_;
    if constexpr (kEdge == 1) return p.x < c.nWinRight_;
    if constexpr (kEdge == 2) return p.y < c.nWinBottom_;
    if constexpr (kEdge == 3) return p.y > c.nWinTop_;
    return false;
  }
  static Cover Of(const KyClipper& c, const Bounds& b) {
    POINT lo{b.minX, b.minY}, hi{b.maxX, b.maxY};
    // The extreme point on the inner and on the outer side of the edge.
    const POINT& innermost = (kEdge == 0 || kEdge == 3) ? hi : lo;
    const POINT& outermost = (kEdge == 0 || kEdge == 3) ? lo : hi;
    if (Inside(c, outermost)) return Cover::kAllInside;
    if (!Inside(c, innermost)) return Cover::kAllOutside;
    return Cover::kAcross;
  }
};

bool InsideEdge(const KyClipper& c, int edge, int x, int y) {
  const POINT p{x, y};
  switch (edge) {
    case 0:
      return EdgeTest<0>::Inside(c, p);
    case 1:
      return EdgeTest<1>::Inside(c, p);
    case 2:
      return EdgeTest<2>::Inside(c, p);
    case 3:
      return EdgeTest<3>::Inside(c, p);
    default:
      return false;
  }
}

Cover CoverOf(const KyClipper& c, int edge, const Bounds& b) {
  switch (edge) {
    case 0:
      return EdgeTest<0>::Of(c, b);
    case 1:
      return EdgeTest<1>::Of(c, b);
    case 2:
      return EdgeTest<2>::Of(c, b);
    case 3:
      return EdgeTest<3>::Of(c, b);
    default:
      return Cover::kAcross;
  }
}

// Where segment a-b meets the line of edge kEdge: the side's coordinate and
// the other one from a single-precision slope, truncated toward zero.
template <int kEdge>
POINT Crossing(const KyClipper& c, const POINT& a, const POINT& b) {
  if constexpr (kEdge == 0 || kEdge == 1) {
    const int side = kEdge == 0 ? c.nWinLeft_ : c.nWinRight_;
    const float slope = b.x == a.x ? 0.0f : Diff(b.y, a.y) / Diff(b.x, a.x);
    return {side, TruncToLong(Diff(side, a.x) * slope + static_cast<float>(a.y))};
  } else {
    const int side = kEdge == 2 ? c.nWinBottom_ : c.nWinTop_;
    if (b.x == a.x || b.y == a.y) return {a.x, side};  // vertical, or parallel to the edge
    const float slope = Diff(b.y, a.y) / Diff(b.x, a.x);
    return {TruncToLong(Diff(side, a.y) * (1.0f / slope) + static_cast<float>(a.x)), side};
  }
}

// One Sutherland-Hodgman pass over the m segments of a ring of m + 1 points,
// the segments taken from segment `first` on (in[m] closes the ring; with
// first 0 these are simply the segments in order): outside to inside writes
// the crossing and the end, inside to inside the end, inside to outside the
// crossing. Returns the count written, or -1 when the result with its closing
// point would not fit a buffer.
template <int kEdge>
int RingPass(const KyClipper& c, const POINT* in, int m, int first, POINT* out) {
  int written = 0;
  int i = first;
  bool inA = EdgeTest<kEdge>::Inside(c, in[i]);
  for (int k = 0; k < m; ++k) {
    const POINT& b = in[i + 1];
    const bool inB = EdgeTest<kEdge>::Inside(c, b);
    if (inA != inB) {
      // Only crossings add points; without further ones, this crossing, at
      // most one end per remaining segment and the closing point must fit.
      if (written + (m - k) + 2 > KyClipper::kBufferPoints) return -1;
      out[written++] = Crossing<kEdge>(c, in[i], b);
    }
    out[written] = b;
    written += inB;
    inA = inB;
    if (++i == m) i = 0;
  }
  return written;
}

// One polyline pass: kept segments as (start, end) pairs, crossing points
// standing in for the outside ends, a pair's start dropped when it repeats
// the point written before it. Returns the count, or -1 when it would not fit.
template <int kEdge>
int PolylinePass(const KyClipper& c, const POINT* in, int n, POINT* out) {
  int written = 0;
  bool inA = EdgeTest<kEdge>::Inside(c, in[0]);
  if (inA) out[written++] = in[0];
  for (int i = 0; i + 1 < n; ++i) {
    const POINT& b = in[i + 1];
    const bool inB = EdgeTest<kEdge>::Inside(c, b);
    if (inA != inB) {
      const POINT x = Crossing<kEdge>(c, in[i], b);
      if (written == 0 || out[written - 1].x != x.x || out[written - 1].y != x.y) {
        // This crossing and at most one end per remaining segment must fit.
        if (written + (n - i) > KyClipper::kBufferPoints) return -1;
        out[written++] = x;
      }
    }
    out[written] = b;
    written += inB;
    inA = inB;
  }
  return written;
}

int RunRingPass(const KyClipper& c, int edge, const POINT* in, int m, int first, POINT* out) {
  switch (edge) {
    case 0:
      return RingPass<0>(c, in, m, first, out);
    case 1:
      return RingPass<1>(c, in, m, first, out);
    case 2:
      return RingPass<2>(c, in, m, first, out);
    case 3:
      return RingPass<3>(c, in, m, first, out);
    default:
      return 0;
  }
}

int RunPolylinePass(const KyClipper& c, int edge, const POINT* in, int n, POINT* out) {
  switch (edge) {
    case 0:
      return PolylinePass<0>(c, in, n, out);
    case 1:
      return PolylinePass<1>(c, in, n, out);
    case 2:
      return PolylinePass<2>(c, in, n, out);
    case 3:
      return PolylinePass<3>(c, in, n, out);
    default:
      return 0;
  }
}

}  // namespace

int KyClipper::ClassifySegment(int x0, int y0, int x1, int y1, int edge) const {
  const bool in0 = InsideEdge(*this, edge, x0, y0);
  const bool in1 = InsideEdge(*this, edge, x1, y1);
  if (in0) return in1 ? kBothInside : kInsideToOutside;
  return in1 ? kOutsideToInside : kBothOutside;
}

void KyClipper::IntersectEdge(int edge, int x0, int y0, int x1, int y1, int* x, int* y) const {
  const POINT a{x0, y0}, b{x1, y1};
  POINT r{x0, y0};
  switch (edge) {
    case 0:
      r = Crossing<0>(*this, a, b);
      break;
    case 1:
      r = Crossing<1>(*this, a, b);
      break;
    case 2:
      r = Crossing<2>(*this, a, b);
      break;
    case 3:
      r = Crossing<3>(*this, a, b);
      break;
    default:
      break;
  }
  *x = r.x;
  *y = r.y;
}

// A pass with every point inside its edge keeps each segment's end: the ring
// comes back starting one point later. On a closed ring such passes are only
// counted, and applied together by the next pass across an edge (which then
// starts that many segments later) or by the final copy. Passes across an
// edge write alternately into the scratch and the ring's own buffer.
void KyClipper::ClipRing(POINT* ring, POINT* scratch, int* count, const bool* pCancel) const {
  int n = *count;
  *count = 0;
  if (n < 2 || n > kBufferPoints) return;
  POINT* cur = ring;  // holds the current ring
  POINT* other = scratch;
  bool closed = ring[0].x == ring[n - 1].x && ring[0].y == ring[n - 1].y;
  int pending = 0;  // passes that started the ring one point later, not yet applied
  Bounds bounds = BoundsOf(cur, n);
  for (int edge : {nEdgeLeft_, nEdgeRight_, nEdgeBottom_, nEdgeTop_}) {
    if (IsSet(pCancel) || n < 2) return;
    const Cover cover = CoverOf(*this, edge, bounds);
    if (cover == Cover::kAllOutside) return;
    if (cover == Cover::kAllInside) {
      if (n - 1 < 3) return;
      if (closed) {
        ++pending;
      } else {
        std::memmove(cur, cur + 1, sizeof(POINT) * (n - 1));
        cur[n - 1] = cur[0];
        closed = true;
      }
      continue;
    }
    const int written = RunRingPass(*this, edge, cur, n - 1, pending % (n - 1), other);
    pending = 0;
    if (written < 3) return;  // also a result too large for the buffer
    other[written] = other[0];
    n = written + 1;
    closed = true;
    std::swap(cur, other);
    bounds = BoundsOf(cur, n);
  }
  const int m = n - 1;
  const int shift = pending % m;
  if (cur != ring) {
    std::memcpy(ring, cur + shift, sizeof(POINT) * (m - shift));
    std::memcpy(ring + (m - shift), cur, sizeof(POINT) * shift);
    ring[m] = ring[0];
  } else if (shift != 0) {
    std::rotate(ring, ring + shift, ring + m);
    ring[m] = ring[0];
  }
  *count = n;
}

void KyClipper::ClipRegionRing(int* count, const bool* pCancel) { ClipRing(ptRing_, ptRingOut_, count, pCancel); }

void KyClipper::ClipPolygonRing(int* count, const bool* pCancel) { ClipRing(ptPath_, ptPathOut_, count, pCancel); }

void KyClipper::ClipPolyline(int* count, const bool* pCancel) {
  int n = *count;
  *count = 0;
  if (n < 2 || n > kBufferPoints) return;
  POINT* cur = ptPath_;  // holds the current run
  POINT* other = ptPathOut_;
  Bounds bounds = BoundsOf(cur, n);
  for (int edge : {nEdgeLeft_, nEdgeRight_, nEdgeBottom_, nEdgeTop_}) {
    if (IsSet(pCancel) || n < 2) return;
    const Cover cover = CoverOf(*this, edge, bounds);
    if (cover == Cover::kAllOutside) return;
    if (cover == Cover::kAllInside) continue;  // the run comes out as it went in
    const int written = RunPolylinePass(*this, edge, cur, n, other);
    if (written < 2) return;  // also a result too large for the buffer
    n = written;
    std::swap(cur, other);
    bounds = BoundsOf(cur, n);
  }
  if (cur != ptPath_) std::memcpy(ptPath_, cur, sizeof(POINT) * n);
  *count = n;
}
