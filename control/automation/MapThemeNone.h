// MapThemeNone: the none theme: every feature in the layer's default symbols; handed out by a shape layer (its theme setter and
// MapTheme) and editing the layer's theme, also as IMapTheme. It finds the
// theme again at every call (KyThemeRef).
#pragma once

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "control/automation/KyThemeRef.h"
#include "platform/com/ComObject.h"

class MapThemeNone : public CComObjectRoot,
                     public KyDispatchImpl<IMapThemeNone>,
                     public KyDispatchImpl<IMapTheme>,
                     public KyImplementationOf<MapThemeNone> {
 public:
  using Interfaces = KyInterfaceList<IMapThemeNone, KyInterfaceVia<IDispatch, IMapThemeNone>, IMapTheme, IKyImplementation>;

  void AttachTheme(const KyThemeRef& theme) { theme_ = theme; }

  HRESULT get_ThemeType(LONG* pVal) override { return KyThemeType(theme_, pVal); }

 private:
  KyThemeRef theme_;
};
