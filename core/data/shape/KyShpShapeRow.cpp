/*
 * Loads a feature's shape from the shapefile when asked, answers for its parts and vertices, and
 * edits it in memory. nSlot_ is either the address of the access's handle member or, with its low
 * bit set, that of the shape block, whose first bytes then keep the handle address. Load reads,
 * parses and checks a record before Hold takes the block; Unload gives it up unless bEdited_ is
 * set. Edits that change counts go through Reshape, which builds a new block, so SHPObject
 * pointers taken earlier are dead afterwards. Edits leave box_ to UpdateExtent.
 */
#include "core/data/shape/KyShpShapeRow.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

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

// Does a parsed shape fit a record of kind kind: a shape of that kind (or a
// null shape), part starts ascending from 0 within its vertices?
bool HasValidLayout(const SHPObject& s, int kind) {
  // A null shape passes for every kind, so a null record counts as loaded, with no vertices.
  if (s.nSHPType == SHPT_NULL) return s.nVertices == 0;
  if (KindOfShapelibType(s.nSHPType) != kind) return false;
  if (kind == kKyContentPoint) return s.nVertices <= 1;
  if (kind == kKyContentMultiPoint) return true;
  if (s.nVertices > 0 && s.nParts == 0) return false;
  int previous = 0;
  for (int k = 0; k < s.nParts; ++k) {
    const int start = s.panPartStart[k];
    // Equal starts are allowed and mean an empty part: 0, 4, 4 with 9 vertices gives parts of 4, 0
    // and 5. With this order PartRange cannot give a negative count.
    if (start < previous || start > s.nVertices || (k == 0 && start != 0)) return false;
    previous = start;
  }
  return true;
}

void CopyExtents(const SHPObject& from, SHPObject* to) {
  to->dfXMin = from.dfXMin;
  to->dfYMin = from.dfYMin;
  to->dfZMin = from.dfZMin;
  to->dfMMin = from.dfMMin;
  to->dfXMax = from.dfXMax;
  to->dfYMax = from.dfYMax;
  to->dfZMax = from.dfZMax;
  to->dfMMax = from.dfMMax;
  to->bMeasureIsUsed = from.bMeasureIsUsed;
}

void CopyDoubles(double* to, const double* from, int n) {
  if (from && n > 0) std::memcpy(to, from, sizeof(double) * static_cast<std::size_t>(n));
}

// The vertices [start, end) of a part; false for a part the shape does not
// have. Points, multipoints and shapes of fewer than two parts hold one part
// of every vertex.
inline bool PartRange(const SHPObject& s, int kind, int part, int* start, int* end) {
  if (s.nParts < 2 || kind == kKyContentPoint || kind == kKyContentMultiPoint) {
    *start = 0;
    *end = s.nVertices;
    return part == 0;
  }
  // With starts 0 and 5 and 9 vertices, part 0 is [0, 5) and part 1 is [5, 9), the last part
  // ending at the vertex count.
  if (part < 0 || part >= s.nParts) return false;
  *start = s.panPartStart[part];
  *end = part == s.nParts - 1 ? s.nVertices : s.panPartStart[part + 1];
  return true;
}

bool SamePoint(const KyPoint2D& a, const KyPoint2D& b) { return a.x == b.x && a.y == b.y; }

}  // namespace

// Keeps the address of the handle member, not the handle, so that the record sees at its next Load
// that the access has closed or connected again.
KyShpShapeRow::KyShpShapeRow(std::uint32_t id, std::int32_t shapeType, SHPHandle* phShp, const KyFloatBox& box)
    : KyShapeRow(id, shapeType, box), nSlot_(reinterpret_cast<std::uintptr_t>(phShp)) {}

