// Layers.
#include "control/automation/Layers.h"

#include "control/automation/ChartLayer.h"
#include "control/automation/GraphicLayer.h"
#include "control/automation/GridMapLayer.h"
#include "control/automation/ImageMapLayer.h"
#include "control/automation/KyAutomation.h"
#include "control/automation/KyLayerRef.h"
#include "control/automation/ShapeMapLayer.h"
#include "control/automation/TileMapLayer.h"
#include "control/automation/Visiblility.h"
#include "core/data/KyMapAccess.h"
#include "engine/access/AccessControl.h"
#include "engine/access/KyConnectionRequest.h"
#include "engine/layers/KyLayer.h"
#include "engine/layers/LayerControl.h"

namespace {

// A result pointer set to its "nothing" value for a member that cannot run.
template <class T>
HRESULT NotConnected(T* pVal, T nothing) {
  // T is deduced from both arguments, so callers spell out the type of the second, as in LONG{0}
  // or BSTR{nullptr}. A bare 0 or nullptr would deduce a different type and fail to compile.
  if (!pVal) return E_POINTER;
  *pVal = nothing;
  return CO_E_OBJNOTCONNECTED;
}

}  // namespace

// Has to run before the other members are of use: until then pLayerControl_ is null and
// IsConnected() is false. The tie is stored beside the raw pointers because they cannot show by
// themselves that the control has gone.
void Layers::SetLayersOwner(const KyControlTie& tie, AccessControl* access, LayerControl* layers,
                            ResourceControl* resources, RendererControl* renderer) {
  tie_ = tie;
  pAccessControl_ = access;
  pLayerControl_ = layers;
  pResourceControl_ = resources;
  pRendererControl_ = renderer;
}

// Shared body of the six Add members. The name is checked first, then the connection string is
// completed, then the request is queued, so a name already listed never reaches the queue.
HRESULT Layers::Add(BSTR LayerName, BSTR ConnectionString, const char* prefix, const char* empty, bool skipEmpty,
                    VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  // IsConnected() covers only the tie and the layer list. Adding also needs the connection queue,
  // so that pointer is tested here as well.
  if (!IsConnected() || !pAccessControl_) return NotConnected(pVal, VARIANT_BOOL{VARIANT_FALSE});
  return KyGuard([&] {
    const std::string name = KyTextIn(LayerName);
    if (pLayerControl_->HasLayer(name)) {
      *pVal = VARIANT_FALSE;
      return S_OK;
    }
    std::string connection = KyTextIn(ConnectionString);
    if (connection.empty()) {
      if (skipEmpty) return S_OK;
      connection = empty;
    } else {
      connection.insert(0, prefix);
    }
    // The request carries the name and the completed string, and nothing here touches it once
    // AddRequest has the pointer.
    pAccessControl_->AddRequest(new KyConnectionRequest(pAccessControl_, name, connection));
    *pVal = VARIANT_TRUE;
    return S_OK;
  });
}

HRESULT Layers::AddShapeMapLayer(BSTR LayerName, BSTR ConnectionString, VARIANT_BOOL* pVal) {
  return Add(LayerName, ConnectionString, "", "", false, pVal);
}

HRESULT Layers::AddImageMapLayer(BSTR LayerName, BSTR ConnectionString, VARIANT_BOOL* pVal) {
  return Add(LayerName, ConnectionString, "", "", false, pVal);
}

HRESULT Layers::AddTileMapLayer(BSTR LayerName, BSTR ConnectionString, VARIANT_BOOL* pVal) {
  return Add(LayerName, ConnectionString, "", "", false, pVal);
}

HRESULT Layers::AddGraphicLayer(BSTR LayerName, BSTR ConnectionString, VARIANT_BOOL* pVal) {
  return Add(LayerName, ConnectionString, "", "graphic://", false, pVal);
}

HRESULT Layers::AddChartLayer(BSTR LayerName, BSTR ConnectionString, VARIANT_BOOL* pVal) {
  return Add(LayerName, ConnectionString, "", "chart://", false, pVal);
}

