// The wrappers a shape layer hands out: the tables, and the seam of those
// whose classes come later.
#include "control/automation/KyLayerPartWrappers.h"

#include "control/automation/AttributeTable.h"
#include "control/automation/KyAutomation.h"
#include "control/automation/KyLayerData.h"
#include "control/automation/ShapeTable.h"

namespace {

template <class I>
HRESULT NotYet(I** pp) {
  if (!pp) return E_POINTER;
  *pp = nullptr;
  return E_NOTIMPL;
}

}  // namespace

HRESULT KyWrapAttributeTable(const KyLayerData& data, IAttributeTable** ppTable) {
  if (!ppTable) return E_POINTER;
  *ppTable = nullptr;
  if (!data.GetTable()) return S_OK;
  return KyHandOut<AttributeTable>(ppTable, [&](AttributeTable& t) { t.Attach(data); });
}

HRESULT KyWrapShapeTable(const KyLayerData& data, IShapeTable** ppTable) {
  if (!ppTable) return E_POINTER;
  *ppTable = nullptr;
  if (!data.GetObjects()) return S_OK;
  return KyHandOut<ShapeTable>(ppTable, [&](ShapeTable& t) { t.Attach(data); });
}
HRESULT KyWrapFillSymbol(KyFillSymbol*, IFillSymbol** ppSymbol) { return NotYet(ppSymbol); }
HRESULT KyWrapLineSymbol(KyLineSymbol*, ILineSymbol** ppSymbol) { return NotYet(ppSymbol); }
HRESULT KyWrapPointSymbol(KySymbolSet*, IPointSymbol** ppSymbol) { return NotYet(ppSymbol); }

bool KyCanWrapThemes() { return false; }
HRESULT KyWrapTheme(KyMapTheme*, REFIID, void** ppv) { return NotYet(ppv); }
