/*
 * Stores, edits and picks the vertices of multi-part shapes. Edits check their indexes before
 * touching a list. Vertices and whole parts are picked in pixels, after conversion through the
 * view, while FindEdge measures in map units and serves both HitTestEdge and InsertVertexOnEdge.
 * The whole-part tests share AnyPartHit, which writes one part after another into the caller's
 * scratch buffer and runs the chosen test on it. No box is kept here, so a holder that stores
 * ComputeBox's result must refresh it after an edit.
 */
#include "core/graphic/KyMultiPartList.h"

#include <cmath>

#include "core/geometry/KyClipper.h"
#include "core/geometry/KyHitTest.h"
#include "core/view/KyViewTransform.h"

KyMultiPartList::KyMultiPartList(bool rings) : bRings_(rings) {}

KyMultiPartList::KyMultiPartList(const KyMultiPartList& other) : bRings_(other.bRings_) {
  parts_.reserve(other.parts_.size());
  for (const auto& part : other.parts_) parts_.push_back(std::make_unique<Part>(*part));
}

KyMultiPartList& KyMultiPartList::operator=(const KyMultiPartList& other) {
  if (this != &other) {
    // The copy is built apart and moved in last, so a failed allocation leaves the old parts in
    // place.
    std::vector<std::unique_ptr<Part>> copy;
    copy.reserve(other.parts_.size());
    for (const auto& part : other.parts_) copy.push_back(std::make_unique<Part>(*part));
    parts_ = std::move(copy);
  }
  return *this;
}

KyMultiPartList::~KyMultiPartList() = default;

void KyMultiPartList::Move(double dx, double dy) {
  for (auto& part : parts_) {
    for (KyPoint2D& p : *part) {
      p.x += dx;
      p.y += dy;
    }
  }
}

KyMultiPartList::Part* KyMultiPartList::GetPart(int i) {
  if (i < 0 || i >= GetPartCount()) return nullptr;
  return parts_[static_cast<std::size_t>(i)].get();
}

const KyMultiPartList::Part* KyMultiPartList::GetPart(int i) const {
  if (i < 0 || i >= GetPartCount()) return nullptr;
  return parts_[static_cast<std::size_t>(i)].get();
}

KyFloatBox KyMultiPartList::ComputeBox() const {
  KyFloatBox box = MakeEmptyBox();
  for (const auto& part : parts_) {
    for (const KyPoint2D& p : *part) {
      const float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
      WidenBox(box, KyFloatBox{x, y, x, y});
    }
  }
  return box;
}

bool KyMultiPartList::GetFirstVertex(KyPoint2D* out) const {
  if (parts_.empty() || parts_.front()->empty()) return false;
  if (out) *out = parts_.front()->front();
  return true;
}

// The list must come from new and have no other owner: the unique_ptr deletes it, so the caller
// must neither delete it nor add it twice.
void KyMultiPartList::AddPart(Part* list) {
  if (list) parts_.emplace_back(list);
}

bool KyMultiPartList::InsertPart(int index, const Part& points) {
  if (index < 0 || index > GetPartCount()) return false;
  // Only the owning pointers shift, not the lists, so a Part* obtained earlier from GetPart stays
  // valid.
  parts_.insert(parts_.begin() + index, std::make_unique<Part>(points));
  return true;
}

bool KyMultiPartList::DeletePart(int i) {
  if (i < 0 || i >= GetPartCount()) return false;
  parts_.erase(parts_.begin() + i);
  return true;
}

// Returns the part only if the vertex exists too, which lets the callers index without a check of
// their own. An empty part gives null for every index.
KyMultiPartList::Part* KyMultiPartList::VertexPart(int part, int index) {
  Part* list = GetPart(part);
  if (!list || index < 0 || static_cast<std::size_t>(index) >= list->size()) return nullptr;
  return list;
}

void KyMultiPartList::MoveVertex(int part, int index, double dx, double dy) {
  if (Part* list = VertexPart(part, index)) {
    KyPoint2D& p = (*list)[static_cast<std::size_t>(index)];
    p.x += dx;
    p.y += dy;
  }
}

void KyMultiPartList::SetVertex(int part, int index, const KyPoint2D& p) {
  if (Part* list = VertexPart(part, index)) (*list)[static_cast<std::size_t>(index)] = p;
}

bool KyMultiPartList::DeleteVertex(int part, int index) {
  Part* list = VertexPart(part, index);
  if (!list) return false;
  // The part stays even when its last vertex goes, so the indexes of later parts do not shift.
  list->erase(list->begin() + index);
  return true;
}

void KyMultiPartList::InsertVertexAfter(int part, int index, const KyPoint2D& p) {
  Part* list = GetPart(part);
  if (!list) return;
  // The last vertex takes the other branch as well: with 3 vertices, index 0 puts p at position 1,
  // while 2, 7 and -1 all append.
  if (index >= 0 && static_cast<std::size_t>(index) + 1 < list->size()) {
    list->insert(list->begin() + index + 1, p);
  } else {
    list->push_back(p);
  }
}

