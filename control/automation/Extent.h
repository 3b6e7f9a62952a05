// Extent: a value object holding one KyFloatBox behind double properties.
// The sides are 32-bit floats: a put keeps the float nearest to the double,
// a get widens it exactly. Nothing orders the sides. A client-made one starts
// with every side 0.
#pragma once

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "core/types/KyFloatBox.h"
#include "platform/com/ComObject.h"

class Extent : public CComObjectRoot, public KyDispatchImpl<IExtent>, public KyImplementationOf<Extent> {
 public:
  using Interfaces = KyInterfaceList<IExtent, IDispatch, IKyImplementation>;

  HRESULT get_MinX(DOUBLE* pVal) override;
  HRESULT put_MinX(DOUBLE newVal) override;
  HRESULT get_MinY(DOUBLE* pVal) override;
  HRESULT put_MinY(DOUBLE newVal) override;
  HRESULT get_MaxX(DOUBLE* pVal) override;
  HRESULT put_MaxX(DOUBLE newVal) override;
  HRESULT get_MaxY(DOUBLE* pVal) override;
  HRESULT put_MaxY(DOUBLE newVal) override;

  const KyFloatBox& GetBox() const { return box_; }
  void SetBox(const KyFloatBox& box) { box_ = box; }

 private:
  KyFloatBox box_{0.0f, 0.0f, 0.0f, 0.0f};
};
