/*
 * Turns a host's editing calls into calls on the control's EditControl. Nearly every method passes
 * a lambda to Call (no result) or Ask (a VARIANT_BOOL result), which test the connection before
 * touching any manager. Layer names are resolved afresh at each call, so no layer pointer outlives
 * the call that found it. The edited state of a layer is read and cleared here directly, through
 * KyEditTarget, without the controller.
 */
#include "control/automation/Edit.h"

#include <memory>

#include "control/automation/KyAutomation.h"
#include "control/automation/KyElementModel.h"
#include "control/automation/ValueList.h"
#include "core/graphic/KyGraphicElement.h"
#include "core/types/KyAttributeRowStore.h"
#include "core/types/KyMapItem.h"
#include "core/types/KyObjectSet.h"
#include "engine/edit/EditControl.h"
#include "engine/edit/KyEditSelection.h"
#include "engine/edit/KyEditTarget.h"
#include "engine/layers/KyLayer.h"
#include "engine/layers/LayerControl.h"
#include "engine/render/RendererControl.h"

// Until this has run with a non-null edit controller, IsConnected is false. The managers are
// borrowed, and tie is what tells later calls that they still exist, so all four must come from
// the same control.
void Edit::SetEditOwner(const KyControlTie& tie, EditControl* edit, LayerControl* layers, RendererControl* renderer) {
  tie_ = tie;
  pEditControl_ = edit;
  pLayerControl_ = layers;
  pRendererControl_ = renderer;
}

// Null for an unknown name or when there is no layer list. Call it only from inside a Call or Ask
// body, because it does not test the tie itself.
KyLayer* Edit::Find(BSTR LayerName) const {
  return pLayerControl_ ? pLayerControl_->FindLayer(KyTextIn(LayerName)) : nullptr;
}

// The connection is tested before body runs, so body may use the managers freely. A body that
// finds nothing to do just returns, and the client still gets S_OK.
template <class F>
HRESULT Edit::Call(F&& body) {
  if (!IsConnected()) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    body(*pEditControl_);
    return S_OK;
  });
}

// The result is set to VARIANT_FALSE before anything can fail, so the client never reads an unset
// value. A refused operation is S_OK with VARIANT_FALSE; a failure code is kept for a null pVal, a
// lost connection or what KyGuard reports.
template <class F>
HRESULT Edit::Ask(VARIANT_BOOL* pVal, F&& body) {
  if (!pVal) return E_POINTER;
  *pVal = VARIANT_FALSE;
  if (!IsConnected()) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    *pVal = KyBoolOut(body(*pEditControl_));
    return S_OK;
  });
}

HRESULT Edit::AddNewRowByMouse(KyShapeTypeEnum ShapeType, LONG FID, VARIANT_BOOL* pVal) {
  return Ask(pVal, [&](EditControl& e) { return e.AddNewRowByMouse(static_cast<int>(ShapeType), FID); });
}

HRESULT Edit::SetTargetLayer(BSTR LayerName, VARIANT_BOOL* pVal) {
  return Ask(pVal, [&](EditControl& e) {
    KyLayer* layer = Find(LayerName);
    // The null test comes first, so an unknown name gives false without reaching the controller.
    return layer && e.SetTargetLayer(layer);
  });
}

HRESULT Edit::Undo() {
  return Call([](EditControl& e) { e.Undo(); });
}

HRESULT Edit::Redo() {
  return Call([](EditControl& e) { e.Redo(); });
}

HRESULT Edit::AddSnapLayer(BSTR LayerName, VARIANT_BOOL* pVal) {
  return Ask(pVal, [&](EditControl& e) {
    KyLayer* layer = Find(LayerName);
    return layer && e.AddSnapLayer(layer);
  });
}

HRESULT Edit::RemoveSnapLayer(BSTR LayerName) {
  return Call([&](EditControl& e) {
    if (KyLayer* layer = Find(LayerName)) e.RemoveSnapLayer(layer);
  });
}

// The controller's snap settings are looked up by name, so no layer is searched for here; only
// adding and removing a snap layer need the layer itself.
HRESULT Edit::IsSnapLayer(BSTR LayerName, VARIANT_BOOL* pVal) {
  return Ask(pVal, [&](EditControl& e) { return e.IsSnapLayer(KyTextIn(LayerName)); });
}

HRESULT Edit::SetVertexSnapEnable(BSTR LayerName, VARIANT_BOOL bEnable) {
  return Call([&](EditControl& e) { e.SetVertexSnapEnable(KyTextIn(LayerName), KyBoolIn(bEnable)); });
}

HRESULT Edit::SetEdgeSnapEnable(BSTR LayerName, VARIANT_BOOL bEnable) {
  return Call([&](EditControl& e) { e.SetEdgeSnapEnable(KyTextIn(LayerName), KyBoolIn(bEnable)); });
}

HRESULT Edit::IsVertexSnapEnable(BSTR LayerName, VARIANT_BOOL* pVal) {
  return Ask(pVal, [&](EditControl& e) { return e.IsVertexSnapEnable(KyTextIn(LayerName)); });
}

HRESULT Edit::IsEdgeSnapEnable(BSTR LayerName, VARIANT_BOOL* pVal) {
  return Ask(pVal, [&](EditControl& e) { return e.IsEdgeSnapEnable(KyTextIn(LayerName)); });
}

