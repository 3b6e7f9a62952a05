// ValueListCollection.
#include "control/automation/ValueListCollection.h"

#include "control/automation/KyAutomation.h"
#include "control/automation/ValueList.h"

HRESULT ValueListCollection::AddValueList(IValueList* Values) {
  return KyGuard([&] {
    // GetValues is copied into the collection, so later edits of Values don't reach it. A skipped
    // argument still returns S_OK; only an unchanged get_Count shows it.
    if (const ValueList* list = KyGetImplementation<ValueList>(Values)) vecLists_.push_back(list->GetValues());
    return S_OK;
  });
}

HRESULT ValueListCollection::get_Count(LONG* pVal) { return KyOut(pVal, vecLists_.size()); }

HRESULT ValueListCollection::Clear() {
  vecLists_.clear();
  return S_OK;
}

HRESULT ValueListCollection::GetValueList(LONG Index, IValueList** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (Index < 0 || static_cast<std::size_t>(Index) >= vecLists_.size()) return S_OK;
  // SetValues takes its vector by value, so the new object gets its own copy and edits to it leave
  // vecLists_ alone.
  return KyHandOut<ValueList>(pVal,
                              [&](ValueList& list) { list.SetValues(vecLists_[static_cast<std::size_t>(Index)]); });
}
