// Co* functions: thread initialisation counts, class lookup and the table of
// loaded server modules.
#include "platform/com/ComRuntime.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include "platform/com/IClassFactory.h"
#include "platform/com/KyUtf.h"
#include "platform/registry/KyRegistry.h"

namespace {

using DllGetClassObjectFunc = HRESULT (*)(REFCLSID, REFIID, LPVOID*);
using DllCanUnloadNowFunc = HRESULT (*)();
using DllGetTypeLibFunc = HRESULT (*)(ITypeLib**);

// nInits counts the CoInitializeEx calls still to be balanced by CoUninitialize; dwModel has
// meaning only while nInits is above 0.
struct ThreadState {
  int nInits = 0;
  DWORD dwModel = 0;
};
thread_local ThreadState t_state;

// Threads that are initialised now; the last one to leave frees modules.
std::mutex g_initLock;
// Counts threads, not calls: two nested CoInitializeEx calls on one thread add 1. Guarded by
// g_initLock.
int g_nInitialisedThreads = 0;

struct LoadedModule {
  void* hModule = nullptr;
  DllGetClassObjectFunc pfnGetClassObject = nullptr;
  DllCanUnloadNowFunc pfnCanUnloadNow = nullptr;
  DllGetTypeLibFunc pfnGetTypeLib = nullptr;  // null: the module carries no type library
  int nBusy = 0;  // calls of DllGetClassObject under way: the module stays loaded
};

// Modules loaded by this runtime, by registered path.
std::mutex g_moduleLock;
// Callers hold g_moduleLock for as long as they use the map or an iterator into it.
std::map<std::string, LoadedModule>& Modules() {
  static auto* modules = new std::map<std::string, LoadedModule>();  // outlives static destruction
  return *modules;
}

// Requiring a leading slash also keeps dlopen from searching the library path for a bare name.
// stat follows symbolic links, so a link to a regular file passes.
bool IsLoadablePath(const std::string& path) {
  if (path.empty() || path[0] != '/') return false;
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Finds or loads the module and marks it busy; EndCall ends the mark.
HRESULT BeginCall(const std::string& path, DllGetClassObjectFunc& pfn, DllGetTypeLibFunc* pfnTypeLib = nullptr) {
  // The lock is held across dlopen, so two threads asking for the same path cannot both load and
  // insert it. It is not recursive: a module's static initialisers must not call back into
  // functions that take it.
  std::lock_guard<std::mutex> guard(g_moduleLock);
  auto it = Modules().find(path);
  if (it == Modules().end()) {
    if (!IsLoadablePath(path)) return CO_E_DLLNOTFOUND;
    // RTLD_NOW makes unresolved symbols fail here instead of at a later call; RTLD_LOCAL keeps one
    // module's exports from satisfying another's lookups.
    void* h = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) return CO_E_DLLNOTFOUND;
    LoadedModule m;
    m.hModule = h;
    m.pfnGetClassObject = reinterpret_cast<DllGetClassObjectFunc>(::dlsym(h, "DllGetClassObject"));
    m.pfnCanUnloadNow = reinterpret_cast<DllCanUnloadNowFunc>(::dlsym(h, "DllCanUnloadNow"));
    m.pfnGetTypeLib = reinterpret_cast<DllGetTypeLibFunc>(::dlsym(h, "DllGetTypeLib"));
    if (!m.pfnGetClassObject) {
      ::dlclose(h);
      return CO_E_ERRORINDLL;
    }
    it = Modules().emplace(path, m).first;
  }
  pfn = it->second.pfnGetClassObject;
  if (pfnTypeLib) *pfnTypeLib = it->second.pfnGetTypeLib;
  // Raised under the same lock as the lookup, so CoFreeUnusedLibraries cannot unload the module
  // before the caller uses the function pointer.
  ++it->second.nBusy;
  return S_OK;
}

// The default value of a key below the classes root: REGDB_E_CLASSNOTREG
// when it is missing, REGDB_E_READREGDB when the store cannot be read.
HRESULT ClassValue(const std::string& key, std::string& value) {
  switch (KyRegistry::QueryClassValue(key, "", value)) {
    case KyRegistry::Lookup::kFound:
      return S_OK;
    case KyRegistry::Lookup::kMissing:
      return REGDB_E_CLASSNOTREG;
    case KyRegistry::Lookup::kUnreadable:
      return REGDB_E_READREGDB;
  }
  return REGDB_E_READREGDB;
}

void EndCall(const std::string& path) {
  std::lock_guard<std::mutex> guard(g_moduleLock);
  auto it = Modules().find(path);
  if (it != Modules().end()) --it->second.nBusy;
}

}  // namespace

HRESULT CoInitializeEx(LPVOID, DWORD dwCoInit) {
  // A repeated call with the same model raises the count from 1 to 2 and then needs two
  // CoUninitialize calls; a refused one leaves the count alone and needs none.
  if (t_state.nInits > 0) {
    if (t_state.dwModel != dwCoInit) return RPC_E_CHANGED_MODE;
    ++t_state.nInits;
    return S_FALSE;
  }
  t_state.nInits = 1;
  t_state.dwModel = dwCoInit;
  std::lock_guard<std::mutex> guard(g_initLock);
  ++g_nInitialisedThreads;
  return S_OK;
}

HRESULT CoInitialize(LPVOID pvReserved) { return CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED); }

