/*
 * Answers automation calls on the cells of a grid layer by looking the engine grid up afresh
 * through the layer reference each time. Reads funnel through one template that checks the
 * out-parameter, then the grid, then stores the result under an exception guard. Writes keep a
 * fixed order: find the grid, wait for the rendering thread to go idle, then change it. Bulk
 * replacement also validates and locks the caller's array first and refreshes the extent of the
 * layer's object set afterwards.
 */
#include "control/automation/GridCells.h"

#include <cstdint>

#include "control/automation/KyAutomation.h"
#include "core/data/KyMapAccess.h"
#include "core/data/grid/KyGrid.h"
#include "core/types/KyObjectSet.h"
#include "engine/layers/KyGridMapLayer.h"
#include "engine/render/RendererControl.h"
#include "platform/com/SafeArray.h"

namespace {

// The array of doubles v holds, directly or through a reference (to the
// array or to a VARIANT holding it), else null.
SAFEARRAY* DoubleArrayOf(const VARIANT& v) {
  constexpr VARTYPE kArray = VT_ARRAY | VT_R8;
  const VARIANT* p = &v;
  // Only one level of reference is unwrapped: a VARIANT that refers to another reference to a
  // VARIANT matches none of the tests below and gives null.
  if (p->vt == (VT_BYREF | VT_VARIANT)) {
    p = p->pvarVal;
    if (!p) return nullptr;
  }
  // The type tag is compared whole, so an array of another element type, such as VT_ARRAY | VT_I4,
  // is refused rather than converted.
  if (p->vt == kArray) return p->parray;
  if (p->vt == (VT_BYREF | kArray)) return p->pparray ? *p->pparray : nullptr;
  return nullptr;
}

}  // namespace

void GridCells::AttachLayer(const KyLayerRef& layer, RendererControl* renderer) {
  layer_ = layer;
  pRendererControl_ = renderer;
}

// The cast gives null both for a layer that is gone and for one of another kind, so callers need a
// single test.
KyGridMapLayer* GridCells::Layer() const { return dynamic_cast<KyGridMapLayer*>(layer_.Get()); }

KyGrid* GridCells::Grid() const {
  KyGridMapLayer* layer = Layer();
  return layer ? layer->GetGrid() : nullptr;
}

void GridCells::StopDrawing() const {
  // The renderer is a plain pointer that is not owned, so it is followed only while the layer
  // reference reports the control alive.
  if (pRendererControl_ && layer_.IsControlAlive()) pRendererControl_->WaitForIdle(true);
}

// A null pVal is answered before the grid is looked up, so E_POINTER wins over
// CO_E_OBJNOTCONNECTED. On either, or when read throws, *pVal stays as the caller set it.
template <class T, class Read>
HRESULT GridCells::Get(T* pVal, Read read) const {
  if (!pVal) return E_POINTER;
  const KyGrid* grid = Grid();
  if (!grid) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] { return KyOut(pVal, read(*grid)); });
}

HRESULT GridCells::get_RowCount(LONG* pVal) {
  return Get(pVal, [](const KyGrid& g) { return g.GetRowCount(); });
}

HRESULT GridCells::get_ColumnCount(LONG* pVal) {
  return Get(pVal, [](const KyGrid& g) { return g.GetColumnCount(); });
}

HRESULT GridCells::get_NullValue(DOUBLE* pVal) {
  return Get(pVal, [](const KyGrid& g) { return g.GetNullValue(); });
}

HRESULT GridCells::get_MinValue(DOUBLE* pVal) {
  return Get(pVal, [](const KyGrid& g) { return g.GetMinValue(); });
}

HRESULT GridCells::get_MaxValue(DOUBLE* pVal) {
  return Get(pVal, [](const KyGrid& g) { return g.GetMaxValue(); });
}

HRESULT GridCells::get_Resolution(DOUBLE* pVal) {
  return Get(pVal, [](const KyGrid& g) { return g.GetResolution(); });
}

HRESULT GridCells::GetValue(LONG Row, LONG Column, DOUBLE* pVal) {
  return Get(pVal, [&](const KyGrid& g) { return g.GetValue(Row, Column); });
}

HRESULT GridCells::GetRowIndex(DOUBLE MapY, LONG* pVal) {
  return Get(pVal, [&](const KyGrid& g) { return g.GetRowIndex(MapY); });
}

HRESULT GridCells::GetColumnIndex(DOUBLE MapX, LONG* pVal) {
  return Get(pVal, [&](const KyGrid& g) { return g.GetColumnIndex(MapX); });
}

HRESULT GridCells::Normalize() {
  KyGrid* grid = Grid();
  if (!grid) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    StopDrawing();  // the colour lookup reads the minimum and maximum
    grid->UpdateMinMax();
    return S_OK;
  });
}

HRESULT GridCells::SetValue(LONG Row, LONG Column, DOUBLE Value) {
  KyGrid* grid = Grid();
  if (!grid) return CO_E_OBJNOTCONNECTED;
  return KyGuard([&] {
    StopDrawing();
    grid->SetValue(Row, Column, Value);
    return S_OK;
  });
}

HRESULT GridCells::SetValuesByDoubleArray(VARIANT pValues, LONG RowCount, LONG ColumnCount, VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  KyGridMapLayer* layer = Layer();
  KyGrid* grid = layer ? layer->GetGrid() : nullptr;
  if (!grid) return CO_E_OBJNOTCONNECTED;
  *pVal = VARIANT_FALSE;
  return KyGuard([&] {
    SAFEARRAY* array = DoubleArrayOf(pValues);
    VARTYPE vt = VT_EMPTY;
    // The null test must come first, because the later conditions hand the array to the SafeArray
    // functions. Type and element size are asked of the array itself, as its memory is read as
    // plain doubles below.
    if (!array || RowCount < 1 || ColumnCount < 1 || SafeArrayGetDim(array) != 1 ||
        FAILED(SafeArrayGetVartype(array, &vt)) || vt != VT_R8 || SafeArrayGetElemsize(array) != sizeof(double))
      return S_OK;
    // Both counts are at least 1 here, so the casts keep their values. The product is formed in 64
    // bits: 70000 x 70000 is 4900000000, more than a LONG can hold.
    const auto wanted = static_cast<std::uint64_t>(RowCount) * static_cast<std::uint64_t>(ColumnCount);
    // Surplus elements are allowed: for 2 x 3 cells an array of 6 or more passes and one of 5 is
    // refused.
    if (array->rgsabound[0].cElements < wanted) return S_OK;
    // Held locked while read, so the caller cannot free it meanwhile.
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data))) return S_OK;
    // Drawing is stopped only after every check has passed, so a refused array does not disturb
    // it.
    StopDrawing();
    const bool taken = grid->SetValuesByDoubleArray(static_cast<const double*>(data), RowCount, ColumnCount);
    SafeArrayUnaccessData(array);
    if (taken && layer->GetAccess() && layer->GetAccess()->GetObjectSet())
      layer->GetAccess()->GetObjectSet()->UpdateExtent();
    *pVal = KyBoolOut(taken);
    return S_OK;
  });
}
