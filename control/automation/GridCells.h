// GridCells: the cells of a grid layer's grid, handed out by
// IGridMapLayer::Cells. Rows count from the grid's southern edge (row 0 is
// the southern row); an array of values comes north row first, as the grid
// stores them. Writes change the layer's own grid: a grid read in place from
// its file writes each cell through to that file, one opened into memory
// ("OnMemory=1") keeps them in memory.
//
// The grid is found again at every call through the layer, so cells kept
// after the layer or control went answer CO_E_OBJNOTCONNECTED, as do cells a
// client made itself and cells of a layer without a grid.
#pragma once

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "control/automation/KyLayerRef.h"
#include "platform/com/ComObject.h"

class KyGrid;
class KyGridMapLayer;
class RendererControl;

class GridCells : public CComObjectRoot, public KyDispatchImpl<IGridCells>, public KyImplementationOf<GridCells> {
 public:
  using Interfaces = KyInterfaceList<IGridCells, IDispatch, IKyImplementation>;

  void AttachLayer(const KyLayerRef& layer, RendererControl* renderer);

  HRESULT get_RowCount(LONG* pVal) override;
  HRESULT get_ColumnCount(LONG* pVal) override;
  HRESULT get_NullValue(DOUBLE* pVal) override;
  // As last computed (Normalize); writes do not change them.
  HRESULT get_MinValue(DOUBLE* pVal) override;
  HRESULT get_MaxValue(DOUBLE* pVal) override;
  // The side of a cell in map units.
  HRESULT get_Resolution(DOUBLE* pVal) override;
  // Recomputes the minimum and maximum over the cells that are not null.
  HRESULT Normalize() override;
  // A row or column outside the grid reads the null value and writes nothing.
  HRESULT GetValue(LONG Row, LONG Column, DOUBLE* pVal) override;
  HRESULT SetValue(LONG Row, LONG Column, DOUBLE Value) override;
  // The offset from the lower left corner over the cell side, truncated
  // toward zero (not range checked: negative or past the last row outside).
  HRESULT GetRowIndex(DOUBLE MapY, LONG* pVal) override;
  HRESULT GetColumnIndex(DOUBLE MapX, LONG* pVal) override;
  // Replaces the cells by RowCount x ColumnCount doubles taken from a
  // one-dimensional array of doubles in pValues (VT_ARRAY | VT_R8, also by
  // reference), north row first; the layer's extent follows the new size.
  // VARIANT_FALSE, the grid unchanged, when pValues holds no such array, the
  // array holds fewer elements, a count is below 1, or the grid refuses (a
  // grid read in place from its file keeps its size).
  HRESULT SetValuesByDoubleArray(VARIANT pValues, LONG RowCount, LONG ColumnCount, VARIANT_BOOL* pVal) override;

 private:
  KyGridMapLayer* Layer() const;
  // The layer's grid, or null when the layer is gone or has none.
  KyGrid* Grid() const;
  // Before a write: the rendering thread reads the cells without a lock.
  void StopDrawing() const;
  template <class T, class Read>
  HRESULT Get(T* pVal, Read read) const;

  KyLayerRef layer_;
  RendererControl* pRendererControl_ = nullptr;  // not owned
};
