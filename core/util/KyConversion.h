// Engine text (8-bit, in the engine code page) to UTF-16 for the automation
// interface and the drawing API.
#pragma once

#include <cstddef>

#include "platform/com/Bstr.h"

// Converts text (CP_THREAD_ACP) into a new BSTR for the caller, who owns it.
// A null text gives a null BSTR and S_OK; E_POINTER for a null out (nothing
// allocated); E_OUTOFMEMORY when memory runs out (*out null); E_FAIL when
// the text cannot be converted (*out null).
HRESULT StringToBstr(const char* text, BSTR* out);

// Converts text (CP_ACP) with its terminator into buffer, which holds
// bufferChars characters, cutting the text at a character boundary to fit;
// the result is always terminated (unless bufferChars is 0). A null text
// gives the empty text. Returns buffer.
OLECHAR* AnsiToWide(const char* text, OLECHAR* buffer, std::size_t bufferChars);
template <std::size_t N>
OLECHAR* AnsiToWide(const char* text, OLECHAR (&buffer)[N]) {
  return AnsiToWide(text, buffer, N);
}
