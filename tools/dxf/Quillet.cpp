// Quillet: writes the text labels and polyline vertices of a DXF drawing to a
// text file. Exit status 1 when the conversion succeeded, 0 otherwise.
#include <cstdio>

#include "tools/dxf/ConvertDxfToItf.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    // The first line is Korean, in code page 949: "제작 : (주)노르바드".
    std::fputs(
        "\xC1\xA6\xC0\xDB : (\xC1\xD6)\xB3\xEB\xB8\xA3\xB9\xD9\xB5\xE5\n"
        "Usage: run <FileDXF> <FileITF>\n",
        stdout);
    return 0;
  }
  std::printf("\tprocessing %s ... ", argv[1]);
  std::fflush(stdout);  // before any error line on standard error
  if (!ConvertDxfToItf(argv[1], argv[2])) return 0;
  std::fputs("ok\n", stdout);
  return 1;
}
