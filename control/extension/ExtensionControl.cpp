// Extension registry: ProgID to class, one trial object per registration.
#include "control/extension/ExtensionControl.h"

#include <cstring>
#include <new>

#include "control/extension/KyExtensionInstance.h"
#include "core/util/KyConversion.h"
#include "platform/com/ComRuntime.h"

namespace {

// The ProgIDs the platform takes fit 1024 UTF-16 units with the terminator.
constexpr std::size_t kProgIdChars = 1024;

// A new plug-in object of progId; null on every failure.
IKyExtension* CreatePlugin(const std::string& progId) {
  OLECHAR wide[kProgIdChars + 1];
  AnsiToWide(progId.c_str(), wide);
  std::size_t length = 0;
  while (wide[length]) ++length;
  if (length >= kProgIdChars) return nullptr;  // too long (the conversion cut it)
  CLSID clsid{};
  CLSIDFromProgID(wide, &clsid);
  if (clsid == CLSID{}) return nullptr;
  void* object = nullptr;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IKyExtension, &object)) || !object)
    return nullptr;
  return static_cast<IKyExtension*>(object);
}

}  // namespace

void ExtensionControl::SetHost(IKyMapControl* mapControl, HWND hWnd) {
  pMapControl_ = mapControl;
  hWnd_ = hWnd;
}

bool ExtensionControl::Register(const std::string& name, const std::string& progId) {
  if (mapRegistry_.count(name)) return false;
  IKyExtension* trial = CreatePlugin(progId);
  if (!trial) return false;
  trial->Release();  // it only proved that the class works
  mapRegistry_[name] = progId;
  return true;
}

KyExtensionInstance* ExtensionControl::CreateExtension(const std::string& id, const std::string& name) {
  auto it = mapRegistry_.find(name);
  if (it == mapRegistry_.end()) return nullptr;
  IKyExtension* plugin = CreatePlugin(it->second);
  if (!plugin) return nullptr;
  auto* instance = new (std::nothrow) KyExtensionInstance(id, plugin, pMapControl_, hWnd_);
  if (!instance) plugin->Release();
  return instance;
}
