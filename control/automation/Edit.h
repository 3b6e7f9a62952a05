// Edit: how a host drives feature editing, made anew by every get of the
// control's Edit property. It forwards to the control's edit controller and
// looks layer names up in the control's layer list; it holds no state of its
// own. The VARIANT_BOOL results are VARIANT_TRUE exactly when the
// controller's operation succeeded; unknown layer names give VARIANT_FALSE
// or do nothing.
//
// An Edit a client made itself, or one kept after its control went, answers
// CO_E_OBJNOTCONNECTED (out-parameters VARIANT_FALSE or null).
#pragma once

#include "control/KyMapLibServer.h"
#include "control/automation/KyControlTie.h"
#include "control/automation/KyImplementation.h"
#include "platform/com/ComObject.h"

class EditControl;
class KyLayer;
class LayerControl;
class RendererControl;

class Edit : public CComObjectRoot, public KyDispatchImpl<IEdit>, public KyImplementationOf<Edit> {
 public:
  using Interfaces = KyInterfaceList<IEdit, IDispatch, IKyImplementation>;

  // The control's managers; called by the control right after creating the object.
  void SetEditOwner(const KyControlTie& tie, EditControl* edit, LayerControl* layers, RendererControl* renderer);

  HRESULT AddNewRowByMouse(KyShapeTypeEnum ShapeType, LONG FID, VARIANT_BOOL* pVal) override;
  HRESULT SetTargetLayer(BSTR LayerName, VARIANT_BOOL* pVal) override;
  HRESULT Undo() override;
  HRESULT Redo() override;
  HRESULT AddSnapLayer(BSTR LayerName, VARIANT_BOOL* pVal) override;
  HRESULT RemoveSnapLayer(BSTR LayerName) override;
  HRESULT IsSnapLayer(BSTR LayerName, VARIANT_BOOL* pVal) override;
  // Snapping is switched on only by VARIANT_TRUE.
  HRESULT SetVertexSnapEnable(BSTR LayerName, VARIANT_BOOL bEnable) override;
  HRESULT SetEdgeSnapEnable(BSTR LayerName, VARIANT_BOOL bEnable) override;
  HRESULT IsVertexSnapEnable(BSTR LayerName, VARIANT_BOOL* pVal) override;
  HRESULT IsEdgeSnapEnable(BSTR LayerName, VARIANT_BOOL* pVal) override;
  HRESULT RemoveAllSnapLayers() override;
  // A new ValueList with the selected FIDs in ascending order.
  HRESULT GetSelectedRows(IValueList** pVal) override;
  HRESULT get_AllowDeleteByKeyboard(VARIANT_BOOL* pVal) override;
  HRESULT put_AllowDeleteByKeyboard(VARIANT_BOOL newVal) override;
  HRESULT CancelSketch() override;
  HRESULT IsSketching(VARIANT_BOOL* pVal) override;
  HRESULT ModifyAttribute(LONG FID, LONG FieldIndex, BSTR Value, VARIANT_BOOL* pVal) override;
  // A shape layer holding an edited attribute row, an edited feature or a
  // feature marked deleted.
  HRESULT IsLayerEdited(BSTR LayerName, VARIANT_BOOL* pVal) override;
  // Drops the shape layer's edited attribute rows and the edit marks of its
  // live features (deleted ones stay deleted); the history is kept.
  HRESULT ClearEditState(BSTR LayerName) override;
  HRESULT ClearEditHistory() override;
  HRESULT RemoveRow(LONG FID, VARIANT_BOOL* pVal) override;
  // A copy of the element, under FID, added as one undoable step; the
  // client's element is not changed. A null or foreign element gives
  // VARIANT_FALSE.
  HRESULT AddRow(LONG FID, IGraphicElement* pGeometry, VARIANT_BOOL* pVal) override;

 private:
  bool IsConnected() const { return pEditControl_ != nullptr && tie_.IsAlive(); }
  KyLayer* Find(BSTR LayerName) const;
  // Runs body(EditControl&) when connected, else CO_E_OBJNOTCONNECTED.
  template <class F>
  HRESULT Call(F&& body);
  // The same for a VARIANT_BOOL result (VARIANT_FALSE first).
  template <class F>
  HRESULT Ask(VARIANT_BOOL* pVal, F&& body);

  KyControlTie tie_;                             // the managers below are used only while it is alive
  EditControl* pEditControl_ = nullptr;          // not owned
  LayerControl* pLayerControl_ = nullptr;        // not owned
  RendererControl* pRendererControl_ = nullptr;  // not owned: the data guard of ClearEditState
};
