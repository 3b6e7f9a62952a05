// AttributeRow.
#include "control/automation/AttributeRow.h"

#include "control/automation/KyAutomation.h"
#include "core/data/KyAttributeTable.h"
#include "core/types/KyAttributeRowStore.h"

// pRow_ is replaced only at the last step, so a failed reload leaves the values of an earlier load
// readable.
bool AttributeRow::LoadRow() {
  KyAttributeTable* table = data_.GetTable();
  if (!table || !table->GetRowStore()) return false;
  data_.Settle();  // a draw loads and releases rows of the same store
  if (!table->LoadRow(nFid_)) return false;
  const KyAttributeRow* row = table->GetRowStore()->FindRow(nFid_);
  if (!row) return false;
  pRow_.reset(row->Clone());
  return true;
}

// A missing row is no error here: S_OK comes with the fallback value, so callers learn of a failed
// load from Load, not from the getters.
HRESULT AttributeRow::GetValueAsString(LONG Index, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  return KyTextOut(pRow_ ? pRow_->GetValueAsString(Index) : std::string(), pVal);
}

HRESULT AttributeRow::GetValueAsInteger(LONG Index, LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = pRow_ ? pRow_->GetValueAsInteger(Index) : 0;
  return S_OK;
}

HRESULT AttributeRow::GetValueAsFloat(LONG Index, DOUBLE* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = pRow_ ? pRow_->GetValueAsFloat(Index) : 0.0;
  return S_OK;
}

HRESULT AttributeRow::Load(VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = VARIANT_FALSE;
  // A record that cannot be loaded is reported as VARIANT_FALSE with S_OK.
  return KyGuard([&] {
    *pVal = KyBoolOut(LoadRow());
    return S_OK;
  });
}

HRESULT AttributeRow::Unload() {
  // The copy goes first, so the values are dropped even when the layer's table is no longer there.
  pRow_.reset();
  KyAttributeTable* table = data_.GetTable();
  if (!table) return S_OK;
  data_.Settle();
  // The release goes by feature id and does not ask whether this object held a copy.
  table->ReleaseRow(nFid_);
  return S_OK;
}