HRESULT Layers::AddGridMapLayer(BSTR LayerName, BSTR ConnectionString, VARIANT_BOOL* pVal) {
  // The only Add member that passes true for skipEmpty; the other five queue a request even when
  // the client gives an empty string.
  return Add(LayerName, ConnectionString, "grid://", "", true, pVal);
}

// Does not test the connection itself, so callers check IsConnected() first; otherwise
// pLayerControl_ could be null or outdated. An unknown name and a layer of another type both give
// null, and GetLayerType tells the two apart.
KyLayer* Layers::FindOfType(BSTR LayerName, int type) const {
  KyLayer* layer = pLayerControl_->FindLayer(KyTextIn(LayerName));
  return layer && layer->GetLayerType() == type ? layer : nullptr;
}

// The six GetLayerAs members share one pattern: null the result, check the connection, find the
// layer by name and type, then hand out a new wrapper. Nulling first means that every later early
// return leaves the client a null pointer and not an undefined one.
HRESULT Layers::GetLayerAsShapeMap(BSTR LayerName, IShapeMapLayer** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (!IsConnected()) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    KyLayer* layer = FindOfType(LayerName, kKyLayerShape);
    if (!layer) return S_OK;
    // The wrapper outlives this call, so it receives the tie and the layer list together with the
    // layer, not a bare KyLayer pointer.
    const KyLayerRef ref(tie_, pLayerControl_, layer);
    return KyHandOut<ShapeMapLayer>(pVal, [&](ShapeMapLayer& w) { w.AttachLayer(ref, pRendererControl_); });
  });
}

HRESULT Layers::GetLayerAsGraphic(BSTR LayerName, IGraphicLayer** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (!IsConnected()) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    KyLayer* layer = FindOfType(LayerName, kKyLayerGraphic);
    if (!layer) return S_OK;
    const KyLayerRef ref(tie_, pLayerControl_, layer);
    return KyHandOut<GraphicLayer>(pVal, [&](GraphicLayer& w) { w.AttachLayer(ref, pRendererControl_); });
  });
}

HRESULT Layers::GetLayerAsChart(BSTR LayerName, IChartLayer** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (!IsConnected()) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    KyLayer* layer = FindOfType(LayerName, kKyLayerChart);
    if (!layer) return S_OK;
    const KyLayerRef ref(tie_, pLayerControl_, layer);
    return KyHandOut<ChartLayer>(pVal, [&](ChartLayer& w) { w.AttachLayer(ref, pRendererControl_); });
  });
}

HRESULT Layers::GetLayerAsGridMap(BSTR LayerName, IGridMapLayer** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (!IsConnected()) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    KyLayer* layer = FindOfType(LayerName, kKyLayerGrid);
    if (!layer) return S_OK;
    const KyLayerRef ref(tie_, pLayerControl_, layer);
    return KyHandOut<GridMapLayer>(pVal, [&](GridMapLayer& w) { w.AttachLayer(ref, pRendererControl_); });
  });
}

HRESULT Layers::GetLayerAsImageMap(BSTR LayerName, IImageMapLayer** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (!IsConnected()) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    KyLayer* layer = FindOfType(LayerName, kKyLayerImage);
    if (!layer) return S_OK;
    const KyLayerRef ref(tie_, pLayerControl_, layer);
    return KyHandOut<ImageMapLayer>(pVal, [&](ImageMapLayer& w) { w.AttachLayer(ref, pRendererControl_); });
  });
}

HRESULT Layers::GetLayerAsTileMap(BSTR LayerName, ITileMapLayer** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (!IsConnected()) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    KyLayer* layer = FindOfType(LayerName, kKyLayerTile);
    if (!layer) return S_OK;
    const KyLayerRef ref(tie_, pLayerControl_, layer);
    // The tile wrapper is attached with the layer reference alone; the other five wrappers also
    // receive the renderer.
    return KyHandOut<TileMapLayer>(pVal, [&](TileMapLayer& w) { w.AttachLayer(ref); });
  });
}

