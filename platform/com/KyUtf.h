// UTF-16 <-> UTF-8 for the runtime's own texts (registry paths and values,
// ProgIDs, module paths). These are not code-page conversions: engine text in
// the ANSI code page goes through the kernel layer's converters.
#pragma once

#include <string>
#include <string_view>

#include "platform/com/Bstr.h"

// Unpaired surrogates become U+FFFD.
std::string KyUtf16ToUtf8(std::u16string_view text);
// Malformed bytes become U+FFFD.
std::u16string KyUtf8ToUtf16(std::string_view text);
// Null-terminated UTF-16 (null gives "").
std::string KyUtf16ToUtf8(const OLECHAR* text);
