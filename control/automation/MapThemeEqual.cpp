/*
 * Edits the class field and the value classes of a layer's theme, looked up through theme_ on
 * every call. A change stops drawing first, because a running draw reads the same theme. Reading
 * the field name does not stop it.
 */
#include "control/automation/MapThemeEqual.h"

#include <memory>

#include "engine/symbols/KySymbolSet.h"
#include "engine/themes/KyMapThemeEqual.h"

HRESULT MapThemeEqual::get_ValueFieldName(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  const auto* theme = theme_.Get<KyMapThemeEqual>();
  if (!theme) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] { return KyTextOut(theme->GetValueFieldName(), pVal); });
}

HRESULT MapThemeEqual::put_ValueFieldName(BSTR newVal) {
  auto* theme = theme_.Get<KyMapThemeEqual>();
  if (!theme) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    // The draw reads the field index with every feature.
    theme_.StopDrawing();
    theme->SetValueFieldName(KyTextIn(newVal));
    return S_OK;
  });
}

HRESULT MapThemeEqual::AddValue(BSTR Value, IFillSymbol* FS, ILineSymbol* LS, IPointSymbol* PS, VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = VARIANT_FALSE;
  auto* theme = theme_.Get<KyMapThemeEqual>();
  if (!theme) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    // The symbol set is built before drawing stops, which keeps the pause short.
    std::unique_ptr<KySymbolSet> set(KyMakeClassSet(FS, LS, PS));
    theme_.StopDrawing();
    // The theme takes over the set only on success; for a value already present, the unique_ptr
    // deletes it.
    if (theme->AddValue(KyTextIn(Value), set.get())) {
      set.release();
      *pVal = VARIANT_TRUE;
    }
    return S_OK;
  });
}

HRESULT MapThemeEqual::RemoveValue(BSTR Value) {
  auto* theme = theme_.Get<KyMapThemeEqual>();
  if (!theme) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    theme_.StopDrawing();
    theme->RemoveValue(KyTextIn(Value));
    return S_OK;
  });
}
