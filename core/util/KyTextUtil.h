// Text helpers for connection strings, attribute values and file names.
// Numbers are read in the C locale whatever locale the host has set, so a
// decimal comma locale cannot change what a file or a value means.
#pragma once

#include <cstdint>
#include <string>

// The value of the first entry that starts with key followed by "=": the
// text after "=" up to the next ";" or the end. Entries start after the
// scheme's "://" and after each ";"; the key is case-sensitive and matched
// only at the start of an entry. False, value untouched, when absent.
bool GetConnectionValue(const std::string& connection, const std::string& key, std::string& value);

// Removes the space character (only ' ') from the end, then the start; a
// text made only of spaces is left as it is.
void TrimSpaces(std::string& text);

// Each byte through tolower of the current locale.
void ToLowerCase(std::string& text);

// True for the empty text, and for a text of decimal digits and points,
// where the first character may also be '-'. Points are not counted: "."
// and "1.2.3" pass.
bool IsNumeric(const std::string& text);

// atof in the C locale: leading white space skipped, stops at the first
// character that does not fit, 0.0 when nothing is numeric.
double KyParseDouble(const char* text);
// atoi, with values beyond 32 bits clamped to the nearest limit.
std::int32_t KyParseInt(const char* text);
