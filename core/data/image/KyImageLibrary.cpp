/*
 * Starts and stops FreeImage and, once per process, replaces the message handlers of libtiff and
 * FreeImage.
 */
#include "core/data/image/KyImageLibrary.h"

#include <tiffio.h>

#include <mutex>

#include "platform/gdiplus/KyFreeImageInclude.h"

namespace {

// Swallows the message; FreeImage keeps a pointer to this function.
void DropMessage(FREE_IMAGE_FORMAT, const char*) {}

}  // namespace

void QuietImageLibrary() {
  static std::once_flag once;
  std::call_once(once, [] {
    TIFFSetWarningHandler(nullptr);
    TIFFSetErrorHandler(nullptr);
    FreeImage_SetOutputMessage(DropMessage);
  });
}

void InitialiseImageLibrary() {
  FreeImage_Initialise(FALSE);
  QuietImageLibrary();
}

void DeInitialiseImageLibrary() { FreeImage_DeInitialise(); }
