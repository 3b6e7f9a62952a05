#include "core/data/shape/KyShpShapeRow.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/data/shape/KyShpRecordReader.h"

namespace {

// The kind of record a shapelib type holds; -1 for null and unknown types.
int KindOfShapelibType(int shpType) {
  switch (shpType) {
    case SHPT_POINT:
    case SHPT_POINTZ:
    case SHPT_POINTM:
      return kKyContentPoint;
    case SHPT_ARC:
    case SHPT_ARCZ:
    case SHPT_ARCM:
      return kKyContentPolyline;
    case SHPT_POLYGON:
    case SHPT_POLYGONZ:
    case SHPT_POLYGONM:
      return kKyContentPolygon;
    case SHPT_MULTIPOINT:
    case SHPT_MULTIPOINTZ:
    case SHPT_MULTIPOINTM:
      return kKyContentMultiPoint;
    default:
      return -1;
  }
}

double* AllocDoubles(int n) { return static_cast<double*>(std::calloc(n > 0 ? n : 1, sizeof(double))); }
int* AllocInts(int n) { return static_cast<int*>(std::calloc(n > 0 ? n : 1, sizeof(int))); }

// Z and M arrays at the vertex count (zeros), for shapes built without them.
void EnsureZM(SHPObject* s) {
  if (!s->padfZ) s->padfZ = AllocDoubles(s->nVertices);
  if (!s->padfM) s->padfM = AllocDoubles(s->nVertices);
}

bool SamePoint(const KyPoint2D& a, const KyPoint2D& b) { return a.x == b.x && a.y == b.y; }

}  // namespace

KyShpShapeRow::KyShpShapeRow(std::uint32_t id, std::int32_t shapeType, SHPHandle* phShp, const KyFloatBox& box)
    : KyShapeRow(id, shapeType, box), phShp_(phShp), pShape_(nullptr) {}

KyShpShapeRow::KyShpShapeRow(std::uint32_t id, SHPObject* shape, std::int32_t shapeType)
    : KyShapeRow(id, shapeType, MakeEmptyBox()), phShp_(nullptr), pShape_(shape) {
  bEdited_ = true;
  UpdateExtent();
}

KyShpShapeRow::~KyShpShapeRow() { FreeShape(); }

void KyShpShapeRow::FreeShape() {
  if (!pShape_) return;
  if (bShapeBlock_)
    std::free(pShape_);
  else
    SHPDestroyObject(pShape_);
  pShape_ = nullptr;
  bShapeBlock_ = false;
}

bool KyShpShapeRow::Detach() {
  if (!bShapeBlock_) return true;
  SHPObject* detached = KyShpRecordReader::Detach(pShape_);
  if (!detached) return false;
  pShape_ = detached;
  bShapeBlock_ = false;
  return true;
}

bool KyShpShapeRow::Load() {
  if (pShape_) return true;
  if (!phShp_ || !*phShp_ || nId_ > static_cast<std::uint32_t>(INT_MAX)) return false;
  const unsigned char* rec = nullptr;
  std::uint32_t size = 0;
  if (!KyShpRecordReader::ReadRecord(*phShp_, static_cast<int>(nId_), &rec, &size)) return false;
  pShape_ = KyShpRecordReader::ParseShape(rec, size, static_cast<int>(nId_));
  if (!pShape_) return false;
  bShapeBlock_ = true;
  if (!HasValidLayout()) FreeShape();
  return pShape_ != nullptr;
}

void KyShpShapeRow::Unload() {
  if (!bEdited_) FreeShape();
}

bool KyShpShapeRow::HasValidLayout() const {
  const SHPObject* s = pShape_;
  if (s->nVertices < 0 || s->nParts < 0) return false;
  if (s->nSHPType == SHPT_NULL) return s->nVertices == 0;
  if (KindOfShapelibType(s->nSHPType) != nShapeType_) return false;
  if (s->nVertices > 0 && (!s->padfX || !s->padfY)) return false;
  if (nShapeType_ == kKyContentPoint) return s->nVertices <= 1;
  if (nShapeType_ == kKyContentMultiPoint) return true;
  if (s->nVertices > 0 && s->nParts == 0) return false;
  if (s->nParts > 0 && !s->panPartStart) return false;
  int previous = 0;
  for (int k = 0; k < s->nParts; ++k) {
    int start = s->panPartStart[k];
    if (start < previous || start > s->nVertices || (k == 0 && start != 0)) return false;
    previous = start;
  }
  return true;
}

