/*
 * Deletes the row store with the table; releasing a row before Open does nothing.
 */
#include "core/data/KyAttributeTable.h"

#include "core/types/KyAttributeRowStore.h"

KyAttributeTable::~KyAttributeTable() { delete pRowStore_; }

void KyAttributeTable::ReleaseRow(std::uint32_t fid) {
  if (pRowStore_) pRowStore_->ReleaseRow(fid);
}