// Takes over shape and destroys it, even when no block could be allocated. The record is marked
// edited so that Unload keeps its block: it has no handle to load from again.
KyShpShapeRow::KyShpShapeRow(std::uint32_t id, SHPObject* shape, std::int32_t shapeType)
    : KyShapeRow(id, shapeType, MakeEmptyBox()), nSlot_(0) {
  bEdited_ = true;
  if (shape) {
    // Into a block of the record's own layout; absent arrays become zeros
    // (Z and M) or plain rings (part types).
    const int parts = shape->nParts > 0 ? shape->nParts : 0;
    const int vertices = shape->nVertices > 0 ? shape->nVertices : 0;
    if (unsigned char* block =
            KyShpRecordReader::AllocateShape(kBlockReserve, shape->nSHPType, shape->nShapeId, parts, vertices)) {
      SHPObject* s = KyShpRecordReader::ShapeOf(block, kBlockReserve);
      CopyExtents(*shape, s);
      for (int k = 0; k < parts; ++k) {
        s->panPartStart[k] = shape->panPartStart ? shape->panPartStart[k] : 0;
        s->panPartType[k] = shape->panPartType ? shape->panPartType[k] : SHPP_RING;
      }
      if (vertices > 0) {
        std::memset(s->padfX, 0, sizeof(double) * 2 * static_cast<std::size_t>(vertices));
        CopyDoubles(s->padfX, shape->padfX, vertices);
        CopyDoubles(s->padfY, shape->padfY, vertices);
        CopyDoubles(s->padfZ, shape->padfZ, vertices);
        CopyDoubles(s->padfM, shape->padfM, vertices);
      }
      Hold(block);
    }
    SHPDestroyObject(shape);
  }
  UpdateExtent();
}

KyShpShapeRow::~KyShpShapeRow() { FreeShape(); }

// The handle address moves with the state: it is in nSlot_ while unloaded and at the start of the
// block while held, in the room kBlockReserve leaves.
SHPHandle* KyShpShapeRow::HandleRef() const {
  if (!IsHeld()) return reinterpret_cast<SHPHandle*>(nSlot_);
  SHPHandle* phShp;
  std::memcpy(&phShp, Block(), sizeof phShp);
  return phShp;
}

void KyShpShapeRow::Hold(unsigned char* block) {
  // Read first: while a shape is held, the handle address lies in the block freed next.
  SHPHandle* phShp = HandleRef();
  if (IsHeld()) std::free(Block());
  std::memcpy(block, &phShp, sizeof phShp);
  // malloc gives even addresses, which leaves the low bit free to mark a held block.
  nSlot_ = reinterpret_cast<std::uintptr_t>(block) | 1;
}

void KyShpShapeRow::FreeShape() {
  if (!IsHeld()) return;
  SHPHandle* phShp = HandleRef();
  std::free(Block());
  nSlot_ = reinterpret_cast<std::uintptr_t>(phShp);
}

bool KyShpShapeRow::Load() {
  if (IsHeld()) return true;
  SHPHandle* phShp = HandleRef();
  // The handle member is null while the access is closed. shapelib numbers entities with int, so a
  // larger id has no record.
  if (!phShp || !*phShp || nId_ > static_cast<std::uint32_t>(INT_MAX)) return false;
  const unsigned char* rec = nullptr;
  std::uint32_t size = 0;
  if (!KyShpRecordReader::ReadRecord(*phShp, static_cast<int>(nId_), &rec, &size)) return false;
  unsigned char* block = KyShpRecordReader::ParseShape(rec, size, static_cast<int>(nId_), kBlockReserve);
  if (!block) return false;
  // Checked once here, so the part readers need not check the starts again. A failure leaves the
  // record unloaded.
  if (!HasValidLayout(*KyShpRecordReader::ShapeOf(block, kBlockReserve), nShapeType_)) {
    std::free(block);
    return false;
  }
  Hold(block);
  return true;
}

void KyShpShapeRow::Unload() {
  if (!bEdited_) FreeShape();
}

void KyShpShapeRow::Move(double dx, double dy) {
  SHPObject* s = Shape();
  if (!s) return;
  for (int i = 0; i < s->nVertices; ++i) {
    s->padfX[i] += dx;
    s->padfY[i] += dy;
  }
}

