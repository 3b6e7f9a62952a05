// Label expressions as a host passes them, with the row values they are
// filled from: the input is the expression, a NUL, then the values
// separated by NULs, against a table of the fields A, B, C and F0 to F11.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/data/KyAttributeTable.h"
#include "core/data/KyShapeMapAccess.h"
#include "core/types/KyAttributeRow.h"
#include "core/types/KyAttributeRowStore.h"
#include "core/types/KyFieldSet.h"
#include "engine/labels/KyLabel.h"
#include "engine/labels/KyLabelRectList.h"
#include "engine/layers/KyShapeMapLayer.h"

namespace {

class FieldsOnlyTable : public KyAttributeTable {
 public:
  FieldsOnlyTable() : KyAttributeTable(kKyAccessAttributeTable, "fuzz", nullptr) {}
  bool Open(const bool*) override {
    auto* fields = new KyFieldSet();
    for (const char* name : {"A", "B", "C"}) fields->AddField(std::make_unique<KyFieldDef>(kKyFieldString, name, 10, 0));
    for (int i = 0; i < 12; ++i)
      fields->AddField(std::make_unique<KyFieldDef>(kKyFieldString, "F" + std::to_string(i), 10, 0));
    pRowStore_ = new KyAttributeRowStore(fields, 0);
    return true;
  }
  bool LoadRow(std::uint32_t) override { return false; }
};

class FieldsOnlyAccess : public KyShapeMapAccess {
 public:
  FieldsOnlyAccess() : KyShapeMapAccess(kKyAccessVector, "fuzz", nullptr) {
    pAttributeTable_ = new FieldsOnlyTable();
    pAttributeTable_->Open(nullptr);
  }
  bool Connect(const bool*) override { return true; }
  int Query(const KyFloatBox*, const KyViewTransform*, bool, const bool*) override { return 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static KyShapeMapLayer layer("fuzz", new FieldsOnlyAccess());
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      parts.emplace_back();
    else
      parts.back() += static_cast<char>(data[i]);
  }
  KyLabelRectList rects;
  KyLabel label(&layer, parts[0], &rects);
  if (!label.IsExpressionValid()) return 0;
  if (label.GetExpressionString() != parts[0]) std::abort();
  for (std::int32_t column : label.GetFieldIndexes())
    if (column < 0 || column >= 15) std::abort();
  KyAttributeRow row(0);
  for (std::size_t i = 1; i < parts.size(); ++i) row.AddValue(parts[i]);
  const std::string text = label.BuildText(row);
  // Without braces the expression is its own text, whatever the values.
  if (parts[0].find('{') == std::string::npos && text != parts[0]) std::abort();
  return 0;
}
