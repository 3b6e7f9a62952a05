// A DXF drawing as Quillet reads it: dxflib over the file, with Quillet's own
// record callbacks writing their records to a null device. (dxflib's stream
// reader skips the callback that sees every group, so the bytes go through a
// file as in Quillet.)
#include <dl_dxf.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/fuzz/support/KyFuzzInput.h"
#include "tools/dxf/Test_CreationClass.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::FILE* sink = std::fopen("/dev/null", "wb");
  if (!sink) std::abort();
  const std::string path =
      kyfuzz::WriteTempFile("drawing.dxf", std::string_view(reinterpret_cast<const char*>(data), size));
  Test_CreationClass creation(sink, static_cast<long long>(size));
  DL_Dxf dxf;
  dxf.in(path, &creation);
  creation.Finish();
  return 0;
}
