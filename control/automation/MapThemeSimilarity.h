// MapThemeSimilarity: classes of features whose field value matches a standard (its % rules); handed out by a shape layer (its theme setter and
// MapTheme) and editing the layer's theme, also as IMapTheme. It finds the
// theme again at every call (KyThemeRef).
#pragma once

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "control/automation/KyThemeRef.h"
#include "platform/com/ComObject.h"

class MapThemeSimilarity : public CComObjectRoot,
                     public KyDispatchImpl<IMapThemeSimilarity>,
                     public KyDispatchImpl<IMapTheme>,
                     public KyImplementationOf<MapThemeSimilarity> {
 public:
  using Interfaces = KyInterfaceList<IMapThemeSimilarity, KyInterfaceVia<IDispatch, IMapThemeSimilarity>, IMapTheme, IKyImplementation>;

  void AttachTheme(const KyThemeRef& theme) { theme_ = theme; }

  HRESULT get_ThemeType(LONG* pVal) override { return KyThemeType(theme_, pVal); }
  // The class field; empty for a new theme.
  HRESULT get_ValueFieldName(BSTR* pVal) override;
  // A name that is not a field of the layer is ignored.
  HRESULT put_ValueFieldName(BSTR newVal) override;
  // A class with copies of the given symbols (null: the default kind);
  // VARIANT_FALSE, nothing kept, when the standard is invalid or present.
  HRESULT AddStandard(BSTR Standard, IFillSymbol* FS, ILineSymbol* LS, IPointSymbol* PS, VARIANT_BOOL* pVal) override;
  // Deletes the class; an absent one: nothing.
  HRESULT RemoveStandard(BSTR Standard) override;

 private:
  KyThemeRef theme_;
};
