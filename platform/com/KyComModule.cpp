// Server module: class objects and registration.
#include "platform/com/KyComModule.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>

#include "platform/com/KyUtf.h"
#include "platform/registry/KyRegistrar.h"

KyClassFactory::~KyClassFactory() {
  if (pModuleLocks_) --*pModuleLocks_;
}

void KyClassFactory::Init(KyCreatorFunc pfnCreate, std::atomic<LONG>* pModuleLocks) {
  pfnCreate_ = pfnCreate;
  pModuleLocks_ = pModuleLocks;
  ++*pModuleLocks_;
}

HRESULT KyClassFactory::CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) {
  if (!ppvObject) return E_POINTER;
  *ppvObject = nullptr;
  try {
    return pfnCreate_(pUnkOuter, riid, ppvObject);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

HRESULT KyClassFactory::LockServer(BOOL fLock) {
  if (fLock)
    ++*pModuleLocks_;
  else
    --*pModuleLocks_;
  return S_OK;
}

KyComModule::KyComModule(const KyLibraryInfo& library, const KyObjectMapEntry* map, std::size_t count,
                         std::atomic<LONG>& moduleLocks)
    : library_(library), pMap_(map), nMap_(count), locks_(moduleLocks) {}

HRESULT KyComModule::DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  for (std::size_t i = 0; i < nMap_; ++i) {
    const KyObjectMapEntry& e = pMap_[i];
    if (!e.pfnCreateInstance || !IsEqualCLSID(*e.pInfo->pclsid, rclsid)) continue;
    CComObject<KyClassFactory>* factory;
    const HRESULT hr = CComObject<KyClassFactory>::CreateInstance(&factory);
    if (FAILED(hr)) return hr;
    factory->Init(e.pfnCreateInstance, &locks_);
    factory->AddRef();
    const HRESULT qi = factory->QueryInterface(riid, ppv);
    factory->Release();
    return qi;
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT KyComModule::DllCanUnloadNow() { return locks_.load() == 0 ? S_OK : S_FALSE; }

std::string KyComModule::GetModulePath() const {
  Dl_info info;
  if (!::dladdr(static_cast<const void*>(pMap_), &info) || !info.dli_fname) return {};
  char resolved[PATH_MAX];
  if (!::realpath(info.dli_fname, resolved)) return {};
  return resolved;
}

HRESULT KyComModule::RunScript(const char* script, const char* oleMisc, bool bRegister, KyRegistryRoot root) {
  if (!script) return S_OK;
  const std::string path = GetModulePath();
  if (path.empty()) return E_UNEXPECTED;
  KyRegistrar registrar;
  registrar.AddReplacement("MODULE", path);
  registrar.AddReplacement("APPID", KyGuidToString(*library_.pappid));
  if (oleMisc) registrar.AddReplacement("OLEMISC", oleMisc);
  return bRegister ? registrar.Register(script, root) : registrar.Unregister(script, root);
}

HRESULT KyComModule::RegisterServer(KyRegistryRoot root) {
  HRESULT hr = RunScript(library_.pszAppIdScript, nullptr, true, root);
  if (SUCCEEDED(hr)) hr = RunScript(library_.pszTypeLibScript, nullptr, true, root);
  for (std::size_t i = 0; i < nMap_ && SUCCEEDED(hr); ++i)
    hr = RunScript(pMap_[i].pInfo->pszScript, pMap_[i].pInfo->pszOleMisc, true, root);
  return hr;
}

HRESULT KyComModule::UnregisterServer(KyRegistryRoot root) {
  HRESULT first = S_OK;
  auto step = [&](HRESULT hr) {
    if (FAILED(hr) && SUCCEEDED(first)) first = hr;
  };
  for (std::size_t i = 0; i < nMap_; ++i)
    step(RunScript(pMap_[i].pInfo->pszScript, pMap_[i].pInfo->pszOleMisc, false, root));
  step(RunScript(library_.pszTypeLibScript, nullptr, false, root));
  step(RunScript(library_.pszAppIdScript, nullptr, false, root));
  return first;
}

HRESULT KyComModule::DllRegisterServer() { return RegisterServer(KyRegistryRoot::kMachine); }

HRESULT KyComModule::DllUnregisterServer() { return UnregisterServer(KyRegistryRoot::kMachine); }

HRESULT KyComModule::DllInstall(BOOL bInstall, LPCOLESTR pszCmdLine) {
  std::string cmd = KyUtf16ToUtf8(pszCmdLine);
  for (char& c : cmd)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  const KyRegistryRoot root = cmd == "user" ? KyRegistryRoot::kUser : KyRegistryRoot::kMachine;
  if (!bInstall) return UnregisterServer(root);
  const HRESULT hr = RegisterServer(root);
  if (FAILED(hr)) UnregisterServer(root);
  return hr;
}
