// The code page of a dBASE table's text. shapelib reports it as the content
// of the ".cpg" file beside the table when there is one, else as "LDID/n"
// for the language-driver byte of the header (n not 0), else not at all.
#pragma once

#include <string>

// The iconv codeset named by such a code page text: a ".cpg" name ("UTF-8",
// "ISO-8859-1", "1252" for CP1252, "88591" for ISO-8859-1, ...) or a
// language driver (87 is ISO-8859-1, 3 CP1252, 0x4E CP949, ...). Empty for
// null, "LDID/0" and language drivers this reader does not know.
std::string KyDbfCodesetOf(const char* codePage);

// Do two iconv codeset names name the same encoding ("UTF8" and "utf-8")?
bool KyIsSameCodeset(const std::string& a, const std::string& b);
