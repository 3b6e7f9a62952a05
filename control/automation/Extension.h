// Extension: one runnable instance of a registered plug-in, owned: the last
// release stops a run that is going on and waits for its thread. It keeps
// working after its control went (the plug-in then no longer reaches the
// control). One a client made itself has no instance and answers
// CO_E_OBJNOTCONNECTED.
#pragma once

#include <memory>

#include "control/KyMapLibServer.h"
#include "control/automation/KyImplementation.h"
#include "platform/com/ComObject.h"

class KyExtensionInstance;

class Extension : public CComObjectRoot, public KyDispatchImpl<IExtension>, public KyImplementationOf<Extension> {
 public:
  using Interfaces = KyInterfaceList<IExtension, IDispatch, IKyImplementation>;

  Extension();
  ~Extension();
  void AttachInstance(std::unique_ptr<KyExtensionInstance> instance);

  HRESULT get_ID(BSTR* pVal) override;
  // The text of the last put (empty at first); put also hands it to the plug-in.
  HRESULT get_ParameterString(BSTR* pVal) override;
  HRESULT put_ParameterString(BSTR newVal) override;
  HRESULT get_ResultString(BSTR* pVal) override;
  // Starts the plug-in's Run on a thread of its own; VARIANT_FALSE while a
  // run is going on. OnExtensionCompleted reports the end of the run.
  HRESULT Run(VARIANT_BOOL* pVal) override;
  // Both block until the run has ended (at once when none runs).
  HRESULT Stop() override;
  HRESULT WaitForComplete() override;

 private:
  std::unique_ptr<KyExtensionInstance> pInstance_;
};
