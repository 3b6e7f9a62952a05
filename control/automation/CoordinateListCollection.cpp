// CoordinateListCollection.
#include "control/automation/CoordinateListCollection.h"

#include "control/automation/CoordinateList.h"
#include "control/automation/KyAutomation.h"

HRESULT CoordinateListCollection::get_Count(LONG* pVal) { return KyOut(pVal, vecLists_.size()); }

HRESULT CoordinateListCollection::Add(ICoordinateList* CoordList) {
  return KyGuard([&] {
    // AddList takes its vector by value, so the points are copied here and later changes to the
    // client's list do not show.
    if (const CoordinateList* list = KyGetImplementation<CoordinateList>(CoordList)) AddList(list->GetPoints());
    return S_OK;
  });
}

HRESULT CoordinateListCollection::Clear() {
  vecLists_.clear();
  return S_OK;
}

HRESULT CoordinateListCollection::Get(LONG Index, ICoordinateList** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  // This test comes before KyHandOut so that no object is made and pVal stays null, whereas
  // CoordinateList::Get always hands one out.
  if (Index < 0 || static_cast<std::size_t>(Index) >= vecLists_.size()) return S_OK;
  return KyHandOut<CoordinateList>(
      pVal, [&](CoordinateList& list) { list.SetPoints(vecLists_[static_cast<std::size_t>(Index)]); });
}
