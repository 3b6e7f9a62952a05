// AttributeRow: the values of one attribute record of a shape layer, by its
// feature id. It keeps a copy of the row the table loaded (GetRow, Load), so
// its values stay readable whatever else releases that row meanwhile: a
// redraw, another AttributeRow of the same record, the layer's removal.
// Unload hands the table's row back; without a row the values read as the
// empty text and 0.
#pragma once

#include <cstdint>
#include <memory>

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "control/automation/KyLayerData.h"
#include "core/types/KyAttributeRow.h"
#include "platform/com/ComObject.h"

class AttributeRow : public CComObjectRoot,
                     public KyDispatchImpl<IAttributeRow>,
                     public KyImplementationOf<AttributeRow> {
 public:
  using Interfaces = KyInterfaceList<IAttributeRow, IDispatch, IKyImplementation>;

  void Attach(const KyLayerData& data, std::uint32_t fid) {
    data_ = data;
    nFid_ = fid;
  }
  // Loads the record into the table and takes a copy of it; false, nothing
  // changed, when the table cannot give it.
  bool LoadRow();

  // Column Index as stored (trimmed when loaded).
  HRESULT GetValueAsString(LONG Index, BSTR* pVal) override;
  // atoi of the text ("12.7" gives 12).
  HRESULT GetValueAsInteger(LONG Index, LONG* pVal) override;
  // atof of the text ("" gives 0).
  HRESULT GetValueAsFloat(LONG Index, DOUBLE* pVal) override;
  HRESULT Load(VARIANT_BOOL* pVal) override;
  // The table destroys its row unless editing marked it.
  HRESULT Unload() override;

 private:
  KyLayerData data_;
  std::uint32_t nFid_ = 0;
  std::unique_ptr<KyAttributeRow> pRow_;  // copy of the loaded row; null while none
};
