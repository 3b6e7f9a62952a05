// The wrappers a shape layer hands out: the tables, the symbol objects and
// the theme objects.
#include "control/automation/KyLayerPartWrappers.h"

#include <utility>

#include "control/automation/AttributeTable.h"
#include "control/automation/FillSymbol.h"
#include "control/automation/KyThemeRef.h"
#include "control/automation/LineSymbol.h"
#include "control/automation/MapTheme3D.h"
#include "control/automation/MapThemeEqual.h"
#include "control/automation/MapThemeNone.h"
#include "control/automation/MapThemeRange.h"
#include "control/automation/MapThemeSimilarity.h"
#include "control/automation/PointSymbol.h"
#include "control/automation/KyAutomation.h"
#include "control/automation/KyLayerData.h"
#include "control/automation/ShapeTable.h"

// The table is looked up here just to decide whether there is anything to wrap. The wrapper gets
// the layer data instead of the table's address, so it can look the table up again later.
HRESULT KyWrapAttributeTable(const KyLayerData& data, IAttributeTable** ppTable) {
  if (!ppTable) return E_POINTER;
  *ppTable = nullptr;
  // A layer without a table is no error: the caller gets success and a null pointer.
  if (!data.GetTable()) return S_OK;
  return KyHandOut<AttributeTable>(ppTable, [&](AttributeTable& t) { t.Attach(data); });
}

HRESULT KyWrapShapeTable(const KyLayerData& data, IShapeTable** ppTable) {
  if (!ppTable) return E_POINTER;
  *ppTable = nullptr;
  // Same rule for the object set: none means success with a null pointer.
  if (!data.GetObjects()) return S_OK;
  return KyHandOut<ShapeTable>(ppTable, [&](ShapeTable& t) { t.Attach(data); });
}

// The wrapper receives a way to find the symbol, not the symbol itself. The finder is moved into
// it, so the lambda may fill one object only.
HRESULT KyWrapFillSymbol(std::function<KyFillSymbol*()> find, IFillSymbol** ppSymbol) {
  return KyHandOut<FillSymbol>(ppSymbol, [&](FillSymbol& s) { s.AttachBorrowedModel(std::move(find)); });
}

HRESULT KyWrapLineSymbol(std::function<KyLineSymbol*()> find, ILineSymbol** ppSymbol) {
  return KyHandOut<LineSymbol>(ppSymbol, [&](LineSymbol& s) { s.AttachBorrowedModel(std::move(find)); });
}

HRESULT KyWrapPointSymbol(std::function<KySymbolSet*()> find, KyRendererGate* renderer, IPointSymbol** ppSymbol) {
  return KyHandOut<PointSymbol>(ppSymbol, [&](PointSymbol& s) { s.AttachBorrowedModel(std::move(find), renderer); });
}

// This finder returns the same address every time and cannot notice that the symbol is gone, so
// the symbol must outlive its use through the wrapper.
HRESULT KyWrapFillSymbol(KyFillSymbol* symbol, IFillSymbol** ppSymbol) {
  return KyWrapFillSymbol(std::function<KyFillSymbol*()>([symbol] { return symbol; }), ppSymbol);
}

HRESULT KyWrapLineSymbol(KyLineSymbol* symbol, ILineSymbol** ppSymbol) {
  return KyWrapLineSymbol(std::function<KyLineSymbol*()>([symbol] { return symbol; }), ppSymbol);
}

HRESULT KyWrapPointSymbol(KySymbolSet* set, IPointSymbol** ppSymbol) {
  // No renderer gate is passed here, so the point symbol wrapper has to accept a null one.
  return KyWrapPointSymbol(std::function<KySymbolSet*()>([set] { return set; }), nullptr, ppSymbol);
}

bool KyCanWrapThemes() { return true; }

namespace {

// Creates the wrapper as a T, then hands it out under the interface the caller asked for.
template <class T>
HRESULT WrapThemeAs(const KyThemeRef& ref, REFIID riid, void** ppv) {
  IMapTheme* object = nullptr;  // the one IMapTheme base: no ambiguity
  HRESULT hr = KyHandOut<T>(&object, [&](T& t) { t.AttachTheme(ref); });
  if (FAILED(hr)) return hr;
  // A successful query adds the caller's reference, and the release then drops the one from
  // creation. When T lacks the interface, that release is the last one, the object is deleted and
  // the caller gets the query's error.
  hr = object->QueryInterface(riid, ppv);
  object->Release();
  return hr;
}

}  // namespace

// The theme's own type picks the wrapper class, while riid picks the interface. A range theme
// asked for as IMapTheme thus still becomes a MapThemeRange behind that pointer.
HRESULT KyWrapTheme(const KyLayerRef& layer, KyMapTheme* theme, KyRendererGate* renderer, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // No theme gives success with a null pointer, so callers must test the pointer as well as the
  // result.
  if (!theme) return S_OK;
  const KyThemeRef ref(layer, theme, renderer);
  switch (theme->GetThemeType()) {
    case kKyThemeNone:
      return WrapThemeAs<MapThemeNone>(ref, riid, ppv);
    case kKyThemeEqual:
      return WrapThemeAs<MapThemeEqual>(ref, riid, ppv);
    case kKyThemeRange:
      return WrapThemeAs<MapThemeRange>(ref, riid, ppv);
    case kKyThemeSimilarity:
      return WrapThemeAs<MapThemeSimilarity>(ref, riid, ppv);
    case kKyTheme3D:
      return WrapThemeAs<MapTheme3D>(ref, riid, ppv);
    // A type without a wrapper class is answered like a missing theme.
    default:
      return S_OK;
  }
}
