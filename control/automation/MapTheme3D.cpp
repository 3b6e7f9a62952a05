/*
 * Reads and writes the height weight and height field name of a layer's 3D theme. Each call asks
 * theme_ for the theme as a KyMapTheme3D and answers CO_E_OBJNOTCONNECTED when that gives null.
 * Getters clear the result before this lookup, so a failed call leaves 0 or a null string.
 */
#include "control/automation/MapTheme3D.h"

#include "engine/symbols/KySymbolSet.h"
#include "engine/themes/KyMapTheme3D.h"

HRESULT MapTheme3D::get_HeightWeight(DOUBLE* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = 0;
  const auto* theme = theme_.Get<KyMapTheme3D>();
  if (!theme) return CO_E_OBJNOTCONNECTED;
  *pVal = theme->GetHeightWeight();
  return S_OK;
}

HRESULT MapTheme3D::put_HeightWeight(DOUBLE newVal) {
  auto* theme = theme_.Get<KyMapTheme3D>();
  if (!theme) return CO_E_OBJNOTCONNECTED;
  theme->SetHeightWeight(newVal);
  return S_OK;
}

HRESULT MapTheme3D::get_HeightFieldName(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  const auto* theme = theme_.Get<KyMapTheme3D>();
  if (!theme) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] { return KyTextOut(theme->GetHeightFieldName(), pVal); });
}

HRESULT MapTheme3D::put_HeightFieldName(BSTR newVal) {
  auto* theme = theme_.Get<KyMapTheme3D>();
  if (!theme) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    theme->SetHeightFieldName(KyTextIn(newVal));
    return S_OK;
  });
}
