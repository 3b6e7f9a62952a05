// FieldSet.
#include "control/automation/FieldSet.h"

#include "control/automation/KyAutomation.h"
#include "core/data/KyAttributeTable.h"
#include "core/types/KyAttributeRowStore.h"
#include "core/types/KyFieldSet.h"

// Walks from the layer data over the table and its row store to the columns; a null at any step
// ends as null, which callers report as CO_E_OBJNOTCONNECTED.
KyFieldSet* FieldSet::Find() const {
  KyAttributeTable* table = data_.GetTable();
  KyAttributeRowStore* store = table ? table->GetRowStore() : nullptr;
  return store ? store->GetFieldSet() : nullptr;
}

// Writes none before looking anything up, so it stays in place both when the set is gone and when
// GetField finds no column. Only the first case is an error; a bad index still returns S_OK.
template <class T, class Reader>
HRESULT FieldSet::Read(LONG index, T* pVal, T none, Reader read) const {
  if (!pVal) return E_POINTER;
  *pVal = none;
  const KyFieldSet* fields = Find();
  if (!fields) return CO_E_OBJNOTCONNECTED;
  if (const KyFieldDef* field = fields->GetField(index)) *pVal = read(*field);
  return S_OK;
}

HRESULT FieldSet::get_FieldCount(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = 0;
  const KyFieldSet* fields = Find();
  if (!fields) return CO_E_OBJNOTCONNECTED;
  *pVal = fields->GetFieldCount();
  return S_OK;
}

// The engine's type number is cast unchanged, so both enumerations must use the same values.
HRESULT FieldSet::GetFieldType(LONG FieldIndex, KyFieldTypeEnum* pVal) {
  return Read(FieldIndex, pVal, KyString,
              [](const KyFieldDef& f) { return static_cast<KyFieldTypeEnum>(f.GetType()); });
}

HRESULT FieldSet::GetFieldName(LONG FieldIndex, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  const KyFieldSet* fields = Find();
  if (!fields) return CO_E_OBJNOTCONNECTED;
  const KyFieldDef* field = fields->GetField(FieldIndex);
  // A missing column goes out as an empty text with S_OK, unlike the null left when the set is
  // gone.
  return KyTextOut(field ? field->GetName() : std::string(), pVal);
}

HRESULT FieldSet::GetFieldIndex(BSTR FieldName, LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = -1;
  const KyFieldSet* fields = Find();
  if (!fields) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    *pVal = fields->IndexOf(KyTextIn(FieldName));
    return S_OK;
  });
}

HRESULT FieldSet::GetFieldWidth(LONG FieldIndex, LONG* pVal) {
  // LONG{-1} rather than -1, because T is deduced from pVal too and an int would conflict.
  return Read(FieldIndex, pVal, LONG{-1}, [](const KyFieldDef& f) { return static_cast<LONG>(f.GetWidth()); });
}

HRESULT FieldSet::GetFieldDecimal(LONG FieldIndex, LONG* pVal) {
  return Read(FieldIndex, pVal, LONG{-1}, [](const KyFieldDef& f) { return static_cast<LONG>(f.GetDecimals()); });
}
