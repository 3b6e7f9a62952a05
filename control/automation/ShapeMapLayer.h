// ShapeMapLayer: wraps one vector layer of a control's layer list, handed out
// by ILayers::GetLayerAsShapeMap. The layer stays the list's: the wrapper
// finds it again at every call (KyLayerRef), so a wrapper the host keeps
// after the layer was removed does not touch freed memory; its members then
// answer CO_E_OBJNOTCONNECTED, as do those of a ShapeMapLayer a client made
// itself.
//
// Members that replace what a draw reads (the theme setters, the save that
// closes and reopens the source) first stop a running redraw and keep the
// renderer idle (WaitForIdle with abort); none redraws, the host calls Update.
#pragma once

#include <cstdint>

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "control/automation/KyLayerRef.h"
#include "platform/com/ComObject.h"

class KyMapTheme;
class KyShapeMapLayer;
class RendererControl;

class ShapeMapLayer : public CComObjectRoot,
                      public KyDispatchImpl<IShapeMapLayer>,
                      public KyImplementationOf<ShapeMapLayer> {
 public:
  using Interfaces = KyInterfaceList<IShapeMapLayer, IDispatch, IKyImplementation>;

  // The layer (of type 0) and the renderer whose draws the members wait for.
  void AttachLayer(const KyLayerRef& layer, RendererControl* renderer);
  // The live layer, or null.
  KyShapeMapLayer* GetLayer() const;

  HRESULT get_AttributeTable(IAttributeTable** pVal) override;
  HRESULT get_MapThemeType(KyShapeMapThemeTypeEnum* pVal) override;
  HRESULT get_MapTheme(IMapTheme** pVal) override;
  HRESULT Set3DTheme(IMapTheme3D** pVal) override;
  HRESULT SetNoneTheme(IMapThemeNone** pVal) override;
  HRESULT SetEqualTheme(IMapThemeEqual** pVal) override;
  HRESULT SetSimilarityTheme(IMapThemeSimilarity** pVal) override;
  HRESULT SetRangeTheme(IMapThemeRange** pVal) override;
  HRESULT get_FillSymbol(IFillSymbol** pVal) override;
  HRESULT get_LineSymbol(ILineSymbol** pVal) override;
  HRESULT get_PointSymbol(IPointSymbol** pVal) override;
  // VARIANT_TRUE when the access's connection string contains "ref://".
  HRESULT IsReference(VARIANT_BOOL* pVal) override;
  // The content kind of the access's set: 0 point, 1 polyline, 2 polygon,
  // 10 multipoint.
  HRESULT get_ShapeType(KyShapeTypeEnum* pVal) override;
  HRESULT get_ShapeTable(IShapeTable** pVal) override;
  // Writes the live features and their rows as FileName's ".shp", ".shx" and
  // ".dbf" (its extension replaced). The new files are written completely
  // under temporary names beside the targets before any target changes, then
  // each is renamed over its target; VARIANT_TRUE only when every step,
  // reopening the layer's own source included, succeeded. On a failed write
  // the targets and the source are untouched; a failed rename puts the old
  // targets back.
  HRESULT SaveToEsriShpFile(BSTR FileName, VARIANT_BOOL* pVal) override;
  // A new Extent with a copy of the layer's box.
  HRESULT get_MBR(IExtent** pVal) override;

 private:
  // The theme replacement shared by the five setters: a new theme of type
  // for the layer, handed out as the interface riid of its wrapper.
  HRESULT SetTheme(std::int32_t type, REFIID riid, void** ppv);
  // Returns once no draw runs; the renderer stays idle until the next request.
  void StopDrawing() const;

  KyLayerRef layer_;
  RendererControl* pRendererControl_ = nullptr;  // not owned; null in a client-made wrapper
};
