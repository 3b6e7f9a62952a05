/*
 * Keeps a point record's coordinates in the record itself, with nRowState_ telling whether they
 * are still the file's. The constructor parses the bytes once; after that each edit first passes
 * BeforeChange, which saves the file's point under the record's id in the table shared through the
 * blocks' context. Unload puts that point back once bEdited_ is clear. Edits leave box_ as it was
 * until UpdateExtent is called.
 */
#include "core/data/shape/KyShpPointRow.h"

#include "core/data/shape/KyShpRecordReader.h"

// A record's whole memory: a layer holds one per point.
static_assert(sizeof(KyShpPointRow) <= 48);

void KyShpPointRow::Originals::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  points_.clear();
}

KyShpPointRow* KyShpPointRow::File(KyObjectSet& set, std::uint32_t id, const unsigned char* bytes,
                                   std::uint32_t size) {
  return set.Emplace<KyShpPointRow>(false, id, bytes, size);
}

KyShpPointRow::KyShpPointRow(std::uint32_t id, const unsigned char* bytes, std::uint32_t size)
    : KyShapeRow(id, kKyContentPoint, MakeEmptyBox()) {
  const int kind = KyShpRecordReader::ParsePoint(bytes, size, &x_, &y_);
  if (kind < 0) return;  // nothing held, never loads
  nRowState_ = kind > 0 ? kHeld | kPoint | kResident : kHeld | kResident;
  UpdateExtent();
}

bool KyShpPointRow::BeforeChange() {
  if (!(nRowState_ & kHeld)) return false;
  // The table keeps the first state only: a point moved from 10 to 12 and then to 15 must come
  // back as 10, so a second change must not save 12 over it.
  if (nRowState_ & kChanged) return true;
  auto* originals = static_cast<Originals*>(KyRecordBlocks::ContextOf(this));
  if (!originals) return false;
  try {
    std::lock_guard<std::mutex> lock(originals->mutex_);
    originals->points_[nId_] = Originals::Point{x_, y_, static_cast<std::uint8_t>(nRowState_ & kPoint)};
  } catch (...) {
    return false;
  }
  // Unload must now look at the record.
  nRowState_ = static_cast<std::uint8_t>((nRowState_ | kChanged) & ~kResident);
  return true;
}

void KyShpPointRow::Unload() {
  if (bEdited_ || !(nRowState_ & kChanged)) return;
  auto* originals = static_cast<Originals*>(KyRecordBlocks::ContextOf(this));
  std::lock_guard<std::mutex> lock(originals->mutex_);
  const auto it = originals->points_.find(nId_);
  if (it == originals->points_.end()) {
    nRowState_ = 0;  // the file's point is lost: the record no longer loads
    return;
  }
  x_ = it->second.x;
  y_ = it->second.y;
  // The saved state is 0 or kPoint, so this also clears kChanged and gives a deleted vertex back.
  nRowState_ = static_cast<std::uint8_t>(kHeld | kResident | it->second.state);
  originals->points_.erase(it);
}

void KyShpPointRow::Move(double dx, double dy) {
  if (!HasPoint() || !BeforeChange()) return;
  x_ += dx;
  y_ += dy;
}

void KyShpPointRow::UpdateExtent() {
  if (!HasPoint()) {
    SetEmptyBox(box_);
    return;
  }
  box_ = KyFloatBox{static_cast<float>(x_), static_cast<float>(y_), static_cast<float>(x_), static_cast<float>(y_)};
}

void KyShpPointRow::SetVertexFromPart(int part, int i, const KyPoint2D& point) {
  if (part != 0 || i != 0 || !HasPoint() || !BeforeChange()) return;
  x_ = point.x;
  y_ = point.y;
}

void KyShpPointRow::MoveVertexFromPart(int part, int i, double dx, double dy) {
  if (part == 0 && i == 0) Move(dx, dy);
}

bool KyShpPointRow::DeleteVertexFromPart(int part, int i) {
  if (part != 0 || i != 0 || !HasPoint() || !BeforeChange()) return false;
  // x_ and y_ keep their values but are no longer read, as HasPoint is now false.
  nRowState_ = static_cast<std::uint8_t>(nRowState_ & ~kPoint);
  return true;
}
