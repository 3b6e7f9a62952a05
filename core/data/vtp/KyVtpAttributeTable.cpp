/*
 * Turns the schema bytes into a field set and a row layout once, then unpacks each delivered row
 * against that layout. Rows are refused while there is no row store, which Open creates. ClearRows
 * empties the store but keeps the layout, so the next query can file its rows at once.
 */
#include "core/data/vtp/KyVtpAttributeTable.h"

#include <memory>
#include <utility>

#include "core/types/KyAttributeRowStore.h"

namespace {

constexpr std::size_t kDescriptorsAt = 5;  // schema byte, field count, 3 bytes

}  // namespace

KyVtpAttributeTable::KyVtpAttributeTable(const std::string& connection, HWND owner, std::vector<unsigned char> schema,
                                         std::uint32_t recordCount)
    : KyAttributeTable(kKyAccessAttributeTable, connection, owner),
      schema_(std::move(schema)),
      nRecordCount_(recordCount) {}

bool KyVtpAttributeTable::Open(const bool*) {
  if (schema_.size() < kDescriptorsAt) return false;
  nSchemaByte_ = schema_[0];
  const unsigned fieldCount = schema_[1];
  auto fields = std::make_unique<KyFieldSet>();
  layout_ = KyPackedAttributeRow();
  std::size_t at = kDescriptorsAt;
  for (unsigned i = 0; i < fieldCount; ++i) {
    std::size_t used = 0;
    // Descriptors vary in length, so each reports the bytes it used to locate the next.
    if (!layout_.ReadDescriptor(schema_.data() + at, schema_.size() - at, fields.get(), &used)) return false;
    at += used;
  }
  // Gives up the storage as well; a second Open then fails the size check and leaves the row store
  // alone.
  std::vector<unsigned char>().swap(schema_);
  delete pRowStore_;
  pRowStore_ = new KyAttributeRowStore(fields.release(), nRecordCount_);
  return true;
}

bool KyVtpAttributeTable::LoadRow(std::uint32_t fid) { return pRowStore_ && pRowStore_->FindRow(fid); }

bool KyVtpAttributeTable::AddPackedRow(std::uint32_t fid, const unsigned char* data, std::size_t length) {
  if (!pRowStore_) return false;
  auto row = std::make_unique<KyAttributeRow>(fid);
  if (!layout_.ParseValues(data, length, row.get())) return false;
  pRowStore_->AddRow(std::move(row));  // a row of a present fid is destroyed
  return true;
}

void KyVtpAttributeTable::ClearRows() {
  if (pRowStore_) pRowStore_->Clear();
}
