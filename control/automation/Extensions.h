// Extensions: the control's registry of plug-in extensions as a host sees
// it, made anew by every get of the control's Extensions property. It holds
// no state of its own. Only classes the component runtime creates in process
// are accepted.
//
// An Extensions a client made itself, or one kept after its control went,
// answers CO_E_OBJNOTCONNECTED.
#pragma once

#include "control/KyMapLibServer.h"
#include "control/automation/KyControlTie.h"
#include "control/automation/KyImplementation.h"
#include "platform/com/ComObject.h"

class ExtensionControl;

class Extensions : public CComObjectRoot, public KyDispatchImpl<IExtensions>, public KyImplementationOf<Extensions> {
 public:
  using Interfaces = KyInterfaceList<IExtensions, IDispatch, IKyImplementation>;

  void SetExtensionsOwner(const KyControlTie& tie, ExtensionControl* extensions);

  // VARIANT_FALSE when the name is taken, the ProgID names no class, or no
  // object of it with the extension interface can be made.
  HRESULT Register(BSTR ExtensionName, BSTR ProgID, VARIANT_BOOL* pVal) override;
  // A new Extension owning a new instance of the named plug-in; null with
  // S_OK for an unregistered name or a plug-in that cannot be made.
  HRESULT CreateExtension(BSTR ID, BSTR ExtensionName, IExtension** pVal) override;

 private:
  bool IsConnected() const { return pExtensionControl_ != nullptr && tie_.IsAlive(); }

  KyControlTie tie_;
  ExtensionControl* pExtensionControl_ = nullptr;  // not owned
};
