// Conversions through the kernel layer's MultiByteToWideChar.
#include "core/util/KyConversion.h"

#include <climits>
#include <cstring>
#include <new>
#include <string>

#include "platform/kernel/CodePage.h"

namespace {

// text (NUL-terminated) in codePage to UTF-16 without the terminator.
bool ToUtf16(UINT codePage, const char* text, std::u16string& out) {
  const std::size_t bytes = std::strlen(text);
  out.clear();
  if (bytes == 0) return true;
  if (bytes > static_cast<std::size_t>(INT_MAX)) return false;
  const int n = MultiByteToWideChar(codePage, 0, text, static_cast<int>(bytes), nullptr, 0);
  if (n <= 0) return false;
  out.resize(static_cast<std::size_t>(n));
  return MultiByteToWideChar(codePage, 0, text, static_cast<int>(bytes), reinterpret_cast<LPWSTR>(out.data()), n) == n;
}

}  // namespace

HRESULT StringToBstr(const char* text, BSTR* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!text) return S_OK;
  try {
    std::u16string wide;
    if (!ToUtf16(CP_THREAD_ACP, text, wide)) return E_FAIL;
    BSTR s = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    if (!s) return E_OUTOFMEMORY;
    *out = s;
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

namespace {

// Whether the engine code page maps every byte below 0x80 to the UTF-16 unit
// of the same value (UTF-8 and CP949 do; Shift_JIS, for one, does not).
bool IsAsciiSameUnits() {
  static const bool same = [] {
    const char* codeset = KyGetEngineCodeset();
    return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "CP949") == 0);
  }();
  return same;
}

}  // namespace

OLECHAR* AnsiToWide(const char* text, OLECHAR* buffer, std::size_t bufferChars) {
  if (!buffer || bufferChars == 0) return buffer;
  buffer[0] = 0;
  if (!text) return buffer;
  // Plain ASCII is the same units in the engine's usual code pages; the label
  // pass converts every candidate's text, and iconv costs more than the rest.
  if (IsAsciiSameUnits()) {
    std::size_t n = 0;
    while (n + 1 < bufferChars && text[n] && static_cast<unsigned char>(text[n]) < 0x80) {
      buffer[n] = static_cast<OLECHAR>(text[n]);
      ++n;
    }
    if (!text[n] || n + 1 == bufferChars) {
      buffer[n] = 0;
      return buffer;
    }
    buffer[0] = 0;  // not plain ASCII after all: the full conversion below
  }
  try {
    std::u16string wide;
    if (!ToUtf16(CP_ACP, text, wide)) return buffer;
    std::size_t n = wide.size();
    if (n > bufferChars - 1) {
      n = bufferChars - 1;
      // Never keep half of a surrogate pair.
      if (n > 0 && wide[n - 1] >= 0xD800 && wide[n - 1] <= 0xDBFF) --n;
    }
    std::memcpy(buffer, wide.data(), n * sizeof(OLECHAR));
    buffer[n] = 0;
  } catch (const std::bad_alloc&) {
  }
  return buffer;
}
