/*
 * Edits the class field and the standards of a layer's theme, looked up through theme_ on every
 * call. Each change stops drawing before it touches the theme, while reading the field name does
 * not.
 */
#include "control/automation/MapThemeSimilarity.h"

#include <memory>

#include "engine/symbols/KySymbolSet.h"
#include "engine/themes/KyMapThemeSimilarity.h"

HRESULT MapThemeSimilarity::get_ValueFieldName(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  const auto* theme = theme_.Get<KyMapThemeSimilarity>();
  if (!theme) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] { return KyTextOut(theme->GetValueFieldName(), pVal); });
}

HRESULT MapThemeSimilarity::put_ValueFieldName(BSTR newVal) {
  auto* theme = theme_.Get<KyMapThemeSimilarity>();
  if (!theme) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    // The draw reads the field index with every feature.
    theme_.StopDrawing();
    theme->SetValueFieldName(KyTextIn(newVal));
    return S_OK;
  });
}

HRESULT MapThemeSimilarity::AddStandard(BSTR Standard, IFillSymbol* FS, ILineSymbol* LS, IPointSymbol* PS, VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = VARIANT_FALSE;
  auto* theme = theme_.Get<KyMapThemeSimilarity>();
  if (!theme) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    std::unique_ptr<KySymbolSet> set(KyMakeClassSet(FS, LS, PS));
    theme_.StopDrawing();
    // The engine theme keeps a standard as its class value, hence AddValue here and RemoveValue
    // below. Ownership of the set passes only when the standard is accepted.
    if (theme->AddValue(KyTextIn(Standard), set.get())) {
      set.release();
      *pVal = VARIANT_TRUE;
    }
    return S_OK;
  });
}

HRESULT MapThemeSimilarity::RemoveStandard(BSTR Standard) {
  auto* theme = theme_.Get<KyMapThemeSimilarity>();
  if (!theme) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    theme_.StopDrawing();
    // An absent standard still gives S_OK, so the caller cannot tell whether a class was deleted.
    theme->RemoveValue(KyTextIn(Standard));
    return S_OK;
  });
}
