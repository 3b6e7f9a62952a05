// MapThemeRange: classes of features whose numeric field value lies in a range [from, to); handed out by a shape layer (its theme setter and
// MapTheme) and editing the layer's theme, also as IMapTheme. It finds the
// theme again at every call (KyThemeRef).
#pragma once

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "control/automation/KyThemeRef.h"
#include "platform/com/ComObject.h"

class MapThemeRange : public CComObjectRoot,
                     public KyDispatchImpl<IMapThemeRange>,
                     public KyDispatchImpl<IMapTheme>,
                     public KyImplementationOf<MapThemeRange> {
 public:
  using Interfaces = KyInterfaceList<IMapThemeRange, KyInterfaceVia<IDispatch, IMapThemeRange>, IMapTheme, IKyImplementation>;

  void AttachTheme(const KyThemeRef& theme) { theme_ = theme; }

  HRESULT get_ThemeType(LONG* pVal) override { return KyThemeType(theme_, pVal); }
  // The class field; empty for a new theme.
  HRESULT get_ValueFieldName(BSTR* pVal) override;
  // A name that is not a field, or names a text field, is ignored.
  HRESULT put_ValueFieldName(BSTR newVal) override;
  // A class [FromValue, ToValue) with copies of the given symbols;
  // VARIANT_FALSE, nothing kept, when the range is empty or overlaps one.
  HRESULT AddRange(DOUBLE FromValue, DOUBLE ToValue, IFillSymbol* FS, ILineSymbol* LS, IPointSymbol* PS,
                   VARIANT_BOOL* pVal) override;

 private:
  KyThemeRef theme_;
};
