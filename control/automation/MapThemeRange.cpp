/*
 * Edits the class field and the numeric range classes of a layer's theme, looked up through theme_
 * on every call. Both changes stop drawing before they touch the theme.
 */
#include "control/automation/MapThemeRange.h"

#include <memory>

#include "engine/symbols/KySymbolSet.h"
#include "engine/themes/KyMapThemeRange.h"

HRESULT MapThemeRange::get_ValueFieldName(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  const auto* theme = theme_.Get<KyMapThemeRange>();
  if (!theme) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] { return KyTextOut(theme->GetValueFieldName(), pVal); });
}

HRESULT MapThemeRange::put_ValueFieldName(BSTR newVal) {
  auto* theme = theme_.Get<KyMapThemeRange>();
  if (!theme) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    // The draw reads the field index with every feature.
    theme_.StopDrawing();
    theme->SetValueFieldName(KyTextIn(newVal));
    return S_OK;
  });
}

HRESULT MapThemeRange::AddRange(DOUBLE FromValue, DOUBLE ToValue, IFillSymbol* FS, ILineSymbol* LS, IPointSymbol* PS,
                        VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = VARIANT_FALSE;
  auto* theme = theme_.Get<KyMapThemeRange>();
  if (!theme) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    std::unique_ptr<KySymbolSet> set(KyMakeClassSet(FS, LS, PS));
    theme_.StopDrawing();
    // Ranges are half-open: beside [0, 10), a range [10, 20) fits, but [5, 15) overlaps and [3, 3)
    // is empty. A refused set stays with the unique_ptr and is deleted.
    if (theme->AddRange(FromValue, ToValue, set.get())) {
      set.release();
      *pVal = VARIANT_TRUE;
    }
    return S_OK;
  });
}
