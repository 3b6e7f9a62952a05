// MapTheme3D: the 3D theme: blocks raised by a height field times a weight; handed out by a shape layer (its theme setter and
// MapTheme) and editing the layer's theme, also as IMapTheme. It finds the
// theme again at every call (KyThemeRef).
#pragma once

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "control/automation/KyThemeRef.h"
#include "platform/com/ComObject.h"

class MapTheme3D : public CComObjectRoot,
                     public KyDispatchImpl<IMapTheme3D>,
                     public KyDispatchImpl<IMapTheme>,
                     public KyImplementationOf<MapTheme3D> {
 public:
  using Interfaces = KyInterfaceList<IMapTheme3D, KyInterfaceVia<IDispatch, IMapTheme3D>, IMapTheme, IKyImplementation>;

  void AttachTheme(const KyThemeRef& theme) { theme_ = theme; }

  HRESULT get_ThemeType(LONG* pVal) override { return KyThemeType(theme_, pVal); }
  // 1.0 for a new theme.
  HRESULT get_HeightWeight(DOUBLE* pVal) override;
  HRESULT put_HeightWeight(DOUBLE newVal) override;
  // A name that is not a field of the layer is ignored.
  HRESULT get_HeightFieldName(BSTR* pVal) override;
  HRESULT put_HeightFieldName(BSTR newVal) override;

 private:
  KyThemeRef theme_;
};
