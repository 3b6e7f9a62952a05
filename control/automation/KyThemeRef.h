// What a theme object holds of its theme: the layer (KyLayerRef), the theme's
// address and the renderer. A layer owns its theme and a theme setter
// replaces (deletes) it, so the object gives its theme only while the live
// layer still has that very theme; otherwise, and for one a client made, its
// members answer CO_E_OBJNOTCONNECTED. Members that add or delete a theme's
// symbol sets stop a running draw first (the renderer stays idle until the
// host's next Update), since the draw may be using them.
#pragma once

#include "control/automation/KyAutomation.h"
#include "control/automation/KyLayerRef.h"
#include "engine/layers/KyRendererGate.h"
#include "engine/layers/KyShapeMapLayer.h"
#include "engine/themes/KyMapTheme.h"

class IFillSymbol;
class ILineSymbol;
class IPointSymbol;
class KySymbolSet;

class KyThemeRef {
 public:
  KyThemeRef() = default;
  KyThemeRef(const KyLayerRef& layer, KyMapTheme* theme, KyRendererGate* renderer)
      : layer_(layer), pTheme_(theme), pRenderer_(renderer) {}

  // The theme as T, or null.
  template <class T>
  T* Get() const {
    auto* layer = dynamic_cast<KyShapeMapLayer*>(layer_.Get());
    if (!layer || !pTheme_ || layer->GetTheme() != pTheme_) return nullptr;
    return dynamic_cast<T*>(pTheme_);
  }
  void StopDrawing() const {
    if (pRenderer_) pRenderer_->WaitForIdle(true);
  }

 private:
  KyLayerRef layer_;
  KyMapTheme* pTheme_ = nullptr;         // not owned; compared, followed only once found again
  KyRendererGate* pRenderer_ = nullptr;  // not owned
};

// IMapTheme's one member, shared by the five theme classes.
inline HRESULT KyThemeType(const KyThemeRef& ref, LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = 0;
  const KyMapTheme* theme = ref.Get<KyMapTheme>();
  if (!theme) return CO_E_OBJNOTCONNECTED;
  *pVal = theme->GetThemeType();
  return S_OK;
}

// A new default symbol set for a theme class, with copies of the client's
// symbols (a null or foreign one keeps that default).
KySymbolSet* KyMakeClassSet(IFillSymbol* fill, ILineSymbol* line, IPointSymbol* point);
