// The seam of the wrappers that come later: none of their classes exists yet.
#include "control/automation/KyLayerPartWrappers.h"

namespace {

template <class I>
HRESULT NotYet(I** pp) {
  if (!pp) return E_POINTER;
  *pp = nullptr;
  return E_NOTIMPL;
}

}  // namespace

HRESULT KyWrapAttributeTable(KyAttributeTable*, IAttributeTable** ppTable) { return NotYet(ppTable); }
HRESULT KyWrapShapeTable(KyShapeMapAccess*, IShapeTable** ppTable) { return NotYet(ppTable); }
HRESULT KyWrapFillSymbol(KyFillSymbol*, IFillSymbol** ppSymbol) { return NotYet(ppSymbol); }
HRESULT KyWrapLineSymbol(KyLineSymbol*, ILineSymbol** ppSymbol) { return NotYet(ppSymbol); }
HRESULT KyWrapPointSymbol(KySymbolSet*, IPointSymbol** ppSymbol) { return NotYet(ppSymbol); }

bool KyCanWrapThemes() { return false; }
HRESULT KyWrapTheme(KyMapTheme*, REFIID, void** ppv) { return NotYet(ppv); }
