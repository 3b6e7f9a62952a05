// Constants.
#include "control/automation/Constants.h"

#include "control/automation/KyAutomation.h"

// These getters use no state and no control, so a Constants object a client made itself gives the
// same numbers as any other. KyOut does the writing through pVal; the getters add no check of
// their own.
HRESULT Constants::get_PanMode(LONG* pVal) { return KyOut(pVal, KyPanMode); }
HRESULT Constants::get_ZoomInMode(LONG* pVal) { return KyOut(pVal, KyZoomInMode); }
HRESULT Constants::get_ZoomOutMode(LONG* pVal) { return KyOut(pVal, KyZoomOutMode); }
HRESULT Constants::get_NormalMode(LONG* pVal) { return KyOut(pVal, KyNormalMode); }
HRESULT Constants::get_LineStyleSolid(LONG* pVal) { return KyOut(pVal, KySolid); }
HRESULT Constants::get_LineStyleDot(LONG* pVal) { return KyOut(pVal, KyDot); }
HRESULT Constants::get_LineStyleDash(LONG* pVal) { return KyOut(pVal, KyDash); }
HRESULT Constants::get_LineStyleDashDot(LONG* pVal) { return KyOut(pVal, KyDashDot); }
HRESULT Constants::get_LineStyleDashDotDot(LONG* pVal) { return KyOut(pVal, KyDashDotDot); }
// KyInteger and KyString are also column types that EsriShpFileHandler::CreateShapefile turns into
// table fields.
HRESULT Constants::get_IntegerType(LONG* pVal) { return KyOut(pVal, KyInteger); }
HRESULT Constants::get_FloatType(LONG* pVal) { return KyOut(pVal, KyFloat); }
HRESULT Constants::get_StringType(LONG* pVal) { return KyOut(pVal, KyString); }
// The shape type getters, with get_ShapeTypeMultiPoint at the end, return the four values that
// ShapelibType accepts when a shapefile is created.
HRESULT Constants::get_ShapeTypePoint(LONG* pVal) { return KyOut(pVal, KyPoint); }
HRESULT Constants::get_ShapeTypePolyline(LONG* pVal) { return KyOut(pVal, KyPolyline); }
HRESULT Constants::get_ShapeTypePolygon(LONG* pVal) { return KyOut(pVal, KyPolygon); }
HRESULT Constants::get_NoneTheme(LONG* pVal) { return KyOut(pVal, KyShapeMapNoneTheme); }
HRESULT Constants::get_EqualTheme(LONG* pVal) { return KyOut(pVal, KyShapeMapEqualTheme); }
HRESULT Constants::get_RangeTheme(LONG* pVal) { return KyOut(pVal, KyShapeMapRangeTheme); }
HRESULT Constants::get_SimilarityTheme(LONG* pVal) { return KyOut(pVal, KyShapeMapSimilarityTheme); }
// The enumerator really is spelled KyShapaMap3DTheme, unlike the KyShapeMap names beside it, so a
// search for the usual prefix misses it.
HRESULT Constants::get_Polygon3DTheme(LONG* pVal) { return KyOut(pVal, KyShapaMap3DTheme); }
HRESULT Constants::get_EditMode(LONG* pVal) { return KyOut(pVal, KyEditMode); }
HRESULT Constants::get_ShapeTypeMultiPoint(LONG* pVal) { return KyOut(pVal, KyMultiPoint); }
