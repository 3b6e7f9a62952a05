// A raster pyramid file of arbitrary bytes: Connect either refuses it or
// describes a file whose tiles a query can read, at the finest and the
// coarsest level, without a crash, a huge allocation or a long loop.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/data/tile/KyRasterFileMapAccess.h"
#include "core/view/KyViewTransform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* tmp = std::getenv("TMPDIR");
  std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/kyrfuzzXXXXXX.kyr";
  const int fd = ::mkstemps(path.data(), 4);
  if (fd < 0) return 0;
  std::size_t written = 0;
  while (written < size) {
    const ssize_t n = ::write(fd, data + written, size - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  ::close(fd);
  {
    KyRasterFileMapAccess access(path, nullptr);
    if (access.Connect(nullptr)) {
      const KyFloatBox box = access.GetObjectSet()->GetBox();
      for (int side : {4, 4096}) {
        KyViewTransform view(0, 0, side, side, box.xmin, box.ymin, box.xmax, box.ymax);
        view.SetScreenCorner(side, side);
        view.SetExtentMin(box.xmin, box.ymin);
        view.SetExtentMax(box.xmax, box.ymax);
        access.Query(&box, &view, false, nullptr);
      }
    }
  }
  ::unlink(path.c_str());
  return 0;
}
