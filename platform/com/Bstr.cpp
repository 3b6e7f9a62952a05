// BSTR allocation: one block holding the 4-byte length, the text and a
// terminating NUL; the pointer handed out points at the text.
#include "platform/com/Bstr.h"

#include <cstdlib>
#include <cstring>
#include <limits>

BSTR SysAllocStringLen(const OLECHAR* text, UINT len) {
  const std::size_t bytes = static_cast<std::size_t>(len) * sizeof(OLECHAR);
  // The 8 bytes held back cover the 4-byte prefix and 2-byte terminator, and the length still fits
  // 32 bits. For "abc", bytes is 6 and the block takes 4 + 6 + 2 = 12.
  if (bytes > std::numeric_limits<std::uint32_t>::max() - 8) return nullptr;
  auto* block = static_cast<unsigned char*>(std::malloc(sizeof(std::uint32_t) + bytes + sizeof(OLECHAR)));
  if (!block) return nullptr;
  const std::uint32_t byteLen = static_cast<std::uint32_t>(bytes);
  std::memcpy(block, &byteLen, sizeof byteLen);
  auto* str = reinterpret_cast<OLECHAR*>(block + sizeof(std::uint32_t));
  if (text)
    std::memcpy(str, text, bytes);
  else
    std::memset(str, 0, bytes);
  // The terminator is not counted in the stored length.
  str[len] = 0;
  return str;
}

BSTR SysAllocString(const OLECHAR* text) {
  if (!text) return nullptr;
  // Counting stops at the first NUL; text with embedded NULs needs SysAllocStringLen.
  UINT len = 0;
  while (text[len]) ++len;
  return SysAllocStringLen(text, len);
}

void SysFreeString(BSTR s) {
  // malloc returned the address of the prefix, 4 bytes before the text, so that is what must be
  // freed.
  if (s) std::free(reinterpret_cast<unsigned char*>(s) - sizeof(std::uint32_t));
}

UINT SysStringByteLen(BSTR s) {
  if (!s) return 0;
  std::uint32_t byteLen;
  std::memcpy(&byteLen, reinterpret_cast<unsigned char*>(s) - sizeof(std::uint32_t), sizeof byteLen);
  return byteLen;
}

UINT SysStringLen(BSTR s) { return SysStringByteLen(s) / sizeof(OLECHAR); }
