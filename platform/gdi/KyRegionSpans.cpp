/*
 * Builds and combines pixel sets stored as sorted run boundaries per row. Polygons are
 * scan-converted at pixel centres, and two sets are merged row by row in a left-to-right sweep.
 * Both paths leave each row strictly increasing with an even number of boundaries, which the
 * queries rely on when they step through pairs or take a row's first and last entry. They end in
 * Trim, so that empty rows at the ends do not disturb the rectangle test.
 */
#include "platform/gdi/KyRegionSpans.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Stored with the upper end first, so y0 < y1 holds whichever way the polygon ran; dir keeps the
// original direction for the winding count.
struct Edge {
  double x0, y0, x1, y1;
  int dir;  // +1 downward, -1 upward
};

// Runs of one row for a boolean combination of two boundary lists.
void CombineRow(const std::vector<int>* a, const std::vector<int>* b, int mode, std::vector<int>& out) {
  // The output is cleared first, so it must not be one of the two inputs.
  out.clear();
  size_t i = 0, j = 0;
  bool inA = false, inB = false, inOut = false;
  static const std::vector<int> kEmpty;
  const std::vector<int>& ra = a ? *a : kEmpty;
  const std::vector<int>& rb = b ? *b : kEmpty;
  while (i < ra.size() || j < rb.size()) {
    int x;
    if (j >= rb.size() || (i < ra.size() && ra[i] <= rb[j])) {
      x = ra[i];
    } else {
      x = rb[j];
    }
    // All boundaries at x are taken from both lists before the result is judged. Otherwise the
    // union of [0, 5) and [5, 10) would break at 5 instead of giving one run [0, 10).
    while (i < ra.size() && ra[i] == x) {
      inA = !inA;
      ++i;
    }
    while (j < rb.size() && rb[j] == x) {
      inB = !inB;
      ++j;
    }
    bool now = false;
    switch (mode) {
      case 1:
        now = inA && inB;
        break;
      case 2:
        now = inA || inB;
        break;
      case 3:
        now = inA != inB;
        break;
      case 4:
        now = inA && !inB;
        break;
      default:
        now = inA;
        break;
    }
    // A boundary is written only where the result changes, which keeps the output sorted and
    // merged. For {0, 10} and {5, 15}, xor gives {0, 5, 10, 15} and and gives {5, 10}.
    if (now != inOut) {
      out.push_back(x);
      inOut = now;
    }
  }
}

}  // namespace

KyRegionSpans KyRegionSpans::FromRect(int left, int top, int right, int bottom) {
  KyRegionSpans r;
  // Corners may come in either order; a rectangle without width or height gives a set with no
  // rows.
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (left == right || top == bottom) return r;
  r.nTop = top;
  r.rows.assign(static_cast<size_t>(bottom - top), std::vector<int>{left, right});
  return r;
}

KyRegionSpans KyRegionSpans::FromPolygon(const POINT* points, int count, bool winding) {
  KyRegionSpans r;
  if (!points || count < 3) return r;
  std::vector<Edge> edges;
  edges.reserve(static_cast<size_t>(count));
  long long minY = LLONG_MAX, maxY = LLONG_MIN;
  for (int i = 0; i < count; ++i) {
    const POINT& p = points[i];
    const POINT& q = points[(i + 1) % count];
    minY = std::min<long long>(minY, p.y);
    maxY = std::max<long long>(maxY, p.y);
    // A horizontal edge crosses no row centre, and its zero height would be a division by zero in
    // the crossing formula. The remainder in q closes the outline from the last point to the
    // first.
    if (p.y == q.y) continue;
    if (p.y < q.y)
      edges.push_back({double(p.x), double(p.y), double(q.x), double(q.y), 1});
    else
      edges.push_back({double(q.x), double(q.y), double(p.x), double(p.y), -1});
  }
  if (edges.empty() || maxY <= minY) return r;
  // Rows whose centre y + 0.5 lies in [minY, maxY), kept to a range far
  // beyond any screen so a wild coordinate cannot demand millions of rows.
  constexpr long long kLimit = 1 << 16;
  // The rows are limited to -65536 through 65535. A polygon wholly outside that range ends with
  // lastRow below firstRow and gives an empty set.
  const int firstRow = static_cast<int>(std::max(minY, -kLimit));
  const int lastRow = static_cast<int>(std::min(maxY, kLimit)) - 1;
  if (lastRow < firstRow) return r;
  // Sorting by upper end lets each edge join the active list once, as the rows move down. The list
  // points into this vector, which must not change from here on.
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
  r.nTop = firstRow;
  r.rows.resize(static_cast<size_t>(lastRow - firstRow + 1));
  std::vector<const Edge*> active;
  std::vector<std::pair<double, int>> crossings;
  size_t next = 0;
  for (int y = firstRow; y <= lastRow; ++y) {
    const double yc = y + 0.5;
    while (next < edges.size() && edges[next].y0 <= yc) active.push_back(&edges[next++]);
    // Edges that end at or above this centre are dropped, so each edge covers centres from y0 up
    // to but not including y1.
    active.erase(std::remove_if(active.begin(), active.end(), [yc](const Edge* e) { return e->y1 <= yc; }),
                 active.end());
    crossings.clear();
    for (const Edge* e : active) {
      if (e->y0 > yc) continue;
      // For an edge from (0, 0) to (10, 4), row 1 has its centre at 1.5, so t = 0.375 and x =
      // 3.75. toPixel then gives 4, as the centre of pixel 3 lies left of the edge.
      const double t = (yc - e->y0) / (e->y1 - e->y0);
      crossings.emplace_back(e->x0 + t * (e->x1 - e->x0), e->dir);
    }
    std::sort(crossings.begin(), crossings.end());
    std::vector<int>& row = r.rows[static_cast<size_t>(y - firstRow)];
    // A pixel is inside when its centre x + 0.5 lies in [xa, xb).
    auto toPixel = [](double x) { return static_cast<int>(std::ceil(x - 0.5)); };
    std::vector<int> raw;
    if (winding) {
      int w = 0;
      double start = 0;
      for (const auto& c : crossings) {
        // A run opens when the count leaves zero and closes when it returns, so overlapping parts
        // wound the same way stay filled.
        const int before = w;
        w += c.second;
        if (before == 0 && w != 0) start = c.first;
        if (before != 0 && w == 0) {
          raw.push_back(toPixel(start));
          raw.push_back(toPixel(c.first));
        }
      }
    } else {
      for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
        raw.push_back(toPixel(crossings[k].first));
        raw.push_back(toPixel(crossings[k + 1].first));
      }
    }
    // Normalise: drop empty runs and merge touching ones.
    for (size_t k = 0; k + 1 < raw.size(); k += 2) {
      const int a = raw[k], b = raw[k + 1];
      if (a >= b) continue;
      // Rounding to pixels can make neighbouring runs meet: [2, 5) and [5, 9) become [2, 9), which
      // keeps the boundaries strictly increasing.
      if (!row.empty() && row.back() >= a) {
        row.back() = std::max(row.back(), b);
      } else {
        row.push_back(a);
        row.push_back(b);
      }
    }
  }
  r.Trim();
  return r;
}

