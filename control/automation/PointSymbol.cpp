/*
 * Reads the size and image name of a symbol set's point symbol, and swaps that symbol for one made
 * from a named resource. SetImage and SetShape differ only in the factory lambda they pass to
 * Replace, which does the checks, the wait for drawing and the swap. The model is the whole set,
 * so it stays valid when its point symbol is exchanged.
 */
#include "control/automation/PointSymbol.h"

#include <memory>
#include <string>

#include "control/automation/KyImplementation.h"
#include "control/automation/KySymbolMembers.h"
#include "control/automation/Resources.h"
#include "engine/layers/KyRendererGate.h"
#include "engine/resources/ResourceControl.h"
#include "engine/symbols/KyShapePointSymbol.h"
#include "engine/symbols/KyImagePointSymbol.h"
#include "engine/symbols/KyPointSymbol.h"

namespace {

// The resource manager behind an IResources of ours, or null.
ResourceControl* ManagerOf(IResources* resources) {
  const Resources* r = KyGetImplementation<Resources>(resources);
  return r ? r->Manager() : nullptr;
}

}  // namespace

HRESULT PointSymbol::get_Size(LONG* pVal) {
  return KySymbolGet(GetModel(), pVal, [](const KySymbolSet& s) {
    // A set without a point symbol reports size 0, and put_Size then changes nothing.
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
    // The cast gives null for a shape symbol or a missing one, and both yield an empty name.
    const auto* image = dynamic_cast<const KyImagePointSymbol*>(set->GetPointSymbol());
    return KyTextOut(image ? image->GetResourceName() : std::string(), pVal);
  });
}

// This template can be defined here because it is private and both its callers are below.
template <class Make>
HRESULT PointSymbol::Replace(IResources* resources, VARIANT_BOOL* pVal, Make make) {
  if (!pVal) return E_POINTER;
  *pVal = VARIANT_FALSE;
  KySymbolSet* set = GetModel();
  if (!set) return CO_E_OBJNOTCONNECTED;
  ResourceControl* manager = ManagerOf(resources);
  if (!manager) return S_OK;
  return KyGuard([&] {
    // The new symbol is made before waiting for the renderer, so an unknown name does not hold up
    // drawing.
    std::unique_ptr<KyPointSymbol> symbol(make(*manager));
    if (!symbol) return S_OK;  // no such resource of that kind: the symbol stays
    // A draw may be using the symbol that SetPointSymbol deletes.
    if (pRenderer_) pRenderer_->WaitForIdle(true);
    // The set owns the new symbol from here on.
    set->SetPointSymbol(symbol.release());
    *pVal = VARIANT_TRUE;
    return S_OK;
  });
}

HRESULT PointSymbol::SetImage(BSTR ResourceName, IResources* ResourcesMan, VARIANT_BOOL* pVal) {
  const std::string name = KyTextIn(ResourceName);
  return Replace(ResourcesMan, pVal, [&](ResourceControl& m) -> KyPointSymbol* { return m.MakeImagePointSymbol(name); });
}

HRESULT PointSymbol::SetShape(BSTR ResourceName, IResources* ResourceMan, VARIANT_BOOL* pVal) {
  const std::string name = KyTextIn(ResourceName);
  return Replace(ResourceMan, pVal, [&](ResourceControl& m) -> KyPointSymbol* { return m.MakeShapePointSymbol(name); });
}
