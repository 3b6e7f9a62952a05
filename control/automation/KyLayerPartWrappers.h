// The wrappers a shape layer hands out: the attribute and shape tables, the
// fill, line and point symbol objects and the five theme objects. Each
// function makes a new wrapper attached, borrowed, to the engine object and
// hands it out with one reference for the caller. The symbol objects find
// their symbol again at every call through the finder given here, and the
// theme objects their theme through the layer, so a wrapper kept after its
// owner went answers CO_E_OBJNOTCONNECTED instead of reaching freed memory.
#pragma once

#include <functional>

#include "control/KyMapLibServer.h"

class KyFillSymbol;
class KyLayerData;
class KyLayerRef;
class KyLineSymbol;
class KyMapTheme;
class KyRendererGate;
class KySymbolSet;

// The tables of the layer; a null table (no attribute table) when it has none.
HRESULT KyWrapAttributeTable(const KyLayerData& data, IAttributeTable** ppTable);
HRESULT KyWrapShapeTable(const KyLayerData& data, IShapeTable** ppTable);
// find gives the owner's symbol, or null once the owner is gone.
HRESULT KyWrapFillSymbol(std::function<KyFillSymbol*()> find, IFillSymbol** ppSymbol);
HRESULT KyWrapLineSymbol(std::function<KyLineSymbol*()> find, ILineSymbol** ppSymbol);
// The point-symbol object works on the whole symbol set; renderer (may be
// null) is stopped before the point symbol is replaced.
HRESULT KyWrapPointSymbol(std::function<KySymbolSet*()> find, KyRendererGate* renderer, IPointSymbol** ppSymbol);
// The same on a symbol the caller keeps alive for as long as the object may
// be used (no finding again).
HRESULT KyWrapFillSymbol(KyFillSymbol* symbol, IFillSymbol** ppSymbol);
HRESULT KyWrapLineSymbol(KyLineSymbol* symbol, ILineSymbol** ppSymbol);
HRESULT KyWrapPointSymbol(KySymbolSet* set, IPointSymbol** ppSymbol);

bool KyCanWrapThemes();
// The wrapper of the layer's theme's class (by its type), as its interface
// riid (IMapTheme or the class's own); renderer is stopped before a change
// that adds or deletes a class.
HRESULT KyWrapTheme(const KyLayerRef& layer, KyMapTheme* theme, KyRendererGate* renderer, REFIID riid, void** ppv);