HRESULT Edit::RemoveAllSnapLayers() {
  return Call([](EditControl& e) { e.RemoveAllSnapLayers(); });
}

HRESULT Edit::GetSelectedRows(IValueList** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (!IsConnected()) return CO_E_OBJNOTCONNECTED;
  // The selection changes only on this thread, so reading it here needs no lock.
  return KyGuard([&] {
    return KyHandOut<ValueList>(pVal, [&](ValueList& list) {
      const KyEditSelection* selection = pEditControl_->GetSelection();
      // Without a selection the client still gets a list, an empty one, rather than null.
      if (!selection) return;
      KyEditSelection::Iterator it;
      selection->First(&it);
      std::int32_t fid = 0;
      while (selection->Next(&it, &fid)) list.AddValue(std::to_string(fid));
    });
  });
}

HRESULT Edit::get_AllowDeleteByKeyboard(VARIANT_BOOL* pVal) {
  return Ask(pVal, [](EditControl& e) { return e.GetAllowDeleteByKeyboard(); });
}

HRESULT Edit::put_AllowDeleteByKeyboard(VARIANT_BOOL newVal) {
  return Call([&](EditControl& e) { e.SetAllowDeleteByKeyboard(KyBoolIn(newVal)); });
}

HRESULT Edit::CancelSketch() {
  return Call([](EditControl& e) { e.CancelSketch(); });
}

HRESULT Edit::IsSketching(VARIANT_BOOL* pVal) {
  return Ask(pVal, [](EditControl& e) { return e.IsSketching(); });
}

HRESULT Edit::ModifyAttribute(LONG FID, LONG FieldIndex, BSTR Value, VARIANT_BOOL* pVal) {
  return Ask(pVal, [&](EditControl& e) { return e.ModifyAttribute(FID, FieldIndex, KyTextIn(Value)); });
}

// The tests run from cheap to costly: the row store first, then a walk over the features that
// stops at the first edited one. An unknown or non-shape layer counts as not edited.
HRESULT Edit::IsLayerEdited(BSTR LayerName, VARIANT_BOOL* pVal) {
  return Ask(pVal, [&](EditControl&) {
    KyLayer* layer = Find(LayerName);
    if (!layer || !KyEditTarget::IsShapeLayer(layer)) return false;
    // Only edited rows stay in the row store.
    const KyAttributeRowStore* rows = KyEditTarget::RowStoreOf(layer);
    if (rows && rows->GetRowCount() > 0) return true;
    const KyObjectSet* set = KyEditTarget::ObjectSetOf(layer);
    if (!set) return false;
    // Next passes over features marked deleted while GetCount includes them, so the two numbers
    // differ when one is deleted: 5 features with 1 deleted give live = 4, and the answer is true.
    std::uint32_t live = 0;
    KyObjectSet::Iterator it;
    set->First(it);
    while (KyMapItem* item = set->Next(it)) {
      const auto* record = dynamic_cast<const KyEditableMapItem*>(item);
      if (record && record->IsEdited()) return true;
      ++live;
    }
    return live != set->GetCount();  // some features are marked deleted
  });
}

// The deleted features are not visited, so IsLayerEdited still answers VARIANT_TRUE afterwards for
// a layer that has one.
HRESULT Edit::ClearEditState(BSTR LayerName) {
  return Call([&](EditControl&) {
    KyLayer* layer = Find(LayerName);
    if (!layer || !KyEditTarget::IsShapeLayer(layer)) return;
    // Unloading records pulls geometry from under a running redraw.
    auto clear = [&] {
      if (KyAttributeRowStore* rows = KyEditTarget::RowStoreOf(layer)) rows->Clear();
      KyObjectSet* set = KyEditTarget::ObjectSetOf(layer);
      if (!set) return;
      KyObjectSet::Iterator it;
      set->First(it);
      while (KyMapItem* item = set->Next(it)) {
        auto* record = dynamic_cast<KyEditableMapItem*>(item);
        // Items that are not editable records carry no edit marks and are passed over.
        if (!record) continue;
        record->SetEdited(false);
        record->SetEditMarks(false);
      }
    };
    // RunWithoutDraw returns true when it had to stop a redraw, and only then is a new one
    // requested. Without a renderer there is no redraw to keep out, so the work runs directly.
    if (pRendererControl_) {
      if (pRendererControl_->RunWithoutDraw(clear)) pRendererControl_->Redraw();  // the one cut short
    } else {
      clear();
    }
  });
}

HRESULT Edit::ClearEditHistory() {
  return Call([](EditControl& e) { e.ClearEditHistory(); });
}

HRESULT Edit::RemoveRow(LONG FID, VARIANT_BOOL* pVal) {
  return Ask(pVal, [&](EditControl& e) { return e.RemoveRow(FID); });
}

HRESULT Edit::AddRow(LONG FID, IGraphicElement* pGeometry, VARIANT_BOOL* pVal) {
  return Ask(pVal, [&](EditControl& e) {
    const KyGraphicElement* source = KyElementModelOf(pGeometry);
    if (!source) return false;
    // The controller builds the row from the copy and keeps nothing of it.
    std::unique_ptr<KyGraphicElement> copy(source->Clone(static_cast<std::uint32_t>(FID)));
    return e.AddRow(FID, copy.get());
  });
}
