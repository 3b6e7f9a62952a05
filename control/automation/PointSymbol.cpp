#include "control/automation/PointSymbol.h"

#include "control/automation/KySymbolMembers.h"
#include "engine/symbols/KyImagePointSymbol.h"
#include "engine/symbols/KyPointSymbol.h"

namespace {

// Seam: the resource manager behind an IResources object is reached through
// the Resources class, which is not built yet; no object is ours until then.
bool HasResourceManager(IResources* resources) { return (void)resources, false; }

}  // namespace

HRESULT PointSymbol::get_Size(LONG* pVal) {
  return KySymbolGet(GetModel(), pVal, [](const KySymbolSet& s) {
    return s.GetPointSymbol() ? s.GetPointSymbol()->GetSize() : 0;
  });
}

HRESULT PointSymbol::put_Size(LONG newVal) {
  return KySymbolPut(GetModel(), [&](KySymbolSet& s) {
    if (s.GetPointSymbol()) s.GetPointSymbol()->SetSize(newVal);
  });
}

HRESULT PointSymbol::get_ImageName(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  const KySymbolSet* set = GetModel();
  if (!set) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    const auto* image = dynamic_cast<const KyImagePointSymbol*>(set->GetPointSymbol());
    return KyTextOut(image ? image->GetResourceName() : std::string(), pVal);
  });
}

HRESULT PointSymbol::SetImage(BSTR, IResources* ResourcesMan, VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = VARIANT_FALSE;
  if (!GetModel()) return CO_E_OBJNOTCONNECTED;
  (void)HasResourceManager(ResourcesMan);
  return S_OK;
}

HRESULT PointSymbol::SetShape(BSTR, IResources* ResourceMan, VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = VARIANT_FALSE;
  if (!GetModel()) return CO_E_OBJNOTCONNECTED;
  (void)HasResourceManager(ResourceMan);
  return S_OK;
}
