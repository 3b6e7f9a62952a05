// A module's registration is one change of the store: every script of it
// lands, or none does.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/com/KyComModule.h"
#include "tests/platform/registry/KyRegistryTestFolder.h"

namespace {

// Registers a small made-up library in a store kept in a test folder and reads the store back.
// Each KyComModule is built from the library's scripts and an object map that lists its classes.
// One map ends in a class whose script fails, which must leave the store empty; the other holds
// only the good class and goes through registration and unregistration.
constexpr GUID kLib = {0x11111111, 0x1111, 0x1111, {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11}};
constexpr GUID kApp = {0x22222222, 0x2222, 0x2222, {0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22}};
constexpr CLSID kFirst = {0x33333333, 0x3333, 0x3333, {0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33}};
constexpr CLSID kSecond = {0x44444444, 0x4444, 0x4444, {0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44}};

// The names between percent signs are replaced when the script runs: the second test finds the
// text of kApp as a key and the module's path as a value.
const KyLibraryInfo kLibrary = {&kLib, "Lib", &kApp, "HKCR { NoRemove AppID { '%APPID%' = s 'Lib' } }",
                                "HKCR { NoRemove TypeLib { ForceRemove Lib = s '%MODULE%' } }", nullptr};
const KyCoclassInfo kGood = {&kFirst, "First", "HKCR { 'Lib.First' = s 'First Class' }", nullptr};
// Nothing defines this name, so the script fails. It comes second in its map, after scripts that
// would succeed on their own.
const KyCoclassInfo kBroken = {&kSecond, "Second", "HKCR { 'Lib.Second' = s '%NOSUCHNAME%' }", nullptr};
// At namespace scope: a module finds its own file through the address of its map.
const KyObjectMapEntry kGoodThenBroken[] = {{&kGood, nullptr}, {&kBroken, nullptr}};
const KyObjectMapEntry kGoodOnly[] = {{&kGood, nullptr}};

class KyComModuleRegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("KYCOM_MACHINE_ROOT", (machine_.Path() + "/machine").c_str(), 1);
    ::setenv("KYCOM_USER_ROOT", (machine_.Path() + "/user").c_str(), 1);
  }
  // The environment belongs to the whole process, so the variables must not outlive the test and
  // its folder.
  void TearDown() override {
    ::unsetenv("KYCOM_MACHINE_ROOT");
    ::unsetenv("KYCOM_USER_ROOT");
  }
  // Reads the machine root afresh from the store, so the checks see what was written there and not
  // what the module holds in memory.
  void Load(KyRegistryKey& root) { EXPECT_TRUE(KyRegistry::GetStore(KyRegistryRoot::kMachine).Load(root)); }
  KyRegistryTestFolder machine_;
  std::atomic<LONG> locks_{0};
};

}  // namespace

TEST_F(KyComModuleRegistrationTest, AFailingScriptLeavesNothingOfTheRegistration) {
  KyComModule module(kLibrary, kGoodThenBroken, 2, locks_);
  EXPECT_EQ(module.RegisterServer(KyRegistryRoot::kMachine), DISP_E_EXCEPTION);
  // Neither the AppID, the type library nor the first class were written.
  KyRegistryKey root;
  Load(root);
  EXPECT_TRUE(root.IsEmpty());
}

TEST_F(KyComModuleRegistrationTest, RegistrationAndUnregistrationEachChangeTheStoreOnce) {
  KyComModule module(kLibrary, kGoodOnly, 1, locks_);
  ASSERT_EQ(module.RegisterServer(KyRegistryRoot::kMachine), S_OK);
  KyRegistryKey root;
  Load(root);
  std::string value;
  // HKCR in the scripts ends up under Software\Classes of the root given to RegisterServer.
  ASSERT_NE(root.Open("Software\\Classes\\Lib.First"), nullptr);
  ASSERT_TRUE(root.Open("Software\\Classes\\TypeLib\\Lib")->GetValue("", value));
  EXPECT_EQ(value, module.GetModulePath());
  ASSERT_NE(root.Open("Software\\Classes\\AppID\\" + KyGuidToString(kApp)), nullptr);

  ASSERT_EQ(module.UnregisterServer(KyRegistryRoot::kMachine), S_OK);
  Load(root);
  // The checks name the keys that the scripts added. TypeLib and AppID themselves are marked
  // NoRemove, so they are not expected to go.
  EXPECT_EQ(root.Open("Software\\Classes\\Lib.First"), nullptr);
  EXPECT_EQ(root.Open("Software\\Classes\\TypeLib\\Lib"), nullptr);
  EXPECT_EQ(root.Open("Software\\Classes\\AppID\\" + KyGuidToString(kApp)), nullptr);
}
