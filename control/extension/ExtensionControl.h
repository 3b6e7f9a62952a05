// The control's registry of plug-in extensions: names with their ProgIDs,
// and the factory of their instances.
//
// Only classes the component runtime can create in process are accepted,
// which means modules registered with an absolute path (the runtime refuses
// the rest). Every failure is a false or null result; nothing is logged.
#pragma once

#include <map>
#include <string>

#include "control/KyMapLib.h"

class KyExtensionInstance;

class ExtensionControl {
 public:
  ExtensionControl() = default;
  // Frees the registry; instances belong to their callers.
  ~ExtensionControl() = default;
  ExtensionControl(const ExtensionControl&) = delete;
  ExtensionControl& operator=(const ExtensionControl&) = delete;

  // The control's interface (not referenced: the control outlives this
  // object) and window, given when the window is made.
  void SetHost(IKyMapControl* mapControl, HWND hWnd);

  // False when the name is taken, the ProgID has no class, or no object of
  // it with the extension interface can be made (the trial object is
  // released at once).
  bool Register(const std::string& name, const std::string& progId);
  // A new instance of the registered name's plug-in, the caller's; null
  // when the name is unknown or the plug-in cannot be made.
  KyExtensionInstance* CreateExtension(const std::string& id, const std::string& name);

 private:
  std::map<std::string, std::string> mapRegistry_;  // name -> ProgID, case-sensitive names
  IKyMapControl* pMapControl_ = nullptr;            // not referenced
  HWND hWnd_ = nullptr;
};
