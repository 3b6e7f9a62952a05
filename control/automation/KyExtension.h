// KyExtension: the component's own plug-in, an inert one: it accepts any
// parameter text, its run ends at once without touching the map and
// succeeds, and its result is empty. Hosts use it to try the extension
// machinery (register, create, run, wait) without a plug-in module.
#pragma once

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "platform/com/ComObject.h"

class KyExtension : public CComObjectRoot, public KyDispatchImpl<IKyExtension>, public KyImplementationOf<KyExtension> {
 public:
  using Interfaces = KyInterfaceList<IKyExtension, IDispatch, IKyImplementation>;

  HRESULT Run(IDispatch* pMapControl, VARIANT_BOOL* pVal) override;
  HRESULT SetParameters(BSTR Params) override;
  HRESULT GetResultAsString(BSTR* pVal) override;
  HRESULT Stop() override;
};
