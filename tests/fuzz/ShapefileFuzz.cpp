// A shapefile as a layer opens it: the input is three parts (.shp, .shx,
// .dbf; see kyfuzz::SplitParts). Connects, loads every record's shape and
// walks its vertices, and reads the attribute row of each record.
#include <cstdint>

#include "core/data/KyShapeRow.h"
#include "core/data/shape/KyShpFileMapAccess.h"
#include "core/types/KyAttributeRow.h"
#include "core/types/KyAttributeRowStore.h"
#include "tests/fuzz/support/KyFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = kyfuzz::SplitParts(data, size, 3);
  const std::string shp = kyfuzz::WriteTempFile("layer.shp", parts[0]);
  kyfuzz::WriteTempFile("layer.shx", parts[1]);
  kyfuzz::WriteTempFile("layer.dbf", parts[2]);

  KyShpFileMapAccess access(shp, nullptr);
  access.Connect(nullptr);
  KyObjectSet* set = access.GetObjectSet();
  if (!set) return 0;
  KyAttributeTable* table = access.GetAttributeTable();
  double sum = 0;
  KyObjectSet::Iterator it;
  set->First(it);
  while (KyMapItem* item = set->Next(it)) {
    auto* row = static_cast<KyShapeRow*>(item);
    if (row->Load()) {
      for (int part = 0; part < row->GetPartCount(); ++part) {
        const int n = row->GetVertexCountFromPart(part);
        for (int i = 0; i < n; ++i) {
          KyPoint2D p;
          row->GetVertexFromPart(part, i, &p);
          sum += p.x + p.y;
        }
      }
      KyPoint2D anchor;
      row->GetAnchorPoint(&anchor);
      row->Unload();
    }
    if (table && table->LoadRow(row->GetId())) {
      const KyAttributeRow* values = table->GetRowStore()->FindRow(row->GetId());
      for (std::int32_t c = 0; values && c < values->GetValueCount(); ++c) sum += values->GetValueAsFloat(c);
    }
  }
  volatile double sink = sum;
  (void)sink;
  return 0;
}
