// ShapeTable: the feature records of a shape layer, handed out by
// IShapeMapLayer::ShapeTable. Borrowing, found again at every call; one kept
// after its layer was removed, or made by a client, answers
// CO_E_OBJNOTCONNECTED.
#pragma once

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "control/automation/KyLayerData.h"
#include "platform/com/ComObject.h"

class ShapeTable : public CComObjectRoot, public KyDispatchImpl<IShapeTable>, public KyImplementationOf<ShapeTable> {
 public:
  using Interfaces = KyInterfaceList<IShapeTable, IDispatch, IKyImplementation>;

  void Attach(const KyLayerData& data) { data_ = data; }

  // The content kind: 0 point, 1 polyline, 2 polygon, 10 multipoint.
  HRESULT get_ShapeType(KyShapeTypeEnum* pVal) override;
  // The record of FID (also one marked deleted); null when there is none.
  HRESULT GetRow(LONG FID, IShapeRow** pVal) override;
  // Every record, deleted ones included.
  HRESULT get_RowCount(LONG* pVal) override;

 private:
  KyLayerData data_;
};
