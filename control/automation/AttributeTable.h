// AttributeTable: the attribute records of a shape layer, handed out by
// IShapeMapLayer::AttributeTable. Borrowing: it finds the layer's table
// again at every call; one kept after the layer was removed, or made by a
// client, answers CO_E_OBJNOTCONNECTED.
#pragma once

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "control/automation/KyLayerData.h"
#include "platform/com/ComObject.h"

class AttributeTable : public CComObjectRoot,
                       public KyDispatchImpl<IAttributeTable>,
                       public KyImplementationOf<AttributeTable> {
 public:
  using Interfaces = KyInterfaceList<IAttributeTable, IDispatch, IKyImplementation>;

  void Attach(const KyLayerData& data) { data_ = data; }

  HRESULT get_FieldSet(IFieldSet** pVal) override;
  // A row holding the record's values; null for a FID the table has not.
  HRESULT GetRow(LONG FID, IAttributeRow** pVal) override;
  // Records in the source, not rows loaded.
  HRESULT get_RowCount(LONG* pVal) override;

 private:
  KyLayerData data_;
};