void KyShpShapeRow::Move(double dx, double dy) {
  if (!pShape_) return;
  for (int i = 0; i < pShape_->nVertices; ++i) {
    pShape_->padfX[i] += dx;
    pShape_->padfY[i] += dy;
  }
}

void KyShpShapeRow::UpdateExtent() {
  if (!pShape_ || pShape_->nVertices <= 0) {
    SetEmptyBox(box_);
    return;
  }
  EnsureZM(pShape_);
  SHPComputeExtents(pShape_);
  box_ = KyFloatBox{static_cast<float>(pShape_->dfXMin), static_cast<float>(pShape_->dfYMin),
                    static_cast<float>(pShape_->dfXMax), static_cast<float>(pShape_->dfYMax)};
}

int KyShpShapeRow::GetPartCount() const {
  if (!pShape_) return 0;
  if (nShapeType_ == kKyContentPoint || nShapeType_ == kKyContentMultiPoint) return pShape_->nVertices > 0 ? 1 : 0;
  return pShape_->nParts;
}

int KyShpShapeRow::GetVertexCount() const { return pShape_ ? pShape_->nVertices : 0; }

int KyShpShapeRow::PartStart(int part) const {
  if (nShapeType_ == kKyContentPoint || nShapeType_ == kKyContentMultiPoint || pShape_->nParts == 0) return 0;
  return pShape_->panPartStart[part];
}

int KyShpShapeRow::GetVertexCountFromPart(int part) const {
  if (!pShape_ || part < 0) return 0;
  if (pShape_->nParts < 2 || nShapeType_ == kKyContentPoint || nShapeType_ == kKyContentMultiPoint)
    return part == 0 ? pShape_->nVertices : 0;
  if (part >= pShape_->nParts) return 0;
  int end = part == pShape_->nParts - 1 ? pShape_->nVertices : pShape_->panPartStart[part + 1];
  return end - pShape_->panPartStart[part];
}

void KyShpShapeRow::GetVertex(int i, KyPoint2D* out) const {
  if (!pShape_ || i < 0 || i >= pShape_->nVertices) return;
  out->x = pShape_->padfX[i];
  out->y = pShape_->padfY[i];
}

void KyShpShapeRow::GetVertexFromPart(int part, int i, KyPoint2D* out) const {
  if (!pShape_ || i < 0 || i >= GetVertexCountFromPart(part)) return;
  int k = PartStart(part) + i;
  out->x = pShape_->padfX[k];
  out->y = pShape_->padfY[k];
}

bool KyShpShapeRow::IsHolePart(int part) const {
  return pShape_ && pShape_->panPartType && part >= 0 && part < pShape_->nParts &&
         pShape_->panPartType[part] == SHPP_INNERRING;
}

void KyShpShapeRow::SpliceVertices(int at, int removed, const KyPoint2D* points, int count, int firstShifted) {
  if (!Detach()) return;
  SHPObject* s = pShape_;
  EnsureZM(s);
  const int n = s->nVertices - removed + count;
  double* x = AllocDoubles(n);
  double* y = AllocDoubles(n);
  double* z = AllocDoubles(n);
  double* m = AllocDoubles(n);
  const int tail = s->nVertices - at - removed;
  auto copy = [&](double* dst, const double* src) {
    if (at > 0) std::memcpy(dst, src, sizeof(double) * at);
    if (tail > 0) std::memcpy(dst + at + count, src + at + removed, sizeof(double) * tail);
  };
  copy(x, s->padfX);
  copy(y, s->padfY);
  copy(z, s->padfZ);
  copy(m, s->padfM);
  for (int k = 0; points && k < count; ++k) {
    x[at + k] = points[k].x;
    y[at + k] = points[k].y;
  }
  std::free(s->padfX);
  std::free(s->padfY);
  std::free(s->padfZ);
  std::free(s->padfM);
  s->padfX = x;
  s->padfY = y;
  s->padfZ = z;
  s->padfM = m;
  s->nVertices = n;
  for (int k = firstShifted; k < s->nParts; ++k) s->panPartStart[k] += count - removed;
}

