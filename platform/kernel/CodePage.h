// Conversion between UTF-16 and 8-bit text in a code page, through iconv.
// CP_ACP and CP_THREAD_ACP are one process-wide engine code page: the
// codeset of the environment's locale (LC_ALL, LC_CTYPE, LANG), read once.
// That is UTF-8 on an ordinary system and CP949 under a Korean CP949 locale;
// the plain C locale counts as UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "platform/kernel/WinTypes.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_THREAD_ACP = 3;
constexpr UINT CP_UTF8 = 65001;
// Any other number n is the iconv codeset "CPn" (949 is CP949).

// Fail on bytes that are not text of the code page, instead of putting
// U+FFFD in their place.
constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;
// Fail on lone surrogates and on characters the code page does not have,
// instead of putting the default character in their place.
constexpr DWORD WC_ERR_INVALID_CHARS = 0x00000080;

// Both functions: source length -1 means NUL-terminated, the terminator
// converted too. Destination size 0 asks for the size needed (the
// destination is not touched). Returns the number of units written (or
// needed), 0 on failure: a null or empty source, an unknown code page, a
// destination too small (nothing written), or invalid input in strict mode.

// Undecodable bytes become U+FFFD, one per byte.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceBytes, LPWSTR destination,
                        int destinationChars);
// Lone surrogates and characters the code page lacks become defaultChar
// (null: the code page's own, "?" or U+FFFD in UTF-8); usedDefaultChar (may
// be null) tells whether that happened.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceChars, LPSTR destination,
                        int destinationBytes, LPCSTR defaultChar, BOOL* usedDefaultChar);

// The engine code page's iconv codeset, decided at the first call.
const char* KyGetEngineCodeset();
// What the environment asks for now (for the first call above, and tests).
std::string KyDetectEngineCodeset();

// Converts in from the iconv codeset from to the codeset to (8-bit text to
// 8-bit text). Bytes that are not text of from, and characters to lacks,
// become one '?' each. False, out untouched, when iconv does not know the
// pair.
bool KyConvertCodeset(const char* from, const char* to, std::string_view in, std::string& out);
