// Registering and unregistering the test module with kyregsvr, per-user
// installation, and what the runtime refuses to load.
#include <dlfcn.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/registry/KyRegistrar.h"
#include "tests/com/host/KyClassKeys.h"
#include "tests/com/host/KyComHostFixture.h"
#include "tests/com/module/KyTestLib.h"

namespace {

using KyRegistrationTest = KyComHostTest;

}  // namespace

// Reads the machine store at once, so it relies on the fixture having registered the module before
// the body runs. The keys form a chain: KyTest.Counter names KyTest.Counter.1 through CurVer, that
// key names the CLSID, and the class key points back to both ProgIDs.
TEST_F(KyRegistrationTest, RegistrationWritesTheClassKeysOfTheModule) {
  KyRegistryKey root;
  LoadMachine(root);
  const std::string counter = "CLSID\\" + KyGuidToString(CLSID_Counter);
  char resolved[PATH_MAX];
  // InprocServer32 is compared with the resolved path, since the build path may go through links
  // or relative parts.
  ASSERT_NE(::realpath(KY_TEST_MODULE_PATH, resolved), nullptr);

  EXPECT_EQ(KyClassValue(root, "KyTest.Counter.1"), "Counter Class");
  EXPECT_EQ(KyClassValue(root, "KyTest.Counter.1\\CLSID"), KyGuidToString(CLSID_Counter));
  EXPECT_EQ(KyClassValue(root, "KyTest.Counter\\CurVer"), "KyTest.Counter.1");
  EXPECT_EQ(KyClassValue(root, counter), "Counter Class");
  EXPECT_EQ(KyClassValue(root, counter + "\\ProgID"), "KyTest.Counter.1");
  EXPECT_EQ(KyClassValue(root, counter + "\\VersionIndependentProgID"), "KyTest.Counter");
  EXPECT_TRUE(KyHasClassKey(root, counter + "\\Programmable"));
  EXPECT_EQ(KyClassValue(root, counter + "\\InprocServer32"), resolved);
  EXPECT_EQ(KyClassValue(root, counter + "\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_EQ(KyClassValue(root, counter + "\\TypeLib"), KyGuidToString(LIBID_KyTestLib));

  // A class without ProgIDs has its class key only, with a version.
  const std::string token = "CLSID\\" + KyGuidToString(CLSID_Token);
  EXPECT_EQ(KyClassValue(root, token), "Token Class");
  EXPECT_EQ(KyClassValue(root, token + "\\Version"), "1.0");
  EXPECT_FALSE(KyHasClassKey(root, "KyTest.Token"));
  EXPECT_FALSE(KyHasClassKey(root, token + "\\ProgID"));
  // A described-only class is not registered at all.
  EXPECT_FALSE(KyHasClassKey(root, "CLSID\\" + KyGuidToString(CLSID_Hidden)));
  EXPECT_FALSE(KyHasClassKey(root, "KyTest.Hidden"));

  // The AppID is found two ways: by its GUID, which gives the module name, and by the DLL name,
  // which leads back to the GUID.
  const std::string appid = KyGuidToString(APPID_KyTestLib);
  EXPECT_EQ(KyClassValue(root, "AppID\\" + appid), "KyTestModule");
  EXPECT_EQ(KyClassValue(root, "AppID\\KyTestModule.DLL", "AppID"), appid);
  EXPECT_EQ(KyClassValue(root, "TypeLib\\" + KyGuidToString(LIBID_KyTestLib) + "\\1.0"), "Ky test library");

  // Nothing went to the user's store.
  KyRegistryKey user;
  LoadUser(user);
  EXPECT_TRUE(user.IsEmpty());
}

TEST_F(KyRegistrationTest, UnregistrationLeavesNoKeyOfTheModule) {
  const KyProcessResult result = KyRunRegsvr({"-u", KY_TEST_MODULE_PATH});
  ASSERT_EQ(result.nExitCode, 0) << result.strOutput;
  EXPECT_NE(result.strOutput.find("DllUnregisterServer"), std::string::npos);

  KyRegistryKey root;
  LoadMachine(root);
  std::vector<std::string> left;
  // Values are listed too, as lines with "]=", so an exact match with key paths also proves that
  // no value was left behind.
  KyCollectKeys(root, "", left);
  // Only the shared containers stay, empty.
  EXPECT_EQ(left, (std::vector<std::string>{"\\Software", "\\Software\\Classes", "\\Software\\Classes\\AppID",
                                            "\\Software\\Classes\\CLSID", "\\Software\\Classes\\TypeLib"}));
  CLSID clsid;
  // Both ways in must fail alike: the lookup by ProgID and the direct creation by CLSID.
  EXPECT_EQ(CLSIDFromProgID(u"KyTest.Counter", &clsid), REGDB_E_CLASSNOTREG);
  void* p = nullptr;
  EXPECT_EQ(CoCreateInstance(CLSID_Counter, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &p), REGDB_E_CLASSNOTREG);
}

TEST_F(KyRegistrationTest, RegistrationKeepsKeysOfOtherModules) {
  // Another module's class and a stale subkey in this module's class key.
  KyRegistrar registrar;
  // The module is already registered, so Stale lands inside its existing class key, beside the
  // usual subkeys. Adjacent literals join before the + applies, so only the GUID splits the
  // script.
  ASSERT_EQ(registrar.Register("HKCR { NoRemove CLSID { '{00000000-1111-2222-3333-444444444444}' = s 'Other' } "
                               "NoRemove CLSID { '" +
                                   KyGuidToString(CLSID_Counter) + "' { Stale = s 'x' } } }",
                               KyRegistryRoot::kMachine),
            S_OK);
  ASSERT_EQ(KyRunRegsvr({KY_TEST_MODULE_PATH}).nExitCode, 0);
  KyRegistryKey root;
  LoadMachine(root);
  EXPECT_EQ(KyClassValue(root, "CLSID\\{00000000-1111-2222-3333-444444444444}"), "Other");
  // ForceRemove made the class key anew.
  EXPECT_FALSE(KyHasClassKey(root, "CLSID\\" + KyGuidToString(CLSID_Counter) + "\\Stale"));
  ASSERT_EQ(KyRunRegsvr({"-u", KY_TEST_MODULE_PATH}).nExitCode, 0);
  // root is a snapshot in memory: what kyregsvr changed shows only after a new load, which
  // replaces the earlier contents.
  LoadMachine(root);
  EXPECT_EQ(KyClassValue(root, "CLSID\\{00000000-1111-2222-3333-444444444444}"), "Other");
}

TEST_F(KyRegistrationTest, InstallForTheUserWritesTheUserRootOnly) {
  // Without the machine's entry, the CoCreateInstance below can succeed only through the user's
  // store.
  ASSERT_EQ(KyRunRegsvr({"-u", KY_TEST_MODULE_PATH}).nExitCode, 0);
  void* module = ::dlopen(KY_TEST_MODULE_PATH, RTLD_NOW);
  ASSERT_NE(module, nullptr);
  // DllInstall is called in this process, so its UTF-16 argument and its HRESULT are tested
  // directly and not through kyregsvr's exit code.
  auto install = reinterpret_cast<HRESULT (*)(BOOL, LPCOLESTR)>(::dlsym(module, "DllInstall"));
  ASSERT_NE(install, nullptr);
  ASSERT_EQ(install(TRUE, u"User"), S_OK);
  KyRegistryKey user, machine;
  LoadUser(user);
  LoadMachine(machine);
  EXPECT_EQ(KyClassValue(user, "KyTest.Counter\\CLSID"), KyGuidToString(CLSID_Counter));
  EXPECT_FALSE(KyHasClassKey(machine, "KyTest.Counter"));
  CComPtr<ICounter> counter;
  EXPECT_EQ(counter.CoCreateInstance(u"KyTest.Counter"), S_OK);
  // Dropped before the module is uninstalled and closed, as the object's code lives in it.
  counter.Release();
  // The scope word is matched without regard to case: installed with "User", removed with "user".
  ASSERT_EQ(install(FALSE, u"user"), S_OK);
  LoadUser(user);
  EXPECT_FALSE(KyHasClassKey(user, "KyTest.Counter"));
  EXPECT_FALSE(KyHasClassKey(user, "CLSID\\" + KyGuidToString(CLSID_Counter)));
  ::dlclose(module);
}

TEST_F(KyRegistrationTest, RegsvrInstallsForTheUserWithoutTouchingTheMachine) {
  ASSERT_EQ(KyRunRegsvr({"-u", KY_TEST_MODULE_PATH}).nExitCode, 0);
  KyRegistryKey before;
  LoadMachine(before);
  std::vector<std::string> machineBefore;
  // The full listing is kept, so the comparison after the install catches a key added or removed
  // anywhere in the machine store, not just the counter's.
  KyCollectKeys(before, "", machineBefore);

  // -n leaves out DllRegisterServer, and -i:user calls DllInstall with the text after the colon.
  // With -u added, as further down, the same options uninstall.
  const KyProcessResult r = KyRunRegsvr({"-n", "-i:user", KY_TEST_MODULE_PATH});
  ASSERT_EQ(r.nExitCode, 0) << r.strOutput;
  EXPECT_NE(r.strOutput.find("DllInstall(TRUE, \"user\")"), std::string::npos) << r.strOutput;
  KyRegistryKey user, machine;
  LoadUser(user);
  LoadMachine(machine);
  EXPECT_EQ(KyClassValue(user, "KyTest.Counter\\CLSID"), KyGuidToString(CLSID_Counter));
  std::vector<std::string> machineAfter;
  KyCollectKeys(machine, "", machineAfter);
  EXPECT_EQ(machineAfter, machineBefore);
  CComPtr<ICounter> counter;
  EXPECT_EQ(counter.CoCreateInstance(u"KyTest.Counter"), S_OK);
  counter.Release();

  ASSERT_EQ(KyRunRegsvr({"-u", "-n", "-i:user", KY_TEST_MODULE_PATH}).nExitCode, 0);
  LoadUser(user);
  EXPECT_FALSE(KyHasClassKey(user, "KyTest.Counter"));
  // -n without -i would do nothing at all.
  EXPECT_EQ(KyRunRegsvr({"-n", KY_TEST_MODULE_PATH}).nExitCode, 1);
}

TEST_F(KyRegistrationTest, OnlyRegisteredModulesWithAbsoluteFilePathsAreLoaded) {
  // The user's classes win over the machine's: point Counter elsewhere there.
  const std::string key = "CLSID\\" + KyGuidToString(CLSID_Counter) + "\\InprocServer32";
  const std::string textFile = strTemp_ + "/not-a-module.so";
  std::ofstream(textFile) << "not a shared object\n";
  struct Case {
    const char* what;
    std::string path;
    HRESULT expected;
  };
  // One result covers five ways of having no module: the path must be absolute and name a file
  // that loads as a shared object.
  const Case cases[] = {
      {"relative path", "libkytestmodule.so", CO_E_DLLNOTFOUND},
      {"missing file", strTemp_ + "/missing.so", CO_E_DLLNOTFOUND},
      {"folder", strTemp_, CO_E_DLLNOTFOUND},
      {"not a shared object", textFile, CO_E_DLLNOTFOUND},
      {"empty", "", CO_E_DLLNOTFOUND},
  };
  for (const Case& c : cases) {
    KyRegistryStore store(strUser_);
    // Create also opens a key that exists, so each round overwrites the path written by the one
    // before.
    ASSERT_TRUE(store.Update([&](KyRegistryKey& root) {
      root.Create("Software\\Classes\\" + key)->SetValue("", c.path);
      return true;
    }));
    void* p = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_Counter, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &p), c.expected) << c.what;
    EXPECT_EQ(p, nullptr);
  }
  // A registered library without DllGetClassObject (the runtime itself).
  Dl_info info;
  // dladdr names the library file that holds CoCreateInstance. That file loads but exports no
  // DllGetClassObject, so the error changes from CO_E_DLLNOTFOUND to CO_E_ERRORINDLL.
  ASSERT_TRUE(::dladdr(reinterpret_cast<void*>(&CoCreateInstance), &info));
  char platform[PATH_MAX];
  // dli_fname may be relative, and a relative path would be refused earlier with the other code.
  ASSERT_NE(::realpath(info.dli_fname, platform), nullptr);
  KyRegistryStore store(strUser_);
  ASSERT_TRUE(store.Update([&](KyRegistryKey& root) {
    root.Create("Software\\Classes\\" + key)->SetValue("", platform);
    return true;
  }));
  void* p = nullptr;
  EXPECT_EQ(CoCreateInstance(CLSID_Counter, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &p), CO_E_ERRORINDLL);
  // Back to the machine's registration once the user's entry is gone.
  ASSERT_TRUE(store.Update([&](KyRegistryKey& root) {
    // Takes InprocServer32 along with the class key. The machine's entry was not touched by this
    // test, so the next call also shows that the failed attempts are not remembered.
    return root.Open("Software\\Classes\\CLSID")->DeleteSubKey(KyGuidToString(CLSID_Counter));
  }));
  EXPECT_EQ(CoCreateInstance(CLSID_Counter, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &p), S_OK);
  static_cast<IUnknown*>(p)->Release();
}