void KyShpShapeRow::SplicePart(int index, const std::vector<KyPoint2D>& points) {
  if (!Detach()) return;
  std::vector<KyPoint2D> ring(points);
  if (nShapeType_ == kKyContentPolygon && ring.size() >= 2 && !SamePoint(ring.front(), ring.back()))
    ring.push_back(ring.front());
  SHPObject* s = pShape_;
  const int at = index < s->nParts ? s->panPartStart[index] : s->nVertices;
  const int count = static_cast<int>(ring.size());
  // Part tables one entry longer; the new part at index.
  int* starts = AllocInts(s->nParts + 1);
  int* types = AllocInts(s->nParts + 1);
  for (int k = 0, j = 0; k <= s->nParts; ++k) {
    if (k == index) {
      starts[k] = at;
      types[k] = SHPP_RING;
      continue;
    }
    starts[k] = s->panPartStart[j];
    types[k] = s->panPartType ? s->panPartType[j] : SHPP_RING;
    ++j;
  }
  std::free(s->panPartStart);
  std::free(s->panPartType);
  s->panPartStart = starts;
  s->panPartType = types;
  ++s->nParts;
  SpliceVertices(at, 0, ring.data(), count, index + 1);
}

void KyShpShapeRow::AddPart(const std::vector<KyPoint2D>& points) {
  if (pShape_) SplicePart(pShape_->nParts, points);
}

void KyShpShapeRow::InsertPart(int index, const std::vector<KyPoint2D>& points) {
  if (pShape_ && index >= 0 && index <= pShape_->nParts) SplicePart(index, points);
}

void KyShpShapeRow::DeletePart(int part) {
  if (!pShape_ || part < 0 || part >= pShape_->nParts) return;
  SHPObject* s = pShape_;
  const int at = s->panPartStart[part];
  const int removed = GetVertexCountFromPart(part);
  for (int k = part; k + 1 < s->nParts; ++k) {
    s->panPartStart[k] = s->panPartStart[k + 1];
    if (s->panPartType) s->panPartType[k] = s->panPartType[k + 1];
  }
  --s->nParts;
  SpliceVertices(at, removed, nullptr, 0, part);
}

void KyShpShapeRow::DeleteAllParts() {
  if (nShapeType_ != kKyContentPolyline && nShapeType_ != kKyContentPolygon) return;
  while (GetPartCount() > 0) DeletePart(GetPartCount() - 1);
}

bool KyShpShapeRow::IsVertexOf(int part, int i) const { return pShape_ && i >= 0 && i < GetVertexCountFromPart(part); }

void KyShpShapeRow::SetVertexFromPart(int part, int i, const KyPoint2D& point) {
  if (!IsVertexOf(part, i)) return;
  int k = PartStart(part) + i;
  pShape_->padfX[k] = point.x;
  pShape_->padfY[k] = point.y;
}

void KyShpShapeRow::MoveVertexFromPart(int part, int i, double dx, double dy) {
  if (!IsVertexOf(part, i)) return;
  int k = PartStart(part) + i;
  pShape_->padfX[k] += dx;
  pShape_->padfY[k] += dy;
}

bool KyShpShapeRow::DeleteVertexFromPart(int part, int i) {
  if (!IsVertexOf(part, i)) return false;
  SpliceVertices(PartStart(part) + i, 1, nullptr, 0, part + 1);
  return true;
}

void KyShpShapeRow::InsertVertexFromPart(int part, int i, const KyPoint2D& point) {
  if (!IsVertexOf(part, i)) return;
  SpliceVertices(PartStart(part) + i + 1, 0, &point, 1, part + 1);
}
