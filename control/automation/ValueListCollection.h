// ValueListCollection: a value object holding an ordered list of value lists
// (the series values of a chart figure), each an independent copy.
#pragma once

#include <string>
#include <vector>

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "platform/com/ComObject.h"

class ValueListCollection : public CComObjectRoot,
                            public KyDispatchImpl<IValueListCollection>,
                            public KyImplementationOf<ValueListCollection> {
 public:
  using Interfaces = KyInterfaceList<IValueListCollection, IDispatch, IKyImplementation>;

  // Appends a copy of the list's values; a null list or one of another
  // implementation adds nothing.
  HRESULT AddValueList(IValueList* Values) override;
  HRESULT get_Count(LONG* pVal) override;
  HRESULT Clear() override;
  // A new ValueList holding a copy of value list Index; null (S_OK) for an
  // Index outside the collection.
  HRESULT GetValueList(LONG Index, IValueList** pVal) override;

  const std::vector<std::vector<std::string>>& GetLists() const { return vecLists_; }

 private:
  std::vector<std::vector<std::string>> vecLists_;
};
