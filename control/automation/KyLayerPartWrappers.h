// Seam: the wrappers a shape layer hands out whose classes come with their
// own Parts later: the attribute and shape tables, the fill, line and point
// symbol objects and the five theme objects. Each function makes a new
// wrapper attached, borrowed, to the engine object and hands it out with one
// reference for the caller. Until its class exists it answers E_NOTIMPL with
// the result null; KyCanWrapThemes is false until then, so that a theme
// setter never replaces a layer's theme it cannot hand out.
#pragma once

#include "control/KyMapLibServer.h"

class KyFillSymbol;
class KyLayerData;
class KyLineSymbol;
class KyMapTheme;
class KySymbolSet;

// The tables of the layer; a null table (no attribute table) when it has none.
HRESULT KyWrapAttributeTable(const KyLayerData& data, IAttributeTable** ppTable);
HRESULT KyWrapShapeTable(const KyLayerData& data, IShapeTable** ppTable);
HRESULT KyWrapFillSymbol(KyFillSymbol* symbol, IFillSymbol** ppSymbol);
HRESULT KyWrapLineSymbol(KyLineSymbol* symbol, ILineSymbol** ppSymbol);
// The point-symbol object works on the whole symbol set.
HRESULT KyWrapPointSymbol(KySymbolSet* set, IPointSymbol** ppSymbol);

bool KyCanWrapThemes();
// The wrapper of the theme's class (by its type), as its interface riid
// (IMapTheme or the class's own).
HRESULT KyWrapTheme(KyMapTheme* theme, REFIID riid, void** ppv);
