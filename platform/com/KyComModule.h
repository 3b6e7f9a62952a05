// An in-process server module: its object map, class objects, lock count and
// registration. A module defines one KyComModule and exports the five entry
// points as one-line calls of it:
//
//   static const KyObjectMapEntry kObjectMap[] = {KyObjectEntry<Counter>(kCoclass_Counter), ...};
//   static KyComModule g_Module(kKyTestLibInfo, kObjectMap);
//   extern "C" KY_COM_EXPORT HRESULT DllGetClassObject(REFCLSID c, REFIID i, void** p) {
//     return g_Module.DllGetClassObject(c, i, p);
//   }
//   ... DllCanUnloadNow, DllRegisterServer, DllUnregisterServer, DllInstall,
//   and DllGetTypeLib, which hands out the type library the module carries
//   (LoadTypeLib and LoadRegTypeLib ask for it) ...
//
// The registration data (AppID, type library and class scripts) come from the
// interface description (KyLibraryInfo, KyCoclassInfo). Registration runs the
// scripts with %MODULE% (the module's absolute path), %APPID% and, for a
// control, %OLEMISC%.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/IClassFactory.h"
#include "platform/registry/KyRegistry.h"

#define KY_COM_EXPORT __attribute__((visibility("default")))

// Registration data of one coclass (generated from the description).
struct KyCoclassInfo {
  const CLSID* pclsid;
  const char* pszName;
  const char* pszScript;   // registrar script; null for a class that is described only
  const char* pszOleMisc;  // decimal OLE status bits of a control, else null
};

// Registration data of a type library (generated from the description).
struct KyTypeLibDesc;
struct ITypeLib;

struct KyLibraryInfo {
  const GUID* plibid;
  const char* pszName;
  const GUID* pappid;
  const char* pszAppIdScript;
  const char* pszTypeLibScript;
  const KyTypeLibDesc* pTypeLib;  // the type library the module carries
};

using KyCreatorFunc = HRESULT (*)(IUnknown* pUnkOuter, REFIID riid, void** ppv);

struct KyObjectMapEntry {
  const KyCoclassInfo* pInfo;
  KyCreatorFunc pfnCreateInstance;  // instances, aggregated or not
};

template <class T>
constexpr KyObjectMapEntry KyObjectEntry(const KyCoclassInfo& info) {
  return {&info, &CComCreator<T>::CreateInstance};
}

// The standard class object: CreateInstance through the entry's creator. It
// and every LockServer(TRUE) hold a lock of the module it serves.
class KyClassFactory : public CComObjectRoot, public IClassFactory {
 public:
  using Interfaces = KyInterfaceList<IClassFactory>;
  ~KyClassFactory();
  void Init(KyCreatorFunc pfnCreate, std::atomic<LONG>* pModuleLocks);
  HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override;
  HRESULT LockServer(BOOL fLock) override;

 private:
  KyCreatorFunc pfnCreate_ = nullptr;
  std::atomic<LONG>* pModuleLocks_ = nullptr;
};

class KyComModule {
 public:
  template <std::size_t N>
  KyComModule(const KyLibraryInfo& library, const KyObjectMapEntry (&map)[N])
      : KyComModule(library, map, N, g_nKyComModuleLocks) {}
  KyComModule(const KyLibraryInfo& library, const KyObjectMapEntry* map, std::size_t count,
              std::atomic<LONG>& moduleLocks);
  KyComModule(const KyComModule&) = delete;
  KyComModule& operator=(const KyComModule&) = delete;

  // CLASS_E_CLASSNOTAVAILABLE for a class the map does not serve.
  HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv);
  // S_FALSE while objects, class objects or server locks are alive.
  HRESULT DllCanUnloadNow();
  // Machine-wide: the AppID, type library and class scripts in map order,
  // as one change of the store; nothing is written when a script fails.
  HRESULT DllRegisterServer();
  // The classes, the type library, then the AppID, as one change of the
  // store; every step is tried, the first failure is returned.
  HRESULT DllUnregisterServer();
  // A command line "user" (any case) registers for the current user only.
  // Install registers and, when that fails, unregisters again.
  HRESULT DllInstall(BOOL bInstall, LPCOLESTR pszCmdLine);

  // A new ITypeLib of the module's type library.
  HRESULT DllGetTypeLib(ITypeLib** ppTLib);

  LONG GetLockCount() const { return locks_.load(); }
  // Absolute path of the module file; empty when it cannot be found.
  std::string GetModulePath() const;

  HRESULT RegisterServer(KyRegistryRoot root);
  HRESULT UnregisterServer(KyRegistryRoot root);

 private:
  struct Script {
    const char* pszText;     // null: nothing to run
    const char* pszOleMisc;  // %OLEMISC% of a control, else null
  };
  // Runs the scripts in order against one root as one change of its store.
  // Registering writes nothing when a script fails; unregistering runs every
  // script and returns the first failure.
  HRESULT RunScripts(const std::vector<Script>& scripts, bool bRegister, KyRegistryRoot root);

  const KyLibraryInfo& library_;
  const KyObjectMapEntry* pMap_;
  std::size_t nMap_;
  std::atomic<LONG>& locks_;
};
