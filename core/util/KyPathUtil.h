// File and path helpers. A path splits like the run-time path splitter: the
// directory ends at the last '/' or '\', the extension is the file name's
// part from its last '.' on, dot included. Paths are 8-bit text of any
// length.
#pragma once

#include <string>

// True when something exists at path.
bool FileExists(const std::string& path);
// ".shp" for "a/b.shp", "" when the file name has no dot.
std::string GetFileExtension(const std::string& path);
// The path without its extension: "a/b.shp" -> "a/b".
std::string GetPathWithoutExtension(const std::string& path);
// The Internet-cache folder (made when missing); empty when there is none.
std::string GetInternetCacheFolder();