void KyShpShapeRow::UpdateExtent() {
  SHPObject* s = Shape();
  if (!s || s->nVertices <= 0) {
    SetEmptyBox(box_);
    return;
  }
  SHPComputeExtents(s);  // a block always holds Z and M
  box_ = KyFloatBox{static_cast<float>(s->dfXMin), static_cast<float>(s->dfYMin), static_cast<float>(s->dfXMax),
                    static_cast<float>(s->dfYMax)};
}

int KyShpShapeRow::GetPartCount() const {
  const SHPObject* s = Shape();
  if (!s) return 0;
  if (nShapeType_ == kKyContentPoint || nShapeType_ == kKyContentMultiPoint) return s->nVertices > 0 ? 1 : 0;
  return s->nParts;
}

int KyShpShapeRow::GetVertexCount() const {
  const SHPObject* s = Shape();
  return s ? s->nVertices : 0;
}

int KyShpShapeRow::PartStart(int part) const {
  int start = 0, end = 0;
  PartRange(*Shape(), nShapeType_, part, &start, &end);
  return start;
}

int KyShpShapeRow::GetVertexCountFromPart(int part) const {
  const SHPObject* s = Shape();
  int start = 0, end = 0;
  return s && PartRange(*s, nShapeType_, part, &start, &end) ? end - start : 0;
}

void KyShpShapeRow::GetVertex(int i, KyPoint2D* out) const {
  const SHPObject* s = Shape();
  if (!s || i < 0 || i >= s->nVertices) return;
  out->x = s->padfX[i];
  out->y = s->padfY[i];
}

void KyShpShapeRow::GetVertexFromPart(int part, int i, KyPoint2D* out) const {
  // Called once per vertex by every drawer: kept free of further calls.
  const SHPObject* s = Shape();
  int start = 0, end = 0;
  if (!s || i < 0 || !PartRange(*s, nShapeType_, part, &start, &end) || i >= end - start) return;
  out->x = s->padfX[start + i];
  out->y = s->padfY[start + i];
}

bool KyShpShapeRow::IsHolePart(int part) const {
  const SHPObject* s = Shape();
  return s && s->panPartType && part >= 0 && part < s->nParts && s->panPartType[part] == SHPP_INNERRING;
}

// Builds the shape anew, with the removed vertices from position at replaced by count points, and
// a part added (partDelta 1) or dropped (-1) at index. With starts 0, 5 and 9 vertices, inserting
// 4 points as part 1 has at 5 and shift 4, giving starts 0, 5, 9 and 13 vertices. Deleting part 0
// instead has at 0, removed 5 and shift -5, so the one start left is 5 - 5 = 0. The caller must
// have checked index and at, and the shape must be held.
void KyShpShapeRow::Reshape(int index, int partDelta, int at, int removed, const KyPoint2D* points, int count) {
  const SHPObject* old = Shape();
  const int parts = old->nParts + partDelta;
  const int vertices = old->nVertices - removed + count;
  unsigned char* block = KyShpRecordReader::AllocateShape(kBlockReserve, old->nSHPType, old->nShapeId, parts, vertices);
  // Out of memory, the old shape stays whole; DeleteAllParts relies on this to notice.
  if (!block) return;
  SHPObject* s = KyShpRecordReader::ShapeOf(block, kBlockReserve);
  CopyExtents(*old, s);
  const int shift = count - removed;
  for (int k = 0, j = 0; k < parts; ++k) {
    if (partDelta > 0 && k == index) {
      s->panPartStart[k] = at;
      s->panPartType[k] = SHPP_RING;
      continue;
    }
    if (partDelta < 0 && j == index) ++j;
    // An inserted part pushes the part that was at its index.
    const bool after = j > index || (partDelta > 0 && j == index);
    s->panPartStart[k] = old->panPartStart[j] + (after ? shift : 0);
    s->panPartType[k] = old->panPartType ? old->panPartType[j] : SHPP_RING;
    ++j;
  }
  const int tail = old->nVertices - at - removed;
  const double* from[] = {old->padfX, old->padfY, old->padfZ, old->padfM};
  double* to[] = {s->padfX, s->padfY, s->padfZ, s->padfM};
  // With no vertices left the new arrays are null. Z and M of inserted vertices stay the zeros
  // AllocateShape put there.
  for (int a = 0; a < 4 && vertices > 0; ++a) {
    CopyDoubles(to[a], from[a], at);
    if (from[a]) CopyDoubles(to[a] + at + count, from[a] + at + removed, tail);
  }
  for (int k = 0; k < count; ++k) {
    s->padfX[at + k] = points[k].x;
    s->padfY[at + k] = points[k].y;
  }
  // Comes last, because it frees the block that old points into.
  Hold(block);
}

