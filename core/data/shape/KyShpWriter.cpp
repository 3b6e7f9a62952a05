/*
 * Turns feature records into shapelib objects and appends them to a shapefile staged under
 * temporary names. The constructor registers both files and opens the handle, WriteShape flattens
 * each record into coordinate and part-start arrays, and Close moves the finished pair into place.
 * An open handle implies that pFiles_ is set, and Close relies on that.
 */
#include "core/data/shape/KyShpWriter.h"

#include <vector>

#include "core/data/shape/KyShpFileHooks.h"
#include "core/util/KyPathUtil.h"

namespace {

int ShapelibTypeOf(std::uint32_t contentKind) {
  switch (contentKind) {
    case kKyContentPoint:
      return SHPT_POINT;
    case kKyContentPolyline:
      return SHPT_ARC;
    case kKyContentPolygon:
      return SHPT_POLYGON;
    case kKyContentMultiPoint:
      return SHPT_MULTIPOINT;
    default:
      return SHPT_NULL;
  }
}

}  // namespace

KyShpWriter::KyShpWriter(const std::string& path, std::uint32_t contentKind) {
  const int type = ShapelibTypeOf(contentKind);
  if (type == SHPT_NULL) return;
  // Both extensions must be added before AnyTargetExists, which looks only at registered ones. If
  // creation fails, this local object removes any staged file on return.
  auto files = std::make_unique<KyStagedFiles>(GetPathWithoutExtension(path));
  files->Add(".shp");
  files->Add(".shx");
  if (files->AnyTargetExists()) return;
  hShp_ = SHPCreateLL((files->GetTempBase() + ".shp").c_str(), type, KyShpFileHooks::Get());
  if (hShp_) pFiles_ = std::move(files);
}

KyShpWriter::~KyShpWriter() {
  // The handle closes in the destructor's body, before the members are destroyed, so shapelib has
  // finished writing when the staged files are unlinked.
  if (hShp_) SHPClose(hShp_);
  // pFiles_ removes whatever was not moved into place.
}

bool KyShpWriter::WriteShape(const KyShapeRow& record) {
  if (!hShp_) return false;
  int records = 0, type = 0;
  double minBound[4], maxBound[4];
  SHPGetInfo(hShp_, &records, &type, minBound, maxBound);

  std::vector<double> x, y;
  std::vector<int> starts;
  KyPoint2D v{0, 0};
  switch (type) {
    case SHPT_POINT:
      if (record.GetVertexCount() > 0) {
        record.GetVertex(0, &v);
        x.push_back(v.x);
        y.push_back(v.y);
        starts.push_back(0);
      }
      break;
    case SHPT_MULTIPOINT:
      for (int i = 0, n = record.GetVertexCount(); i < n; ++i) {
        record.GetVertex(i, &v);
        x.push_back(v.x);
        y.push_back(v.y);
      }
      if (!x.empty()) starts.push_back(0);
      break;
    case SHPT_ARC:
    case SHPT_POLYGON:
      for (int p = 0, parts = record.GetPartCount(); p < parts; ++p) {
        const int n = record.GetVertexCountFromPart(p);
        // Skipping empty parts keeps the part starts strictly increasing.
        if (n <= 0) continue;
        // The start is the count of points so far, closing points included: two open rings of four
        // points start at 0 and 5.
        starts.push_back(static_cast<int>(x.size()));
        KyPoint2D first{0, 0};
        for (int i = 0; i < n; ++i) {
          record.GetVertexFromPart(p, i, &v);
          if (i == 0) first = v;
          x.push_back(v.x);
          y.push_back(v.y);
        }
        // Engine rings may be open; the format's rings are closed.
        if (type == SHPT_POLYGON && (v.x != first.x || v.y != first.y)) {
          x.push_back(first.x);
          y.push_back(first.y);
        }
      }
      break;
    default:
      return false;
  }

  SHPObject* shape =
      x.empty() ? SHPCreateObject(SHPT_NULL, records, 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr)
                : SHPCreateObject(type, records, static_cast<int>(starts.size()), starts.data(), nullptr,
                                  static_cast<int>(x.size()), x.data(), y.data(), nullptr, nullptr);
  if (!shape) return false;
  // The orientation comes from how the rings nest, so the record's own hole marks are not
  // consulted.
  if (type == SHPT_POLYGON && !x.empty()) SHPRewindObject(hShp_, shape);
  // Entity -1 appends the shape as a new record.
  const bool written = SHPWriteObject(hShp_, -1, shape) >= 0;
  SHPDestroyObject(shape);
  return written;
}

bool KyShpWriter::Close() {
  if (!hShp_) return false;
  // Closing writes the headers, so it must come before write failures are asked for.
  SHPClose(hShp_);
  hShp_ = nullptr;
  // Every file whole on the disk, or none moves into place.
  const bool failed = KyShpFileHooks::TakeWriteFailure(pFiles_->GetTempBase() + ".shp") | KyShpFileHooks::TakeWriteFailure(pFiles_->GetTempBase() + ".shx");
  // The plain | above runs both calls, so the second file's failure is taken even when the first
  // has one.
  if (failed) {
    pFiles_->Discard();
    return false;
  }
  return pFiles_->Commit();
}
