// The test server module: object map and entry points.
#include "platform/com/KyComModule.h"
#include "tests/com/module/Counter.h"
#include "tests/com/module/TestControl.h"

namespace {

// Publishes the test module's coclasses through the COM DLL exports, each of which just forwards
// to the one module object built from the type library info and this map. Counter stands here
// twice, so kCoclass_Counter and kCoclass_Token both create the same class.
const KyObjectMapEntry kObjectMap[] = {
    KyObjectEntry<Counter>(kCoclass_Counter),
    KyObjectEntry<TestControl>(kCoclass_TestControl),
    KyObjectEntry<Counter>(kCoclass_Token),
};

// Has to follow kObjectMap: within one file, objects that need run-time initialisation get it in
// order of definition.
KyComModule g_Module(kKyTestLibInfo, kObjectMap);

}  // namespace

extern "C" KY_COM_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  return g_Module.DllGetClassObject(rclsid, riid, ppv);
}
extern "C" KY_COM_EXPORT HRESULT DllCanUnloadNow() { return g_Module.DllCanUnloadNow(); }
extern "C" KY_COM_EXPORT HRESULT DllRegisterServer() { return g_Module.DllRegisterServer(); }
extern "C" KY_COM_EXPORT HRESULT DllUnregisterServer() { return g_Module.DllUnregisterServer(); }
extern "C" KY_COM_EXPORT HRESULT DllInstall(BOOL bInstall, LPCOLESTR pszCmdLine) {
  return g_Module.DllInstall(bInstall, pszCmdLine);
}
extern "C" KY_COM_EXPORT HRESULT DllGetTypeLib(ITypeLib** ppTLib) { return g_Module.DllGetTypeLib(ppTLib); }