TEST_F(KyRegistrationTest, RegsvrReportsEachFailureClearly) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* message;
  };
  const std::string textFile = strTemp_ + "/plain.so";
  std::ofstream(textFile) << "text\n";
  Dl_info info;
  ASSERT_TRUE(::dladdr(reinterpret_cast<void*>(&CoCreateInstance), &info));
  // The exit code tells the stage reached: 1 for arguments, 3 for loading, 4 for a missing entry
  // point. A folder counts as not found, while a text file is found but fails to load.
  const Case cases[] = {
      {{}, 1, "usage"},
      {{"-x", KY_TEST_MODULE_PATH}, 1, "usage"},
      {{KY_TEST_MODULE_PATH, KY_TEST_MODULE_PATH}, 1, "usage"},
      {{strTemp_ + "/missing.so"}, 3, "was not found"},
      {{strTemp_}, 3, "was not found"},
      {{textFile}, 3, "failed to load"},
      {{info.dli_fname}, 4, "DllRegisterServer was not found"},
      {{"-u", info.dli_fname}, 4, "DllUnregisterServer was not found"},
  };
  for (const Case& c : cases) {
    const KyProcessResult r = KyRunRegsvr(c.args);
    EXPECT_EQ(r.nExitCode, c.exitCode) << r.strOutput;
    EXPECT_NE(r.strOutput.find(c.message), std::string::npos) << r.strOutput;
  }
  // A registry folder that cannot be made.
  ::setenv("KYCOM_MACHINE_ROOT", (textFile + "/inside").c_str(), 1);
  // plain.so is a regular file, so no folder can be made beneath it, and the child process
  // inherits the variable. The module is found and loaded, and the failure to write its keys gives
  // 5.
  const KyProcessResult r = KyRunRegsvr({KY_TEST_MODULE_PATH});
  EXPECT_EQ(r.nExitCode, 5) << r.strOutput;
  EXPECT_NE(r.strOutput.find("registry could not be written"), std::string::npos) << r.strOutput;
}

