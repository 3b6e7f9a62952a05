// Registry roots from the environment and the merged class root.
#include <gtest/gtest.h>

#include <cstdlib>
#include <chrono>
#include <fstream>
#include <thread>

#include "platform/registry/KyRegistry.h"
#include "tests/platform/registry/KyRegistryTestFolder.h"

namespace {

// Sets an environment variable for the test's life.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~EnvVar() {
    if (had_)
      ::setenv(name_, old_.c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

void Put(const std::string& folder, const std::string& path, const std::string& value) {
  KyRegistryStore store(folder);
  ASSERT_TRUE(store.Update([&](KyRegistryKey& root) {
    root.Create(std::string(KyRegistry::kClassesPath) + "\\" + path)->SetValue("", value);
    return true;
  }));
}

}  // namespace

TEST(KyRegistryTest, RootsComeFromTheEnvironment) {
  {
    EnvVar m("KYCOM_MACHINE_ROOT", nullptr), u("KYCOM_USER_ROOT", nullptr), x("XDG_CONFIG_HOME", nullptr),
        h("HOME", "/home/someone");
    EXPECT_EQ(KyRegistry::GetRootFolder(KyRegistryRoot::kMachine), "/var/lib/kycom");
    EXPECT_EQ(KyRegistry::GetRootFolder(KyRegistryRoot::kUser), "/home/someone/.config/kycom");
  }
  {
    EnvVar m("KYCOM_MACHINE_ROOT", "/tmp/m"), u("KYCOM_USER_ROOT", nullptr), x("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(KyRegistry::GetRootFolder(KyRegistryRoot::kMachine), "/tmp/m");
    EXPECT_EQ(KyRegistry::GetRootFolder(KyRegistryRoot::kUser), "/cfg/kycom");
  }
  EnvVar u("KYCOM_USER_ROOT", "/tmp/u");
  EXPECT_EQ(KyRegistry::GetRootFolder(KyRegistryRoot::kUser), "/tmp/u");
}

TEST(KyRegistryTest, TheUsersClassesWinOverTheMachines) {
  KyRegistryTestFolder folder;
  const std::string machine = folder.Path() + "/m", user = folder.Path() + "/u";
  EnvVar m("KYCOM_MACHINE_ROOT", machine.c_str()), u("KYCOM_USER_ROOT", user.c_str());
  std::string v;
  EXPECT_EQ(KyRegistry::QueryClassValue("A", "", v), KyRegistry::Lookup::kMissing);  // nothing anywhere
  Put(machine, "A", "machine");
  Put(machine, "B", "machine");
  Put(user, "A", "user");
  EXPECT_EQ(KyRegistry::QueryClassValue("a", "", v), KyRegistry::Lookup::kFound);
  EXPECT_EQ(v, "user");
  EXPECT_EQ(KyRegistry::QueryClassValue("B", "", v), KyRegistry::Lookup::kFound);
  EXPECT_EQ(v, "machine");
  EXPECT_EQ(KyRegistry::QueryClassValue("B", "other", v), KyRegistry::Lookup::kMissing);
  // A damaged store is reported, not taken for an empty one.
  std::ofstream(machine + "/registry") << "garbage\n";
  EXPECT_EQ(KyRegistry::QueryClassValue("B", "", v), KyRegistry::Lookup::kUnreadable);
}

// Look-ups keep a store's parsed file while it is unchanged; every update
// must still be seen by the next look-up, however soon it comes and even
// when the new file has the old one's size (and maybe its inode).
TEST(KyRegistryTest, ALookupSeesEveryUpdateOfAStoreItKeeps) {
  KyRegistryTestFolder folder;
  const std::string machine = folder.Path() + "/m", user = folder.Path() + "/u";
  EnvVar m("KYCOM_MACHINE_ROOT", machine.c_str()), u("KYCOM_USER_ROOT", user.c_str());
  std::string v;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "updates in quick succession" : "after the kept file has aged");
    for (const char* value : {"v1", "v2", "v3"}) {
      Put(machine, "Some.Class\\CLSID", value);
      if (round == 1) {
        ASSERT_EQ(KyRegistry::QueryClassValue("Some.Class\\CLSID", "", v), KyRegistry::Lookup::kFound);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));  // kept from here on
      }
      EXPECT_EQ(KyRegistry::QueryClassValue("Some.Class\\CLSID", "", v), KyRegistry::Lookup::kFound);
      EXPECT_EQ(v, value);
      EXPECT_EQ(KyRegistry::QueryClassValue("Some.Class\\CLSID", "", v), KyRegistry::Lookup::kFound);
      EXPECT_EQ(v, value);
    }
  }
  // The user's store appearing later wins at once; its removal is seen too.
  Put(user, "Some.Class\\CLSID", "u1");
  EXPECT_EQ(KyRegistry::QueryClassValue("Some.Class\\CLSID", "", v), KyRegistry::Lookup::kFound);
  EXPECT_EQ(v, "u1");
  std::filesystem::remove(user + "/registry");
  EXPECT_EQ(KyRegistry::QueryClassValue("Some.Class\\CLSID", "", v), KyRegistry::Lookup::kFound);
  EXPECT_EQ(v, "v3");
}
