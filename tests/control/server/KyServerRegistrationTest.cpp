// Brellin-Ky registered with kyregsvr into temporary roots: every class of the
// object map under its ProgIDs and class key, unregistration, per-user
// installation, the classes the type library only describes, and the
// module's lock count.
#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "control/KyMapLib.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/com/IClassFactory.h"
#include "platform/com/KyUtf.h"
#include "tests/com/host/KyClassKeys.h"
#include "tests/com/host/KyComHostFixture.h"
#include "tests/control/server/KyServedClasses.h"

namespace {

using KyServerRegistrationTest = KyComHostTest;

// The name a class registers under (its ProgIDs and description): the
// coclass's own, but the control's is KyMapControl.
std::string RegName(const std::string& coclass) { return coclass == "Ky" ? "KyMapControl" : coclass; }

// The module's own entry points, loaded beside the runtime's copy (the same
// handle once the runtime has loaded it).
class KyModuleEntries {
 public:
  // RTLD_NOW resolves every symbol at once, so an unresolved one fails here and not in the middle
  // of a test. A failed load leaves a null handle, for which Get returns null.
  KyModuleEntries() : pModule_(::dlopen(KY_TEST_MODULE_PATH, RTLD_NOW)) {}
  // Gives up this object's reference only. dlopen counts its callers, so a module the runtime also
  // holds stays loaded.
  ~KyModuleEntries() {
    if (pModule_) ::dlclose(pModule_);
  }
  // A copy would close the same handle a second time.
  KyModuleEntries(const KyModuleEntries&) = delete;
  KyModuleEntries& operator=(const KyModuleEntries&) = delete;
  // F is a function type such as HRESULT(). Nothing checks it against the export, so the caller
  // must spell the signature exactly. The pointer is good only while the module stays loaded, so
  // keep this object alive while using it.
  template <class F>
  F* Get(const char* name) const {
    return pModule_ ? reinterpret_cast<F*>(::dlsym(pModule_, name)) : nullptr;
  }

 private:
  void* pModule_;
};

}  // namespace

