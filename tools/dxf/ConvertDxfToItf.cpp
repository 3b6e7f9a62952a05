// The conversion routine of Quillet; see the header.
#include "tools/dxf/ConvertDxfToItf.h"

#include <dl_dxf.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <exception>

#include "tools/dxf/Test_CreationClass.h"

namespace {

// What dxflib cannot read although stdio opens it: a folder (every read fails
// and dxflib, waiting for the end of the file, never returns) and a binary DXF
// (dxflib reads it as text and finds nothing). *pnBytes: the file's size, or -1
// when it is not a regular file (a pipe, say, whose head must not be read here).
bool CanBeRead(const char* pszDxfPath, long long* pnBytes) {
  struct stat info {};
  if (stat(pszDxfPath, &info) != 0 || S_ISDIR(info.st_mode)) return false;
  *pnBytes = -1;
  if (!S_ISREG(info.st_mode)) return true;
  *pnBytes = static_cast<long long>(info.st_size);
  std::FILE* pFile = std::fopen(pszDxfPath, "rb");
  if (pFile == nullptr) return false;
  static const char kBinarySentinel[] = "AutoCAD Binary DXF";
  char head[sizeof kBinarySentinel - 1];
  const std::size_t n = std::fread(head, 1, sizeof head, pFile);
  std::fclose(pFile);
  return !(n == sizeof head && std::memcmp(head, kBinarySentinel, sizeof head) == 0);
}

}  // namespace

bool ConvertDxfToItf(const char* pszDxfPath, const char* pszItfPath) {
  // Binary mode: the records carry their own CR LF line ends.
  std::FILE* pFile = std::fopen(pszItfPath, "wb");
  if (pFile == nullptr) {
    std::fprintf(stderr, "%s could not be created.\n", pszItfPath);
    return false;
  }

  long long nDxfBytes = -1;
  bool bOpened = CanBeRead(pszDxfPath, &nDxfBytes);
  bool bWritten = false;
  {
    Test_CreationClass creation(pFile, nDxfBytes);
    DL_Dxf* pDxf = new DL_Dxf();
    if (bOpened) {
      try {
        bOpened = pDxf->in(pszDxfPath, &creation);
      } catch (const std::exception&) {
        // Only running out of memory gets here. dxflib may have freed a buffer
        // it still points to, so the reader is left undeleted.
        pDxf = nullptr;
        bOpened = false;
      }
    }
    delete pDxf;
    bWritten = creation.Finish();
  }
  const bool bClosed = std::fclose(pFile) == 0;

  if (!bOpened) {
    std::fprintf(stderr, "%s could not be opened.\n", pszDxfPath);
    return false;
  }
  if (!bWritten || !bClosed) {
    std::fprintf(stderr, "%s could not be created.\n", pszItfPath);
    return false;
  }
  return true;
}
