// The field set of one attribute table and the rows loaded from it so far,
// keyed by record id. Readers load a row, read it and release it; edited
// rows survive ReleaseRow until Clear or DeleteRow. Owns its field set and
// its rows. No lock of its own.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "core/types/KyAttributeRow.h"
#include "core/types/KyFieldSet.h"

class KyAttributeRowStore {
 public:
  // Takes fieldSet; recordCount is the number of records in the source.
  KyAttributeRowStore(KyFieldSet* fieldSet, std::uint32_t recordCount)
      : pFieldSet_(fieldSet), nRecordCount_(recordCount) {}
  virtual ~KyAttributeRowStore();
  KyAttributeRowStore(const KyAttributeRowStore&) = delete;
  KyAttributeRowStore& operator=(const KyAttributeRowStore&) = delete;

  KyFieldSet* GetFieldSet() const { return pFieldSet_.get(); }
  std::uint32_t GetRecordCount() const { return nRecordCount_; }
  std::uint32_t GetRowCount() const { return static_cast<std::uint32_t>(rows_.size()); }

  // Files the row under its id unless one is loaded: then false, and the
  // caller still owns it.
  bool AddRow(KyAttributeRow* row);
  // Same for a unique_ptr: on refusal the row is destroyed.
  bool AddRow(std::unique_ptr<KyAttributeRow> row);
  // Null when not loaded.
  KyAttributeRow* FindRow(std::uint32_t fid) const;
  // Destroys the row, edited or not; nothing when absent.
  void DeleteRow(std::uint32_t fid);
  // Destroys the row unless it is edited; nothing when absent.
  void ReleaseRow(std::uint32_t fid);
  // Destroys every row, edited ones included.
  void Clear() { rows_.clear(); }

 private:
  std::unique_ptr<KyFieldSet> pFieldSet_;
  std::uint32_t nRecordCount_;  // records in the source, not rows loaded
  std::map<std::uint32_t, std::unique_ptr<KyAttributeRow>> rows_;
};
