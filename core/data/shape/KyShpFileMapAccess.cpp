#include "core/data/shape/KyShpFileMapAccess.h"

#include <cstring>
#include <memory>

#include "core/data/shape/KyDbfAttributeTable.h"
#include "core/data/shape/KyShpFileHooks.h"
#include "core/data/shape/KyShpPointRow.h"
#include "core/data/shape/KyShpRecordReader.h"
#include "core/data/shape/KyShpShapeRow.h"
#include "core/data/shape/SHPReadBounds.h"
#include "core/util/KyPathUtil.h"

namespace {

// The content kind of a shapefile type; false for multipatch, null and
// unknown types.
bool ContentKindOf(int shpType, std::uint32_t* kind) {
  switch (shpType) {
    case SHPT_POINT:
    case SHPT_POINTZ:
    case SHPT_POINTM:
      *kind = kKyContentPoint;
      return true;
    case SHPT_ARC:
    case SHPT_ARCZ:
    case SHPT_ARCM:
      *kind = kKyContentPolyline;
      return true;
    case SHPT_POLYGON:
    case SHPT_POLYGONZ:
    case SHPT_POLYGONM:
      *kind = kKyContentPolygon;
      return true;
    case SHPT_MULTIPOINT:
    case SHPT_MULTIPOINTZ:
    case SHPT_MULTIPOINTM:
      *kind = kKyContentMultiPoint;
      return true;
    default:
      return false;
  }
}

// The .shp starts with the file code 9994, big-endian.
bool HasShapefileCode(SHPHandle hShp) {
  static const unsigned char kCode[4] = {0x00, 0x00, 0x27, 0x0A};
  unsigned char head[4];
  if (hShp->sHooks.FSeek(hShp->fpSHP, 0, SEEK_SET) != 0 || hShp->sHooks.FRead(head, 4, 1, hShp->fpSHP) != 1)
    return false;
  return std::memcmp(head, kCode, 4) == 0;
}

}  // namespace

KyShpFileMapAccess::KyShpFileMapAccess(const std::string& connection, HWND owner)
    : KyShapeMapAccess(kKyAccessVector, connection, owner) {}

KyShpFileMapAccess::~KyShpFileMapAccess() {
  // No record may outlive the handle or the originals it reads.
  delete pObjectSet_;
  pObjectSet_ = nullptr;
  Close();
}

bool KyShpFileMapAccess::Connect(const bool* cancel) {
  const std::string ext = GetFileExtension(strConnection_);
  if (ext != ".shp" && ext != ".SHP") return false;
  if (!FileExists(strConnection_)) return false;
  Close();
  hShp_ = SHPOpenLL(strConnection_.c_str(), "rb", KyShpFileHooks::Get());
  if (!hShp_) return false;
  // shapelib reads the header without looking at its file code: a .shp of
  // other bytes beside a good index would connect with junk records.
  if (!HasShapefileCode(hShp_)) {
    Close();
    return false;
  }

  int records = 0, shpType = 0;
  double minBound[4], maxBound[4];
  SHPGetInfo(hShp_, &records, &shpType, minBound, maxBound);
  // A file without records carries the bounds 0, 0, 0, 0: it has no extent,
  // and must not pull the map's full extent to the origin.
  const KyFloatBox box = records > 0 ? KyFloatBox{static_cast<float>(minBound[0]), static_cast<float>(minBound[1]),
                                                  static_cast<float>(maxBound[0]), static_cast<float>(maxBound[1])}
                                     : MakeEmptyBox();
  delete pObjectSet_;
  pObjectSet_ = nullptr;
  originals_.Clear();
  std::uint32_t kind;
  if (!ContentKindOf(shpType, &kind)) return false;
  pObjectSet_ = new KyObjectSet(kind, box);

  // A damaged file still shows the records before the damage.
  LoadRecords();
  // Point records hold all they need: the file's index and read-ahead need
  // not stay in memory.
  if (kind == kKyContentPoint) Close();

  auto table = std::make_unique<KyDbfAttributeTable>(GetPathWithoutExtension(strConnection_) + ".dbf", hOwnerWnd_);
  if (!table->Open(cancel)) return false;
  delete pAttributeTable_;
  pAttributeTable_ = table.release();
  return true;
}

int KyShpFileMapAccess::Query(const KyFloatBox* box, const KyViewTransform* view, bool withAttributes,
                              const bool* cancel) {
  return KyMapAccess::Query(box, view, withAttributes, cancel);
}

bool KyShpFileMapAccess::Close() {
  if (!hShp_) return false;
  SHPClose(hShp_);
  hShp_ = nullptr;
  return true;
}

bool KyShpFileMapAccess::LoadRecords() {
  if (!hShp_ || !pObjectSet_) return false;
  int records = 0;
  int shpType = 0;
  double minBound[4], maxBound[4];
  SHPGetInfo(hShp_, &records, &shpType, minBound, maxBound);
  const std::int32_t kind = static_cast<std::int32_t>(pObjectSet_->GetContentKind());
  // The records live in the set's blocks, which lead point records to the originals.
  if (kind == kKyContentPoint) pObjectSet_->GetRecordBlocks().SetContext(&originals_);
  if (records > 0) pObjectSet_->Reserve(static_cast<std::uint32_t>(records));
  for (int i = static_cast<int>(pObjectSet_->GetCount()); i < records; ++i) {
    const auto id = static_cast<std::uint32_t>(i);
    // A record refused for a present id is not filed.
    if (kind == kKyContentPoint) {
      const unsigned char* rec = nullptr;
      std::uint32_t size = 0;
      if (!KyShpRecordReader::ReadRecord(hShp_, i, &rec, &size)) return false;
      KyShpPointRow::File(*pObjectSet_, id, rec, size);
      continue;
    }
    double b[4];
    if (!SHPReadBounds(hShp_, i, b)) return false;
    const KyFloatBox box{static_cast<float>(b[0]), static_cast<float>(b[1]), static_cast<float>(b[2]),
                         static_cast<float>(b[3])};
    pObjectSet_->Emplace<KyShpShapeRow>(false, id, kind, &hShp_, box);
  }
  return true;
}
