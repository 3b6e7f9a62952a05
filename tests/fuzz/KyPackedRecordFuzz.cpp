// The packed vector record and the packed attribute row decoded from any
// bytes. The first byte chooses: 0 to 3 a record of a point, polyline,
// polygon or multipoint (the rest is its body); 4 a row (the next byte is
// the descriptor count, then the descriptors, then the row's bytes). Every
// vertex and value the decoders accept is read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/data/packed/KyPackedAttributeRow.h"
#include "core/data/packed/KyPackedShapeRow.h"
#include "core/data/packed/KyPackedVectorRecord.h"
#include "core/types/KyAttributeRow.h"
#include "core/types/KyFieldSet.h"
#include "core/types/KyObjectSet.h"

namespace {

// A record over a copy of the fuzzer's bytes, sized exactly, so that any
// read past them is caught.
class FuzzShapeRow : public KyPackedShapeRow {
 public:
  FuzzShapeRow(std::int32_t type, const std::uint8_t* data, std::size_t size)
      : KyPackedShapeRow(0, type, MakeEmptyBox()), body_(data, data + size) {
    pBody_ = body_.empty() ? nullptr : body_.data();
  }
  bool Load() override { return BuildParts(body_.size()); }
  void Unload() override { FreeParts(); }
  bool IsLoaded() const override { return HasParts(); }

 private:
  std::vector<unsigned char> body_;
};

void DecodeRecord(std::int32_t type, const std::uint8_t* data, std::size_t size) {
  KyFloatBox box;
  KyPackedVectorRecord::ReadBox(type, data, size, &box);
  FuzzShapeRow row(type, data, size);
  if (!row.Load()) return;
  double sum = 0;
  KyPoint2D v;
  for (int p = 0; p < row.GetPartCount(); ++p)
    for (int i = 0; i < row.GetVertexCountFromPart(p); ++i) {
      row.GetVertexFromPart(p, i, &v);
      sum += v.x;
    }
  for (int i = 0; i < row.GetVertexCount(); ++i) row.GetVertex(i, &v);
  (void)sum;
}

void DecodeRow(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return;
  const unsigned count = data[0];
  std::size_t at = 1;
  KyPackedAttributeRow layout;
  KyFieldSet fields;
  for (unsigned i = 0; i < count; ++i) {
    std::size_t used = 0;
    if (!layout.ReadDescriptor(data + at, size - at, &fields, &used)) return;
    at += used;
  }
  std::vector<unsigned char> row(data + at, data + size);
  KyAttributeRow values(0);
  layout.ParseValues(row.data(), row.size(), &values);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const std::int32_t kTypes[] = {kKyContentPoint, kKyContentPolyline, kKyContentPolygon, kKyContentMultiPoint};
  const unsigned choice = data[0] % 5;
  if (choice < 4)
    DecodeRecord(kTypes[choice], data + 1, size - 1);
  else
    DecodeRow(data + 1, size - 1);
  return 0;
}