void CoUninitialize() {
  // The test for 0 comes first, so an unbalanced call returns without making the count negative.
  // Otherwise the count drops, and only a drop to 0 goes on.
  if (t_state.nInits == 0 || --t_state.nInits > 0) return;
  bool last;
  {
    std::lock_guard<std::mutex> guard(g_initLock);
    last = --g_nInitialisedThreads == 0;
  }
  // Runs after g_initLock is released, so module code called while unloading does not run under
  // that lock.
  if (last) CoFreeUnusedLibraries();
}

// malloc(0) may return null, so a size of 0 asks for 1 byte and null always means failure.
LPVOID CoTaskMemAlloc(std::size_t cb) { return std::malloc(cb ? cb : 1); }
// A size of 0 becomes 1 because realloc with 0 may free the block. A null pv allocates a new one.
LPVOID CoTaskMemRealloc(LPVOID pv, std::size_t cb) { return std::realloc(pv, cb ? cb : 1); }
void CoTaskMemFree(LPVOID pv) { std::free(pv); }

HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, CLSID* lpclsid) {
  if (!lpszProgID || !lpclsid) return E_INVALIDARG;
  *lpclsid = CLSID_NULL;
  const std::string progId = KyUtf16ToUtf8(lpszProgID);
  // Text that cannot be a key name is reported as not registered, without a lookup.
  if (!KyRegistryKey::IsValidName(progId)) return REGDB_E_CLASSNOTREG;
  std::string text;
  const HRESULT found = ClassValue(progId + "\\CLSID", text);
  if (FAILED(found)) return found;
  CLSID clsid;
  if (!KyGuidFromString(text, clsid)) return CO_E_CLASSSTRING;
  *lpclsid = clsid;
  return S_OK;
}

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (t_state.nInits == 0) return CO_E_NOTINITIALIZED;
  if (!(dwClsContext & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
  std::string path;
  HRESULT hr = ClassValue("CLSID\\" + KyGuidToString(rclsid) + "\\InprocServer32", path);
  if (FAILED(hr)) return hr;
  DllGetClassObjectFunc pfn = nullptr;
  hr = BeginCall(path, pfn);
  if (FAILED(hr)) return hr;
  // Called without g_moduleLock, so the module may itself create objects from here; the busy mark
  // from BeginCall keeps it loaded meanwhile.
  hr = pfn(rclsid, riid, ppv);  // a class object handed out keeps its module locked
  EndCall(path);
  return hr;
}

HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  IClassFactory* factory = nullptr;
  HRESULT hr = CoGetClassObject(rclsid, dwClsContext, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  hr = factory->CreateInstance(pUnkOuter, riid, ppv);
  // The factory was needed for this one call, so its reference is dropped whether or not creation
  // succeeded.
  factory->Release();
  if (FAILED(hr)) *ppv = nullptr;
  return hr;
}

HRESULT LoadTypeLib(LPCOLESTR szFile, ITypeLib** pptlib) {
  if (!pptlib) return E_POINTER;
  *pptlib = nullptr;
  if (!szFile) return E_INVALIDARG;
  const std::string path = KyUtf16ToUtf8(szFile);
  DllGetClassObjectFunc pfn = nullptr;
  DllGetTypeLibFunc pfnTypeLib = nullptr;
  // All loading failures become one code here, including a module without DllGetClassObject, which
  // BeginCall refuses even though only the type library is wanted.
  if (FAILED(BeginCall(path, pfn, &pfnTypeLib))) return TYPE_E_CANTLOADLIBRARY;
  // The type library keeps its module locked while a host holds it.
  const HRESULT hr = pfnTypeLib ? pfnTypeLib(pptlib) : TYPE_E_CANTLOADLIBRARY;
  EndCall(path);
  if (FAILED(hr)) *pptlib = nullptr;
  return hr;
}

HRESULT LoadRegTypeLib(REFGUID rguid, WORD wVerMajor, WORD wVerMinor, LCID, ITypeLib** pptlib) {
  if (!pptlib) return E_POINTER;
  *pptlib = nullptr;
  // The version parts are written in decimal without padding: major 1 and minor 0 give "1.0".
  const std::string key = "TypeLib\\" + KyGuidToString(rguid) + "\\" + std::to_string(wVerMajor) + "." +
                          std::to_string(wVerMinor) + "\\0\\linux64";
  std::string path;
  const HRESULT found = ClassValue(key, path);
  // Only a missing entry is translated; a store that cannot be read keeps its own code,
  // REGDB_E_READREGDB.
  if (found == REGDB_E_CLASSNOTREG) return TYPE_E_LIBNOTREGISTERED;
  if (FAILED(found)) return found;
  const std::u16string file = KyUtf8ToUtf16(path);
  return LoadTypeLib(file.c_str(), pptlib);
}

void CoFreeUnusedLibraries() {
  std::lock_guard<std::mutex> guard(g_moduleLock);
  auto& modules = Modules();
  for (auto it = modules.begin(); it != modules.end();) {
    const LoadedModule& m = it->second;
    // The tests run in this order: a busy module is not asked, and one without DllCanUnloadNow
    // stays loaded. The question is put under g_moduleLock, so DllCanUnloadNow must not call back
    // into this runtime's module functions.
    if (m.nBusy == 0 && m.pfnCanUnloadNow && m.pfnCanUnloadNow() == S_OK) {
      ::dlclose(m.hModule);
      // erase returns the next entry, which keeps the loop valid after a removal.
      it = modules.erase(it);
    } else {
      ++it;
    }
  }
}
