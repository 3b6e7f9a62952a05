// The attribute source of a vector access: its field set, its record count,
// and rows loaded one at a time on demand into a row store.
#pragma once

#include <cstdint>

#include "core/data/KyDataSource.h"

class KyAttributeRowStore;

class KyAttributeTable : public KyDataSource {
 public:
  ~KyAttributeTable() override;

  // An attribute table connects by opening.
  bool Connect(const bool* cancel) final { return Open(cancel); }
  // Opens the table: builds the field set and an empty row store that knows
  // the record count. False when the table cannot be read.
  virtual bool Open(const bool* cancel) = 0;
  // Makes sure the row of record fid is in the row store; true when it is
  // there afterwards.
  virtual bool LoadRow(std::uint32_t fid) = 0;

  // Null until Open made it.
  KyAttributeRowStore* GetRowStore() { return pRowStore_; }
  // Hands a row back: it is deleted unless marked edited.
  void ReleaseRow(std::uint32_t fid);

 protected:
  using KyDataSource::KyDataSource;

  KyAttributeRowStore* pRowStore_ = nullptr;  // owned, with its rows and field set
};
