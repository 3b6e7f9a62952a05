/*
 * Keeps loaded rows in a map of owning pointers, where erasing an entry destroys its row.
 */
#include "core/types/KyAttributeRowStore.h"

KyAttributeRowStore::~KyAttributeRowStore() {
  Clear();
  pFieldSet_.reset();
}

bool KyAttributeRowStore::AddRow(KyAttributeRow* row) {
  // Checked before emplace, which could otherwise wrap a refused row in a unique_ptr and destroy
  // it while the caller still owns it.
  if (!row || rows_.count(row->GetFid())) return false;
  rows_.emplace(row->GetFid(), row);
  return true;
}

bool KyAttributeRowStore::AddRow(std::unique_ptr<KyAttributeRow> row) {
  if (!AddRow(row.get())) return false;
  row.release();
  return true;
}

KyAttributeRow* KyAttributeRowStore::FindRow(std::uint32_t fid) const {
  const auto it = rows_.find(fid);
  return it == rows_.end() ? nullptr : it->second.get();
}

void KyAttributeRowStore::DeleteRow(std::uint32_t fid) { rows_.erase(fid); }

void KyAttributeRowStore::ReleaseRow(std::uint32_t fid) {
  const auto it = rows_.find(fid);
  if (it != rows_.end() && !it->second->IsEdited()) rows_.erase(it);
}
