#include "core/data/shape/KyShpPointRow.h"

#include <shapefil.h>

#include <climits>

#include "core/data/shape/KyShpRecordReader.h"

// A record's whole memory: a layer holds one per point.
static_assert(sizeof(KyShpPointRow) <= 48);

KyShpPointRow* KyShpPointRow::File(KyObjectSet& set, std::uint32_t id, const unsigned char* bytes,
                                   std::uint32_t size) {
  return set.Emplace<KyShpPointRow>(false, id, bytes, size);
}

KyShpPointRow::KyShpPointRow(std::uint32_t id, const unsigned char* bytes, std::uint32_t size)
    : KyShapeRow(id, kKyContentPoint, MakeEmptyBox()) {
  if (Take(bytes, size)) UpdateExtent();
}

bool KyShpPointRow::Take(const unsigned char* bytes, std::uint32_t size) {
  double x = 0, y = 0;
  const int kind = KyShpRecordReader::ParsePoint(bytes, size, &x, &y);
  if (kind < 0) {
    nRowState_ = 0;
    return false;
  }
  x_ = x;
  y_ = y;
  nRowState_ = kind > 0 ? kHeld | kPoint | kResident : kHeld | kResident;
  return true;
}

bool KyShpPointRow::Load() {
  if (nRowState_ & kHeld) return true;
  auto* phShp = static_cast<SHPHandle*>(KyRecordBlocks::ContextOf(this));
  if (!phShp || !*phShp || nId_ > static_cast<std::uint32_t>(INT_MAX)) return false;
  const unsigned char* rec = nullptr;
  std::uint32_t size = 0;
  return KyShpRecordReader::ReadRecord(*phShp, static_cast<int>(nId_), &rec, &size) && Take(rec, size);
}

void KyShpPointRow::Unload() {
  if (!bEdited_ && (nRowState_ & kChanged)) nRowState_ = 0;
}

void KyShpPointRow::Move(double dx, double dy) {
  if (!HasPoint()) return;
  x_ += dx;
  y_ += dy;
  MarkChanged();
}

void KyShpPointRow::UpdateExtent() {
  if (!HasPoint()) {
    SetEmptyBox(box_);
    return;
  }
  box_ = KyFloatBox{static_cast<float>(x_), static_cast<float>(y_), static_cast<float>(x_), static_cast<float>(y_)};
}

void KyShpPointRow::SetVertexFromPart(int part, int i, const KyPoint2D& point) {
  if (part != 0 || i != 0 || !HasPoint()) return;
  x_ = point.x;
  y_ = point.y;
  MarkChanged();
}

void KyShpPointRow::MoveVertexFromPart(int part, int i, double dx, double dy) {
  if (part == 0 && i == 0) Move(dx, dy);
}

bool KyShpPointRow::DeleteVertexFromPart(int part, int i) {
  if (part != 0 || i != 0 || !HasPoint()) return false;
  nRowState_ = static_cast<std::uint8_t>(nRowState_ & ~kPoint);
  MarkChanged();
  return true;
}
