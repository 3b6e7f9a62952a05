// FieldSet: the columns of a shape layer's attribute table (index = column
// number from 0 in the source's order). Borrowing, found again at every
// call. A column index outside the set gives 0, -1 or the empty name.
#pragma once

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "control/automation/KyLayerData.h"
#include "platform/com/ComObject.h"

class KyFieldDef;
class KyFieldSet;

class FieldSet : public CComObjectRoot, public KyDispatchImpl<IFieldSet>, public KyImplementationOf<FieldSet> {
 public:
  using Interfaces = KyInterfaceList<IFieldSet, IDispatch, IKyImplementation>;

  void Attach(const KyLayerData& data) { data_ = data; }

  HRESULT get_FieldCount(LONG* pVal) override;
  // KyFieldTypeEnum; KyString for an index outside the set.
  HRESULT GetFieldType(LONG FieldIndex, KyFieldTypeEnum* pVal) override;
  HRESULT GetFieldName(LONG FieldIndex, BSTR* pVal) override;
  // Byte for byte, case-sensitive; -1 when no column has the name.
  HRESULT GetFieldIndex(BSTR FieldName, LONG* pVal) override;
  // -1 when the source has none (or outside the set).
  HRESULT GetFieldWidth(LONG FieldIndex, LONG* pVal) override;
  HRESULT GetFieldDecimal(LONG FieldIndex, LONG* pVal) override;

 private:
  KyFieldSet* Find() const;
  template <class T, class Reader>
  HRESULT Read(LONG index, T* pVal, T none, Reader read) const;

  KyLayerData data_;
};
