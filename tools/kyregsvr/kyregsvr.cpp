// kyregsvr [-u] [-n] [-i[:CMDLINE]] MODULE.so: loads a server module and calls
// its DllRegisterServer (or, with -u, DllUnregisterServer), like the
// platform's registration tool. -i also calls DllInstall (TRUE, or FALSE with
// -u) with CMDLINE ("-i:user" registers for the current user only); -n leaves
// out the register call, so "-n -i:user" touches the user's classes alone.
// Exit status: 0 success, 1 usage, 3 the module cannot be loaded, 4 it lacks
// an entry point, 5 an entry point failed.
#include <dlfcn.h>
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/com/ComErrors.h"
#include "platform/com/ComRuntime.h"
#include "platform/com/KyUtf.h"

namespace {

using EntryPoint = HRESULT (*)();
using InstallEntryPoint = HRESULT (*)(BOOL, LPCOLESTR);

const char* Explain(HRESULT hr) {
  switch (hr) {
    case REGDB_E_WRITEREGDB:
      return "the registry could not be written (check the permissions of the registry folder, "
             "or point KYCOM_MACHINE_ROOT / KYCOM_USER_ROOT at a writable folder)";
    case REGDB_E_READREGDB:
      return "the registry could not be read (its file is damaged or unreadable)";
    case DISP_E_EXCEPTION:
      return "a registration script of the module is malformed";
    case E_OUTOFMEMORY:
      return "out of memory";
    case E_UNEXPECTED:
      return "the module could not find its own file";
    default:
      return nullptr;
  }
}

int Usage() {
  std::fprintf(stderr, "usage: kyregsvr [-u] [-n] [-i[:CMDLINE]] MODULE.so\n");
  return 1;
}

// Reports a failed entry point; the exit status.
int Failed(const char* entryName, const char* module, HRESULT hr) {
  const char* why = Explain(hr);
  std::fprintf(stderr, "kyregsvr: %s in \"%s\" failed with error 0x%08X%s%s.\n", entryName, module,
               static_cast<unsigned>(hr), why ? ": " : "", why ? why : "");
  return 5;
}

}  // namespace

int main(int argc, char** argv) {
  bool unregister = false;
  bool noRegister = false;
  bool install = false;
  std::string installCmdLine;
  const char* module = nullptr;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (module) return Usage();
    if (std::strcmp(a, "-u") == 0)
      unregister = true;
    else if (std::strcmp(a, "-n") == 0)
      noRegister = true;
    else if (std::strcmp(a, "-i") == 0 || std::strncmp(a, "-i:", 3) == 0) {
      install = true;
      installCmdLine = a[2] ? a + 3 : "";
    } else if (a[0] != '-')
      module = a;
    else
      return Usage();
  }
  if (!module || (noRegister && !install)) return Usage();

  // The module registers the path it was loaded from: make it absolute.
  char resolved[PATH_MAX];
  struct stat st;
  if (!::realpath(module, resolved) || ::stat(resolved, &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fprintf(stderr, "kyregsvr: the module \"%s\" was not found or is not a file.\n", module);
    return 3;
  }
  void* handle = ::dlopen(resolved, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "kyregsvr: the module \"%s\" failed to load.\n%s\n", module, ::dlerror());
    return 3;
  }
  const char* entryName = unregister ? "DllUnregisterServer" : "DllRegisterServer";
  auto entry = noRegister ? nullptr : reinterpret_cast<EntryPoint>(::dlsym(handle, entryName));
  auto installEntry = install ? reinterpret_cast<InstallEntryPoint>(::dlsym(handle, "DllInstall")) : nullptr;
  const char* missing = !noRegister && !entry ? entryName : install && !installEntry ? "DllInstall" : nullptr;
  if (missing) {
    std::fprintf(stderr, "kyregsvr: the module \"%s\" was loaded, but the entry point %s was not found.\n", module,
                 missing);
    ::dlclose(handle);
    return 4;
  }
  const std::u16string cmdLine = KyUtf8ToUtf16(installCmdLine);
  CoInitialize(nullptr);
  int status = 0;
  // As the platform's tool does: install after registering, uninstall before unregistering.
  if (install && unregister) {
    const HRESULT hr = installEntry(FALSE, cmdLine.c_str());
    if (FAILED(hr)) status = Failed("DllInstall", module, hr);
  }
  if (!status && entry) {
    const HRESULT hr = entry();
    if (FAILED(hr)) status = Failed(entryName, module, hr);
  }
  if (!status && install && !unregister) {
    const HRESULT hr = installEntry(TRUE, cmdLine.c_str());
    if (FAILED(hr)) status = Failed("DllInstall", module, hr);
  }
  CoUninitialize();
  ::dlclose(handle);
  if (status) return status;
  if (entry) std::printf("%s in \"%s\" succeeded.\n", entryName, resolved);
  if (install)
    std::printf("DllInstall(%s, \"%s\") in \"%s\" succeeded.\n", unregister ? "FALSE" : "TRUE", installCmdLine.c_str(),
                resolved);
  return 0;
}