TEST_F(KyServerRegistrationTest, EveryServedClassIsRegisteredUnderItsProgIdsAndClassKey) {
  KyRegistryKey root;
  LoadMachine(root);
  char module[PATH_MAX];
  // The registry is expected to hold the resolved path, so the build's path is resolved too before
  // the two are compared.
  ASSERT_NE(::realpath(KY_TEST_MODULE_PATH, module), nullptr);
  const std::string libid = KyGuidToString(LIBID_KyMapLib);

  for (const KyServedClass& c : kServedClasses) {
    SCOPED_TRACE(c.pszName);
    const std::string name = RegName(c.pszName);
    const std::string clsid = KyGuidToString(*c.pclsid);
    const std::string key = "CLSID\\" + clsid;
    // Handled apart because the ProgID checks below would all fail for these classes.
    if (KyIsWithoutProgId(c.pszName)) {
      // A class key only, with its version; made by class id alone.
      EXPECT_EQ(KyClassValue(root, key), name + " Class");
      EXPECT_FALSE(KyHasClassKey(root, "KyMap." + name));
      EXPECT_EQ(KyClassValue(root, key + "\\InprocServer32"), module);
      EXPECT_EQ(KyClassValue(root, key + "\\Version"), "1.0");
      CComPtr<IDispatch> object;
      // Creation by class id still has to work, since no name leads to them.
      EXPECT_EQ(object.CoCreateInstance(*c.pclsid), S_OK);
      continue;
    }
    // Both names are looked up twice, through the runtime's own function and directly in the
    // loaded root, so the stored keys and their reading are both covered.
    for (const std::string& progId : {"KyMap." + name + ".1", "KyMap." + name}) {
      CLSID found = CLSID_NULL;
      EXPECT_EQ(CLSIDFromProgID(KyUtf8ToUtf16(progId).c_str(), &found), S_OK) << progId;
      EXPECT_TRUE(IsEqualCLSID(found, *c.pclsid)) << progId;
      EXPECT_EQ(KyClassValue(root, progId), name + " Class");
    }
    EXPECT_EQ(KyClassValue(root, "KyMap." + name + "\\CurVer"), "KyMap." + name + ".1");
    // The description uses the registered name, so the entry for Ky must read "KyMapControl
    // Class".
    EXPECT_EQ(KyClassValue(root, key), name + " Class");
    EXPECT_EQ(KyClassValue(root, key + "\\ProgID"), "KyMap." + name + ".1");
    EXPECT_EQ(KyClassValue(root, key + "\\VersionIndependentProgID"), "KyMap." + name);
    EXPECT_TRUE(KyHasClassKey(root, key + "\\Programmable"));
    EXPECT_EQ(KyClassValue(root, key + "\\InprocServer32"), module);
    EXPECT_EQ(KyClassValue(root, key + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(KyClassValue(root, key + "\\TypeLib"), libid);

    // The class object serves it.
    CComPtr<IDispatch> object;
    // Shows that the registered path leads to a module that really makes the object; the key
    // checks alone would not.
    EXPECT_EQ(object.CoCreateInstance(*c.pclsid), S_OK);
  }

  const std::string appid = KyGuidToString(APPID_KyMapLib);
  EXPECT_EQ(KyClassValue(root, "AppID\\" + appid), "Brellin-Ky");
  EXPECT_EQ(KyClassValue(root, "AppID\\Brellin-Ky.DLL", "AppID"), appid);
  EXPECT_EQ(KyClassValue(root, "TypeLib\\" + libid + "\\1.0"), "Brellin-Ky");

  // A registration for the machine must write nothing to the user's root.
  KyRegistryKey user;
  LoadUser(user);
  EXPECT_TRUE(user.IsEmpty());
}

TEST_F(KyServerRegistrationTest, UnregistrationLeavesNoKeyOfTheModule) {
  // The tool runs as a process of its own, so its output is added to the message if it fails.
  const KyProcessResult result = KyRunRegsvr({"-u", KY_TEST_MODULE_PATH});
  ASSERT_EQ(result.nExitCode, 0) << result.strOutput;

  // Loaded only after the tool has finished, so it shows the state the tool left behind.
  KyRegistryKey root;
  LoadMachine(root);
  std::vector<std::string> left;
  KyCollectKeys(root, "", left);
  // Only the shared containers stay, empty.
  EXPECT_EQ(left, (std::vector<std::string>{"\\Software", "\\Software\\Classes", "\\Software\\Classes\\AppID",
                                            "\\Software\\Classes\\CLSID", "\\Software\\Classes\\TypeLib"}));
  for (const KyServedClass& c : kServedClasses) {
    CLSID clsid;
    const std::string progId = "KyMap." + RegName(c.pszName);
    // The runtime must agree with the registry: once the keys are gone, a name that used to
    // resolve reports an unregistered class.
    EXPECT_EQ(CLSIDFromProgID(KyUtf8ToUtf16(progId).c_str(), &clsid), REGDB_E_CLASSNOTREG) << progId;
  }
}

TEST_F(KyServerRegistrationTest, InstallForTheUserWritesOnlyTheUserRoot) {
  // The machine registration is removed first. Otherwise the object created further down could be
  // found through the machine's keys, and the test would prove nothing about the user's.
  ASSERT_EQ(KyRunRegsvr({"-u", KY_TEST_MODULE_PATH}).nExitCode, 0);
  KyRegistryKey machineBefore;
  LoadMachine(machineBefore);
  std::vector<std::string> before;
  // Taken as a list because the shared containers remain after unregistration, so "unchanged" is
  // not the same as "empty".
  KyCollectKeys(machineBefore, "", before);

  KyModuleEntries module;
  auto* install = module.Get<HRESULT(BOOL, LPCOLESTR)>("DllInstall");
  ASSERT_NE(install, nullptr);
  // The command line "user" selects the user's root. Removal below passes "USER", so the word must
  // be accepted in either case.
  ASSERT_EQ(install(TRUE, u"user"), S_OK);

  KyRegistryKey user, machine;
  LoadUser(user);
  LoadMachine(machine);
  std::vector<std::string> after;
  KyCollectKeys(machine, "", after);
  EXPECT_EQ(after, before);
  for (const KyServedClass& c : kServedClasses) {
    if (!KyIsWithoutProgId(c.pszName)) {
      EXPECT_EQ(KyClassValue(user, "KyMap." + RegName(c.pszName) + "\\CLSID"), KyGuidToString(*c.pclsid))
          << c.pszName;
    }
    EXPECT_TRUE(KyHasClassKey(user, "CLSID\\" + KyGuidToString(*c.pclsid))) << c.pszName;
  }
  CComPtr<ICoordinate> coordinate;
  // Now only the user's keys can lead to this class.
  EXPECT_EQ(coordinate.CoCreateInstance(u"KyMap.Coordinate"), S_OK);
  // The object is let go before its registration is taken away.
  coordinate.Release();

  ASSERT_EQ(install(FALSE, u"USER"), S_OK);
  // Reads into the object used above, so LoadUser must replace its contents; keys kept from the
  // first load would show up in the list below.
  LoadUser(user);
  std::vector<std::string> left;
  KyCollectKeys(user, "", left);
  EXPECT_EQ(left, (std::vector<std::string>{"\\Software", "\\Software\\Classes", "\\Software\\Classes\\AppID",
                                            "\\Software\\Classes\\CLSID", "\\Software\\Classes\\TypeLib"}));
}

// Three layers must agree for each class: the module hands out no class object, the runtime finds
// no registration, and the registry has neither a class key nor a ProgID.
TEST_F(KyServerRegistrationTest, DescribedOnlyClassesCannotBeCreated) {
  KyModuleEntries module;
  auto* getClassObject = module.Get<HRESULT(REFCLSID, REFIID, LPVOID*)>("DllGetClassObject");
  ASSERT_NE(getClassObject, nullptr);
  KyRegistryKey root;
  LoadMachine(root);
  // clsid is a reference, here to the library's own constants, which outlive the loop.
  struct Case {
    const char* name;
    const CLSID& clsid;
  };
  for (const Case& c : {Case{"MapTheme", CLSID_MapTheme}, Case{"GraphicElement", CLSID_GraphicElement}}) {
    SCOPED_TRACE(c.name);
    void* p = nullptr;
    EXPECT_EQ(getClassObject(c.clsid, IID_IClassFactory, &p), CLASS_E_CLASSNOTAVAILABLE);
    // A refusal must also leave the out pointer null, so a caller that looks only at the pointer
    // does not use a stray value.
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(CoCreateInstance(c.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &p), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(p, nullptr);
    EXPECT_FALSE(KyHasClassKey(root, "CLSID\\" + KyGuidToString(c.clsid)));
    EXPECT_FALSE(KyHasClassKey(root, std::string("KyMap.") + c.name));
  }
}

TEST_F(KyServerRegistrationTest, ModuleIsLockedWhileItsObjectsOrClassObjectsLive) {
  CComPtr<IValueList> list;
  ASSERT_EQ(list.CoCreateInstance(u"KyMap.ValueList"), S_OK);
  // Opened after the object exists, so the handle is that of the copy the runtime has already
  // loaded. The lock count asked for is then the one the object holds.
  KyModuleEntries module;
  auto* canUnload = module.Get<HRESULT()>("DllCanUnloadNow");
  ASSERT_NE(canUnload, nullptr);
  EXPECT_EQ(canUnload(), S_FALSE);
  // The object was the only thing holding the module, so the answer turns from S_FALSE to S_OK.
  list.Release();
  EXPECT_EQ(canUnload(), S_OK);

  // A class object must hold the module even when nothing has been created from it, or the module
  // could be unloaded under a client that keeps the factory.
  CComPtr<IClassFactory> factory;
  ASSERT_EQ(CoGetClassObject(CLSID_Extent, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                             reinterpret_cast<void**>(&factory)),
            S_OK);
  EXPECT_EQ(canUnload(), S_FALSE);
  factory.Release();
  EXPECT_EQ(canUnload(), S_OK);
}