TEST_F(KyRegistrationTest, AModulePathWithQuotesAndBracesRegistersWhole) {
  ASSERT_EQ(KyRunRegsvr({"-u", KY_TEST_MODULE_PATH}).nExitCode, 0);
  // Shaped like registrar script: put in unescaped, the quote in o'brien would end the value
  // early, and {maps} = s 'x' would be parsed as script of its own.
  const std::string folder = strTemp_ + "/o'brien {maps} = s 'x'";
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  const std::string copy = folder + "/libkytestmodule.so";
  {
    // The enclosing block closes both streams, so the copy is fully written before kyregsvr loads
    // it.
    std::ifstream in(KY_TEST_MODULE_PATH, std::ios::binary);
    std::ofstream out(copy, std::ios::binary);
    out << in.rdbuf();
  }
  const KyProcessResult r = KyRunRegsvr({copy});
  ASSERT_EQ(r.nExitCode, 0) << r.strOutput;
  KyRegistryKey root;
  LoadMachine(root);
  const std::string key = "CLSID\\" + KyGuidToString(CLSID_Counter) + "\\InprocServer32";
  EXPECT_EQ(KyClassValue(root, key), copy);
  EXPECT_EQ(KyClassValue(root, key, "ThreadingModel"), "Apartment");
  // The path shows up in values only, never as a key made from a piece of it.
  std::vector<std::string> lines;
  KyCollectKeys(root, "", lines);
  for (const std::string& line : lines) {
    // Searching for brien, without the quote before it, finds the path however that quote is
    // written in the listing.
    if (line.find("brien") != std::string::npos) {
      EXPECT_NE(line.find("]="), std::string::npos) << line;
    }
  }
  CComPtr<ICounter> counter;
  // Shows that the stored path works and not just that it reads back: the runtime has to load the
  // module through it.
  EXPECT_EQ(counter.CoCreateInstance(u"KyTest.Counter"), S_OK);
  counter.Release();
  ASSERT_EQ(KyRunRegsvr({"-u", copy}).nExitCode, 0);
  LoadMachine(root);
  EXPECT_FALSE(KyHasClassKey(root, "CLSID\\" + KyGuidToString(CLSID_Counter)));
}