bool KyMultiPartList::HitTestVertex(const KyViewTransform& view, int* part, int* index, KyPoint2D* point, double x,
                                    double y) const {
  std::int32_t qx, qy;
  view.WorldToScreen(x, y, &qx, &qy);
  for (std::size_t p = 0; p < parts_.size(); ++p) {
    const Part& list = *parts_[p];
    for (std::size_t i = 0; i < list.size(); ++i) {
      std::int32_t vx, vy;
      view.WorldToScreen(list[i].x, list[i].y, &vx, &vy);
      // The search stops at the first match, even if a later vertex is nearer.
      if (!PointNearPoint(vx, vy, qx, qy, kKyVertexTolerance)) continue;
      if (part) *part = static_cast<int>(p);
      if (index) *index = static_cast<int>(i);
      if (point) *point = list[i];
      return true;
    }
  }
  return false;
}

bool KyMultiPartList::FindEdge(const KyViewTransform& view, double x, double y, EdgeHit* hit) const {
  // The difference of two converted positions cancels the view's origin and leaves the tolerance
  // as a map distance. At 0.5 map units per pixel, 4 pixels give 2. The horizontal scale serves
  // for both directions.
  const double d = view.ScreenToWorldX(kKyEdgeTolerance) - view.ScreenToWorldX(0);
  for (std::size_t p = 0; p < parts_.size(); ++p) {
    const Part& list = *parts_[p];
    // n is unsigned, so n - 1 would wrap to a huge count for an empty part; that is why 0 is
    // handled apart.
    const std::size_t n = list.size();
    // Line runs have n - 1 segments; rings also the one from the last vertex back to the first.
    const std::size_t segments = n == 0 ? 0 : (bRings_ ? n : n - 1);
    for (std::size_t i = 0; i < segments; ++i) {
      const KyPoint2D& a = list[i];
      const KyPoint2D& b = list[(i + 1) % n];
      const double abx = b.x - a.x;
      const double aby = b.y - a.y;
      const double len2 = abx * abx + aby * aby;
      // Coinciding ends, as in a ring of one vertex, would make t 0/0. NaN fails every comparison
      // below, so the segment would count as hit.
      if (len2 == 0) continue;
      // t is the position of the foot along the segment, 0 at a and 1 at b. For a (0, 0), b (10,
      // 0) and a click at (4, 1), t is 40/100 = 0.4, the foot (4, 0) and the distance 1.
      const double t = ((x - a.x) * abx + (y - a.y) * aby) / len2;
      if (t < 0 || t > 1) continue;
      const KyPoint2D foot{a.x + t * abx, a.y + t * aby};
      if (std::hypot(foot.x - x, foot.y - y) > d) continue;
      hit->part = static_cast<int>(p);
      hit->index = static_cast<int>(i);
      hit->foot = foot;
      return true;
    }
  }
  return false;
}

bool KyMultiPartList::HitTestEdge(const KyViewTransform& view, KyPoint2D* point, double x, double y) const {
  EdgeHit hit;
  if (!FindEdge(view, x, y, &hit)) return false;
  if (point) *point = hit.foot;
  return true;
}

bool KyMultiPartList::InsertVertexOnEdge(const KyViewTransform& view, int* part, int* index, KyPoint2D* point, double x,
                                         double y) {
  EdgeHit hit;
  if (!FindEdge(view, x, y, &hit)) return false;
  Part& list = *parts_[static_cast<std::size_t>(hit.part)];
  // After the segment's start: for the closing segment that is the end.
  list.insert(list.begin() + hit.index + 1, hit.foot);
  if (part) *part = hit.part;
  if (index) *index = hit.index;
  if (point) *point = hit.foot;
  return true;
}

int KyMultiPartList::ToScreen(const Part& part, const KyViewTransform& view, KyClipper& scratch) {
  // Checked before repeats are dropped, so the loop cannot overrun the buffer; a longer part is
  // refused even if its distinct pixels would fit.
  if (part.size() > static_cast<std::size_t>(KyClipper::kBufferPoints)) return -1;
  POINT* out = scratch.ptRing_;
  int count = 0;
  for (const KyPoint2D& v : part) {
    POINT s;
    view.WorldToScreen(v.x, v.y, &s.x, &s.y);
    // Only the pixel written last is compared: (5,5), (5,5), (6,5), (5,5) becomes three points,
    // the return to the start included.
    if (count > 0 && s.x == out[count - 1].x && s.y == out[count - 1].y) continue;
    out[count++] = s;
  }
  return count;
}

bool KyMultiPartList::AnyPartHit(const KyViewTransform& view, KyClipper& scratch, double x, double y,
                                 ScreenTest test) const {
  std::int32_t qx, qy;
  view.WorldToScreen(x, y, &qx, &qy);
  for (const auto& part : parts_) {
    const int count = ToScreen(*part, view, scratch);
    // A count of 0 (empty part) or -1 (too long for the buffer) skips the part, and the search
    // goes on with the next.
    if (count > 0 && test(scratch.ptRing_, count, qx, qy)) return true;
  }
  return false;
}

bool KyMultiPartList::HitTestPolyline(const KyViewTransform& view, KyClipper& scratch, double x, double y) const {
  return AnyPartHit(view, scratch, x, y, PointNearPolyline);
}

bool KyMultiPartList::HitTestPolygon(const KyViewTransform& view, KyClipper& scratch, double x, double y) const {
  return AnyPartHit(view, scratch, x, y, PointInPolygon);
}
