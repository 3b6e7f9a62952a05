// MapThemeEqual: classes of features whose field value equals a class value; handed out by a shape layer (its theme setter and
// MapTheme) and editing the layer's theme, also as IMapTheme. It finds the
// theme again at every call (KyThemeRef).
#pragma once

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "control/automation/KyThemeRef.h"
#include "platform/com/ComObject.h"

class MapThemeEqual : public CComObjectRoot,
                     public KyDispatchImpl<IMapThemeEqual>,
                     public KyDispatchImpl<IMapTheme>,
                     public KyImplementationOf<MapThemeEqual> {
 public:
  using Interfaces = KyInterfaceList<IMapThemeEqual, KyInterfaceVia<IDispatch, IMapThemeEqual>, IMapTheme, IKyImplementation>;

  void AttachTheme(const KyThemeRef& theme) { theme_ = theme; }

  HRESULT get_ThemeType(LONG* pVal) override { return KyThemeType(theme_, pVal); }
  // The class field; empty for a new theme.
  HRESULT get_ValueFieldName(BSTR* pVal) override;
  // A name that is not a field of the layer is ignored.
  HRESULT put_ValueFieldName(BSTR newVal) override;
  // A class with copies of the given symbols (null: the default kind);
  // VARIANT_FALSE, nothing kept, when the value is invalid or present.
  HRESULT AddValue(BSTR Value, IFillSymbol* FS, ILineSymbol* LS, IPointSymbol* PS, VARIANT_BOOL* pVal) override;
  // Deletes the class; an absent one: nothing.
  HRESULT RemoveValue(BSTR Value) override;

 private:
  KyThemeRef theme_;
};
