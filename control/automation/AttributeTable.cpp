// AttributeTable.
#include "control/automation/AttributeTable.h"

#include "control/automation/AttributeRow.h"
#include "control/automation/FieldSet.h"
#include "control/automation/KyAutomation.h"
#include "core/data/KyAttributeTable.h"
#include "core/types/KyAttributeRowStore.h"
#include "platform/com/ComPtr.h"

HRESULT AttributeTable::get_FieldSet(IFieldSet** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (!data_.GetTable()) return CO_E_OBJNOTCONNECTED;
  return KyHandOut<FieldSet>(pVal, [&](FieldSet& f) { f.Attach(data_); });
}

HRESULT AttributeTable::GetRow(LONG FID, IAttributeRow** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (!data_.GetTable()) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&]() -> HRESULT {
    // Holds the new row while it is loaded: an early return releases it, and Detach passes the
    // reference on to the caller.
    CComPtr<IAttributeRow> row;
    HRESULT hr =
        KyHandOut<AttributeRow>(&row, [&](AttributeRow& r) { r.Attach(data_, static_cast<std::uint32_t>(FID)); });
    if (FAILED(hr)) return hr;
    // The sign is tested on the LONG, before any load, because the cast above turns -1 into
    // 4294967295. A missing record gives S_OK with *pVal still null.
    if (FID < 0 || !KyGetImplementation<AttributeRow>(row.Get())->LoadRow()) return S_OK;  // no such record
    *pVal = row.Detach();
    return S_OK;
  });
}

// A table without a row store counts as 0 records with S_OK; only a missing table gives
// CO_E_OBJNOTCONNECTED.
HRESULT AttributeTable::get_RowCount(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = 0;
  KyAttributeTable* table = data_.GetTable();
  if (!table) return CO_E_OBJNOTCONNECTED;
  const KyAttributeRowStore* store = table->GetRowStore();
  *pVal = store ? static_cast<LONG>(store->GetRecordCount()) : 0;
  return S_OK;
}
