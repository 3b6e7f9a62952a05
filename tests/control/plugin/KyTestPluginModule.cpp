// The test plug-in module: object map and entry points.
#include "platform/com/KyComModule.h"
#include "tests/control/plugin/TestExtension.h"

namespace {

// Defined before g_Module, which takes the table in its constructor. Each entry ties an
// implementing class to the data of its coclass.
const KyObjectMapEntry kObjectMap[] = {
    KyObjectEntry<TestExtension>(kCoclass_TestExtension),
    KyObjectEntry<NotAnExtension>(kCoclass_NotAnExtension),
};

KyComModule g_Module(kKyTestPluginLibInfo, kObjectMap);

}  // namespace

// The five exports have C linkage so that a loader finds them by their plain names. Each only
// forwards to g_Module, so all of them work on one module object.
extern "C" KY_COM_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  return g_Module.DllGetClassObject(rclsid, riid, ppv);
}
extern "C" KY_COM_EXPORT HRESULT DllCanUnloadNow() { return g_Module.DllCanUnloadNow(); }
extern "C" KY_COM_EXPORT HRESULT DllRegisterServer() { return g_Module.DllRegisterServer(); }
extern "C" KY_COM_EXPORT HRESULT DllUnregisterServer() { return g_Module.DllUnregisterServer(); }
extern "C" KY_COM_EXPORT HRESULT DllInstall(BOOL bInstall, LPCOLESTR pszCmdLine) {
  return g_Module.DllInstall(bInstall, pszCmdLine);
}