HRESULT Layers::GetLayerName(LONG LayerIndex, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  if (!IsConnected()) return NotConnected(pVal, BSTR{nullptr});
  return KyGuard([&] {
    // Starts empty, so an index for which the list writes no name still produces an empty string
    // for the client. The result of the lookup is not examined.
    std::string name;
    pLayerControl_->GetLayerName(LayerIndex, &name);
    return KyTextOut(name, pVal);
  });
}

HRESULT Layers::RemoveLayer(BSTR LayerName) {
  if (!IsConnected()) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    const std::string name = KyTextIn(LayerName);
    // The lookup first makes an unknown name a successful call that changes nothing, so a client
    // may remove the same layer twice.
    if (pLayerControl_->FindLayer(name)) pLayerControl_->RemoveLayer(name);
    return S_OK;
  });
}

HRESULT Layers::GetVisibility(BSTR LayerName, IVisibility** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (!IsConnected()) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    // Uses FindLayer and not FindOfType, because the scale switch is offered for a layer of any
    // type.
    KyLayer* layer = pLayerControl_->FindLayer(KyTextIn(LayerName));
    if (!layer) return S_OK;
    const KyLayerRef ref(tie_, pLayerControl_, layer);
    return KyHandOut<Visiblility>(pVal, [&](Visiblility& v) { v.AttachLayer(ref, pRendererControl_); });
  });
}

HRESULT Layers::get_Count(LONG* pVal) {
  if (!pVal) return E_POINTER;
  if (!IsConnected()) return NotConnected(pVal, LONG{0});
  // Counts the layer list, not the queue: right after an Add member has answered VARIANT_TRUE, the
  // number may still be the old one.
  return KyGuard([&] { return KyOut(pVal, pLayerControl_->GetCount()); });
}

HRESULT Layers::IsLayerExist(BSTR LayerName, VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  if (!IsConnected()) return NotConnected(pVal, VARIANT_BOOL{VARIANT_FALSE});
  // Asks the same FindLayer as GetVisibility and RemoveLayer, so a layer still waiting for its
  // connection does not exist yet by this answer.
  return KyGuard([&] { return KyOut(pVal, KyBoolOut(pLayerControl_->FindLayer(KyTextIn(LayerName)) != nullptr)); });
}

HRESULT Layers::MoveLayer(BSTR MoveLayerName, BSTR DestinationLayerName, VARIANT_BOOL bMoveToBefore) {
  if (!IsConnected()) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    // VARIANT_TRUE (-1) puts the layer just beneath the destination. A client passing 1 gets the
    // other branch, just above, since KyBoolIn accepts only VARIANT_TRUE as true.
    pLayerControl_->MoveLayer(KyTextIn(MoveLayerName), KyTextIn(DestinationLayerName), KyBoolIn(bMoveToBefore));
    return S_OK;
  });
}

HRESULT Layers::GetConnectionString(BSTR LayerName, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  if (!IsConnected()) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    KyLayer* layer = pLayerControl_->FindLayer(KyTextIn(LayerName));
    if (!layer || !layer->GetAccess()) return S_OK;
    // Converted into a local first, so *pVal changes only once the conversion has succeeded.
    BSTR text = nullptr;
    const HRESULT hr = KyTextOut(layer->GetAccess()->GetConnection(), &text);
    if (SUCCEEDED(hr)) *pVal = text;
    return S_OK;
  });
}

HRESULT Layers::RemoveAllLayer() {
  if (!IsConnected()) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    pLayerControl_->RemoveAllLayers();
    return S_OK;
  });
}

HRESULT Layers::GetLayerType(BSTR LayerName, KyLayerTypeEnum* pVal) {
  if (!pVal) return E_POINTER;
  if (!IsConnected()) return NotConnected(pVal, KyUnknownLayerType);
  return KyGuard([&] {
    // The engine's type number is cast straight to the public enum, so the two sets of values must
    // stay numbered alike. A new engine type needs the same number in KyLayerTypeEnum.
    const KyLayer* layer = pLayerControl_->FindLayer(KyTextIn(LayerName));
    *pVal = layer ? static_cast<KyLayerTypeEnum>(layer->GetLayerType()) : KyUnknownLayerType;
    return S_OK;
  });
}
