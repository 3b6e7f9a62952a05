// Constants: 22 read-only numbers equal to constants of the type library's
// enumerations, for clients that cannot read enumerations (FloatType is
// KyFloat, 3, not KyDouble).
#pragma once

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "platform/com/ComObject.h"

// A stateless table of numbers offered as COM properties. There are getters and no setters, and no
// field stands behind them: each getter returns one enumerator fixed at build time. A client that
// binds late can fetch them by name through IDispatch, then pass them to members that take a LONG
// or an enumeration.
class Constants : public CComObjectRoot, public KyDispatchImpl<IConstants>, public KyImplementationOf<Constants> {
 public:
  using Interfaces = KyInterfaceList<IConstants, IDispatch, IKyImplementation>;

  // The overrides take their vtable slots from IConstants, so their order here does not affect
  // clients; a new constant has to be declared in the interface first.
  HRESULT get_PanMode(LONG* pVal) override;
  HRESULT get_ZoomInMode(LONG* pVal) override;
  HRESULT get_ZoomOutMode(LONG* pVal) override;
  HRESULT get_NormalMode(LONG* pVal) override;
  HRESULT get_LineStyleSolid(LONG* pVal) override;
  HRESULT get_LineStyleDot(LONG* pVal) override;
  HRESULT get_LineStyleDash(LONG* pVal) override;
  HRESULT get_LineStyleDashDot(LONG* pVal) override;
  HRESULT get_LineStyleDashDotDot(LONG* pVal) override;
  HRESULT get_IntegerType(LONG* pVal) override;
  HRESULT get_FloatType(LONG* pVal) override;
  HRESULT get_StringType(LONG* pVal) override;
  HRESULT get_ShapeTypePoint(LONG* pVal) override;
  HRESULT get_ShapeTypePolyline(LONG* pVal) override;
  HRESULT get_ShapeTypePolygon(LONG* pVal) override;
  HRESULT get_NoneTheme(LONG* pVal) override;
  HRESULT get_EqualTheme(LONG* pVal) override;
  HRESULT get_RangeTheme(LONG* pVal) override;
  HRESULT get_SimilarityTheme(LONG* pVal) override;
  HRESULT get_Polygon3DTheme(LONG* pVal) override;
  HRESULT get_EditMode(LONG* pVal) override;
  HRESULT get_ShapeTypeMultiPoint(LONG* pVal) override;
};
