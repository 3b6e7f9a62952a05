// kyregsvr [-u] MODULE.so: loads a server module and calls its
// DllRegisterServer (or, with -u, DllUnregisterServer), like the platform's
// registration tool. Exit status: 0 success, 1 usage, 3 the module cannot be
// loaded, 4 it lacks the entry point, 5 the entry point failed.
#include <dlfcn.h>
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/com/ComErrors.h"
#include "platform/com/ComRuntime.h"

namespace {

using EntryPoint = HRESULT (*)();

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
  std::fprintf(stderr, "usage: kyregsvr [-u] MODULE.so\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  bool unregister = false;
  const char* module = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-u") == 0 && !module)
      unregister = true;
    else if (!module && argv[i][0] != '-')
      module = argv[i];
    else
      return Usage();
  }
  if (!module) return Usage();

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
  auto entry = reinterpret_cast<EntryPoint>(::dlsym(handle, entryName));
  if (!entry) {
    std::fprintf(stderr, "kyregsvr: the module \"%s\" was loaded, but the entry point %s was not found.\n", module,
                 entryName);
    ::dlclose(handle);
    return 4;
  }
  CoInitialize(nullptr);
  const HRESULT hr = entry();
  CoUninitialize();
  ::dlclose(handle);
  if (FAILED(hr)) {
    const char* why = Explain(hr);
    std::fprintf(stderr, "kyregsvr: %s in \"%s\" failed with error 0x%08X%s%s.\n", entryName, module,
                 static_cast<unsigned>(hr), why ? ": " : "", why ? why : "");
    return 5;
  }
  std::printf("%s in \"%s\" succeeded.\n", entryName, resolved);
  return 0;
}
