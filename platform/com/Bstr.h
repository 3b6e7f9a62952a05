// Automation strings: UTF-16 (char16_t, since Linux wchar_t is 32-bit), NUL
// terminated, with the byte length stored in the 4 bytes before the text.
// A null BSTR is the empty text.
#pragma once

#include "platform/kernel/WinTypes.h"

using OLECHAR = char16_t;
using BSTR = OLECHAR*;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;

// Returns null when text is null or the memory cannot be had.
BSTR SysAllocString(const OLECHAR* text);
// len characters from text (text may be null: the characters are zeroed).
BSTR SysAllocStringLen(const OLECHAR* text, UINT len);
void SysFreeString(BSTR s);
// Number of characters, 0 for null.
UINT SysStringLen(BSTR s);
UINT SysStringByteLen(BSTR s);
