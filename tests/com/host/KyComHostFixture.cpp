// Host test fixture.
#include "tests/com/host/KyComHostFixture.h"

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/com/ComRuntime.h"
#include "platform/registry/KyRegistryStore.h"

// Runs child programs with their output captured, and gives a host test its own registry roots and
// an initialised runtime. SetUp makes a temporary folder, exports both root paths into the
// environment, registers the module in a child process and then initialises COM. The exports come
// first because the child inherits this environment and finds the roots there. TearDown undoes the
// runtime and the folder, and the Load methods read the stores back from the same paths.
extern char** environ;

KyProcessResult KyRunProcess(const std::string& program, const std::vector<std::string>& args) {
  KyProcessResult result;
  int fds[2];
  if (::pipe(fds) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    return result;
  }
  char buf[4096];
  // End of file comes only when no write end is open, so the parent closed its own copy first.
  // Reading before waitpid also keeps a child from blocking on a full pipe.
  ssize_t n;
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0) result.strOutput.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by a signal reports -1, the same value as a failed pipe or spawn.
  result.nExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

KyProcessResult KyRunRegsvr(const std::vector<std::string>& args) { return KyRunProcess(KY_REGSVR_PATH, args); }

HRESULT KyModuleCanUnloadNow() {
  void* h = ::dlopen(KY_TEST_MODULE_PATH, RTLD_NOW | RTLD_NOLOAD);
  if (!h) return E_UNEXPECTED;
  auto fn = reinterpret_cast<HRESULT (*)()>(::dlsym(h, "DllCanUnloadNow"));
  const HRESULT hr = fn ? fn() : E_UNEXPECTED;
  ::dlclose(h);
  return hr;
}

void KyComHostTest::SetUp() {
  char pattern[] = "/tmp/kycom-host-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  strTemp_ = pattern;
  strMachine_ = strTemp_ + "/machine";
  strUser_ = strTemp_ + "/user";
  ::setenv("KYCOM_MACHINE_ROOT", strMachine_.c_str(), 1);
  ::setenv("KYCOM_USER_ROOT", strUser_.c_str(), 1);
  const KyProcessResult reg = KyRunRegsvr({KY_TEST_MODULE_PATH});
  ASSERT_EQ(reg.nExitCode, 0) << reg.strOutput;
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  // The assertions above return early on failure and TearDown still runs, so this flag keeps
  // CoUninitialize paired with a successful CoInitialize.
  bInitialised_ = true;
}

void KyComHostTest::TearDown() {
  if (bInitialised_) CoUninitialize();
  std::error_code ec;
  std::filesystem::remove_all(strTemp_, ec);
}

void KyComHostTest::LoadMachine(KyRegistryKey& root) const {
  KyRegistryStore store(strMachine_);
  ASSERT_TRUE(store.Load(root)) << store.GetLastError();
}

void KyComHostTest::LoadUser(KyRegistryKey& root) const {
  KyRegistryStore store(strUser_);
  ASSERT_TRUE(store.Load(root)) << store.GetLastError();
}