KyRegionSpans KyRegionSpans::Combine(const KyRegionSpans& a, const KyRegionSpans& b, int mode) {
  KyRegionSpans r;
  const bool aEmpty = a.rows.empty(), bEmpty = b.rows.empty();
  if (aEmpty && bEmpty) return r;
  int top, bottom;
  if (aEmpty) {
    top = b.nTop;
    bottom = b.nTop + static_cast<int>(b.rows.size());
  } else if (bEmpty) {
    top = a.nTop;
    bottom = a.nTop + static_cast<int>(a.rows.size());
  } else {
    top = std::min(a.nTop, b.nTop);
    bottom = std::max(a.nTop + static_cast<int>(a.rows.size()), b.nTop + static_cast<int>(b.rows.size()));
  }
  r.nTop = top;
  r.rows.resize(static_cast<size_t>(bottom - top));
  for (int y = top; y < bottom; ++y) {
    // A null row stands for one outside that operand's range; CombineRow treats it as empty, so
    // the result can span the rows of both.
    const std::vector<int>* ra = nullptr;
    const std::vector<int>* rb = nullptr;
    if (y >= a.nTop && y < a.nTop + static_cast<int>(a.rows.size())) ra = &a.rows[static_cast<size_t>(y - a.nTop)];
    if (y >= b.nTop && y < b.nTop + static_cast<int>(b.rows.size())) rb = &b.rows[static_cast<size_t>(y - b.nTop)];
    CombineRow(ra, rb, mode, r.rows[static_cast<size_t>(y - top)]);
  }
  r.Trim();
  return r;
}

bool KyRegionSpans::IsEmpty() const {
  for (const auto& row : rows)
    if (!row.empty()) return false;
  return true;
}

bool KyRegionSpans::Contains(int x, int y) const {
  if (y < nTop || y >= nTop + static_cast<int>(rows.size())) return false;
  const auto& row = rows[static_cast<size_t>(y - nTop)];
  for (size_t k = 0; k + 1 < row.size(); k += 2)
    if (x >= row[k] && x < row[k + 1]) return true;
  return false;
}

RECT KyRegionSpans::Bounds() const {
  RECT box{0, 0, 0, 0};
  bool any = false;
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    if (row.empty()) continue;
    const LONG y = nTop + static_cast<LONG>(i);
    if (!any) {
      box = RECT{row.front(), y, row.back(), y + 1};
      any = true;
    } else {
      // Boundaries are sorted, so front and back are the row's extremes. Rows run downward, so the
      // last one with pixels sets the bottom.
      box.left = std::min<LONG>(box.left, row.front());
      box.right = std::max<LONG>(box.right, row.back());
      box.bottom = y + 1;
    }
  }
  return box;
}

// Each row must be the same single run, so an empty row left at either end would make a plain
// rectangle fail.
bool KyRegionSpans::IsRectangle() const {
  if (rows.empty()) return false;
  for (const auto& row : rows)
    if (row.size() != 2 || row != rows.front()) return false;
  return true;
}

void KyRegionSpans::Trim() {
  size_t first = 0;
  while (first < rows.size() && rows[first].empty()) ++first;
  size_t last = rows.size();
  while (last > first && rows[last - 1].empty()) --last;
  if (first == 0 && last == rows.size()) return;
  std::vector<std::vector<int>> kept(rows.begin() + static_cast<std::ptrdiff_t>(first),
                                     rows.begin() + static_cast<std::ptrdiff_t>(last));
  rows.swap(kept);
  // The top moves by the rows dropped there: nTop 10 with two empty rows becomes 12. A set left
  // without rows goes back to 0.
  nTop += static_cast<int>(first);
  if (rows.empty()) nTop = 0;
}
