// Server module: class objects and registration.
#include "platform/com/KyComModule.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/com/KyTypeLib.h"
#include "platform/com/KyUtf.h"
#include "platform/registry/KyRegistrar.h"

// Serves a module's classes to COM clients and writes or removes their registry entries. A class
// request searches the object map and yields a factory that calls the matching entry's creator;
// factories and server locks share one atomic counter, which decides whether the module may
// unload. Registration gathers the library's and the classes' scripts into an ordered list, which
// one routine applies to a single registry tree. The install entry point only picks the root and
// direction.
KyClassFactory::~KyClassFactory() {
  // The pointer is null when Init never ran, and then there is no lock to give back.
  if (pModuleLocks_) --*pModuleLocks_;
}

void KyClassFactory::Init(KyCreatorFunc pfnCreate, std::atomic<LONG>* pModuleLocks) {
  pfnCreate_ = pfnCreate;
  pModuleLocks_ = pModuleLocks;
  // Init must run once per factory: the destructor gives back one lock, so a second call would
  // leave the count too high and the module loaded.
  ++*pModuleLocks_;
}

HRESULT KyClassFactory::CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) {
  if (!ppvObject) return E_POINTER;
  *ppvObject = nullptr;
  // No exception may cross the COM boundary, so whatever a creator throws becomes E_OUTOFMEMORY.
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
    // An entry without a creator is described only; skipping it makes a request for it end in
    // CLASS_E_CLASSNOTAVAILABLE.
    if (!e.pfnCreateInstance || !IsEqualCLSID(*e.pInfo->pclsid, rclsid)) continue;
    CComObject<KyClassFactory>* factory;
    const HRESULT hr = CComObject<KyClassFactory>::CreateInstance(&factory);
    if (FAILED(hr)) return hr;
    factory->Init(e.pfnCreateInstance, &locks_);
    // This reference spans QueryInterface. If riid is refused, the Release below drops the factory
    // and its module lock; if it is granted, the caller's reference remains.
    factory->AddRef();
    const HRESULT qi = factory->QueryInterface(riid, ppv);
    factory->Release();
    return qi;
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT KyComModule::DllGetTypeLib(ITypeLib** ppTLib) { return KyCreateTypeLib(library_.pTypeLib, ppTLib); }

HRESULT KyComModule::DllCanUnloadNow() { return locks_.load() == 0 ? S_OK : S_FALSE; }

std::string KyComModule::GetModulePath() const {
  Dl_info info;
  // The object map is data of the module itself, so its address leads dladdr to that module's
  // file, even if this code were linked elsewhere.
  if (!::dladdr(static_cast<const void*>(pMap_), &info) || !info.dli_fname) return {};
  char resolved[PATH_MAX];
  if (!::realpath(info.dli_fname, resolved)) return {};
  return resolved;
}

HRESULT KyComModule::RunScripts(const std::vector<Script>& scripts, bool bRegister, KyRegistryRoot root) {
  const std::string path = GetModulePath();
  if (path.empty()) return E_UNEXPECTED;
  const std::string appId = KyGuidToString(*library_.pappid);
  HRESULT first = S_OK;
  // Every script is applied to one loaded tree and the tree is written once:
  // a registration lands whole or not at all, and a crash half-way leaves the
  // store as it was.
  KyRegistryStore store = KyRegistry::GetStore(root);
  const bool written = store.Update([&](KyRegistryKey& tree) {
    for (const Script& script : scripts) {
      if (!script.pszText) continue;
      // A new registrar for each script keeps one control's OLEMISC value from reaching the next
      // script.
      KyRegistrar registrar;
      registrar.AddReplacement("MODULE", path);
      registrar.AddReplacement("APPID", appId);
      if (script.pszOleMisc) registrar.AddReplacement("OLEMISC", script.pszOleMisc);
      if (registrar.Apply(script.pszText, bRegister, tree)) continue;
      // Only the first failure is kept. Unregistering goes on to the next script and still returns
      // true, so the removals that worked are written.
      if (SUCCEEDED(first)) first = DISP_E_EXCEPTION;
      if (bRegister) return false;  // nothing of a failed registration is written
    }
    return true;
  });
  // The script failure is tested first because an abandoned registration also leaves written
  // false; REGDB_E_WRITEREGDB is left for a store that could not be updated.
  if (FAILED(first)) return first;
  return written ? S_OK : REGDB_E_WRITEREGDB;
}

HRESULT KyComModule::RegisterServer(KyRegistryRoot root) {
  std::vector<Script> scripts{{library_.pszAppIdScript, nullptr}, {library_.pszTypeLibScript, nullptr}};
  for (std::size_t i = 0; i < nMap_; ++i) scripts.push_back({pMap_[i].pInfo->pszScript, pMap_[i].pInfo->pszOleMisc});
  return RunScripts(scripts, true, root);
}

HRESULT KyComModule::UnregisterServer(KyRegistryRoot root) {
  std::vector<Script> scripts;
  for (std::size_t i = 0; i < nMap_; ++i) scripts.push_back({pMap_[i].pInfo->pszScript, pMap_[i].pInfo->pszOleMisc});
  scripts.push_back({library_.pszTypeLibScript, nullptr});
  scripts.push_back({library_.pszAppIdScript, nullptr});
  return RunScripts(scripts, false, root);
}

HRESULT KyComModule::DllRegisterServer() { return RegisterServer(KyRegistryRoot::kMachine); }

HRESULT KyComModule::DllUnregisterServer() { return UnregisterServer(KyRegistryRoot::kMachine); }

HRESULT KyComModule::DllInstall(BOOL bInstall, LPCOLESTR pszCmdLine) {
  std::string cmd = KyUtf16ToUtf8(pszCmdLine);
  for (char& c : cmd)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  // "User" and "USER" both fold to "user"; any other text selects the machine root.
  const KyRegistryRoot root = cmd == "user" ? KyRegistryRoot::kUser : KyRegistryRoot::kMachine;
  if (!bInstall) return UnregisterServer(root);
  const HRESULT hr = RegisterServer(root);
  // The result of the undo is dropped, so the caller gets the error that stopped the registration.
  if (FAILED(hr)) UnregisterServer(root);
  return hr;
}
