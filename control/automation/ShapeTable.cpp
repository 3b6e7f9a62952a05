// ShapeTable.
#include "control/automation/ShapeTable.h"

#include "control/automation/KyAutomation.h"
#include "control/automation/ShapeRow.h"
#include "core/data/KyShapeRow.h"
#include "core/types/KyObjectSet.h"

HRESULT ShapeTable::get_ShapeType(KyShapeTypeEnum* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = KyPoint;
  const KyObjectSet* objects = data_.GetObjects();
  if (!objects) return CO_E_OBJNOTCONNECTED;
  *pVal = static_cast<KyShapeTypeEnum>(objects->GetContentKind());
  // The content kind is passed on by a plain cast, so the enum's values must stay equal to the
  // kinds' numbers.
  return S_OK;
}

HRESULT ShapeTable::GetRow(LONG FID, IShapeRow** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  const KyObjectSet* objects = data_.GetObjects();
  if (!objects) return CO_E_OBJNOTCONNECTED;
  // Negative ids are refused before the cast, which would turn -1 into 4294967295. An id without a
  // shape row gives null and S_OK.
  if (FID < 0 || !dynamic_cast<KyShapeRow*>(objects->Find(static_cast<std::uint32_t>(FID)))) return S_OK;
  // The row gets the layer data and the id, not the record's pointer, and finds the record itself.
  return KyHandOut<ShapeRow>(pVal, [&](ShapeRow& r) { r.Attach(data_, static_cast<std::uint32_t>(FID)); });
}

HRESULT ShapeTable::get_RowCount(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = 0;
  const KyObjectSet* objects = data_.GetObjects();
  if (!objects) return CO_E_OBJNOTCONNECTED;
  *pVal = static_cast<LONG>(objects->GetCount());
  return S_OK;
}