void KyShpShapeRow::SplicePart(int index, const std::vector<KyPoint2D>& points) {
  std::vector<KyPoint2D> ring(points);
  // The ring is closed on a copy of the caller's points: three corners A, B, C are stored as A, B,
  // C, A.
  if (nShapeType_ == kKyContentPolygon && ring.size() >= 2 && !SamePoint(ring.front(), ring.back()))
    ring.push_back(ring.front());
  const SHPObject* s = Shape();
  // A new part goes before the part now at index or, past the last part, after the last vertex.
  const int at = index < s->nParts ? s->panPartStart[index] : s->nVertices;
  Reshape(index, 1, at, 0, ring.data(), static_cast<int>(ring.size()));
}

void KyShpShapeRow::AddPart(const std::vector<KyPoint2D>& points) {
  if (const SHPObject* s = Shape()) SplicePart(s->nParts, points);
}

void KyShpShapeRow::InsertPart(int index, const std::vector<KyPoint2D>& points) {
  const SHPObject* s = Shape();
  if (s && index >= 0 && index <= s->nParts) SplicePart(index, points);
}

void KyShpShapeRow::DeletePart(int part) {
  const SHPObject* s = Shape();
  if (!s || part < 0 || part >= s->nParts) return;
  Reshape(part, -1, s->panPartStart[part], GetVertexCountFromPart(part), nullptr, 0);
}

void KyShpShapeRow::DeleteAllParts() {
  // For point kinds GetPartCount goes by the vertices, not by the part table DeletePart works on.
  if (nShapeType_ != kKyContentPolyline && nShapeType_ != kKyContentPolygon) return;
  while (GetPartCount() > 0) {
    const int before = GetPartCount();
    // Going from the last part down, the other starts need no shift and no tail is copied.
    DeletePart(before - 1);
    if (GetPartCount() == before) return;  // memory ran out
  }
}

bool KyShpShapeRow::IsVertexOf(int part, int i) const { return Shape() && i >= 0 && i < GetVertexCountFromPart(part); }

void KyShpShapeRow::SetVertexFromPart(int part, int i, const KyPoint2D& point) {
  if (!IsVertexOf(part, i)) return;
  SHPObject* s = Shape();
  const int k = PartStart(part) + i;
  s->padfX[k] = point.x;
  s->padfY[k] = point.y;
}

void KyShpShapeRow::MoveVertexFromPart(int part, int i, double dx, double dy) {
  if (!IsVertexOf(part, i)) return;
  SHPObject* s = Shape();
  const int k = PartStart(part) + i;
  s->padfX[k] += dx;
  s->padfY[k] += dy;
}

bool KyShpShapeRow::DeleteVertexFromPart(int part, int i) {
  if (!IsVertexOf(part, i)) return false;
  Reshape(part, 0, PartStart(part) + i, 1, nullptr, 0);
  return true;
}

void KyShpShapeRow::InsertVertexFromPart(int part, int i, const KyPoint2D& point) {
  if (!IsVertexOf(part, i)) return;
  // The new vertex goes after vertex i: with i = 1 in a part starting at 5 it lands at 7. An empty
  // part has no vertex to insert after and is left alone.
  Reshape(part, 0, PartStart(part) + i + 1, 0, &point, 1);
}
