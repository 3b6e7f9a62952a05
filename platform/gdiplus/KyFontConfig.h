// The font set the text engine sees. By default the system's fontconfig
// set; LoadFile replaces it for the whole process (tests pin the fonts they
// install this way). Thread-safe.
#pragma once

#include <string>

class KyFontConfig {
 public:
  // Replaces the font configuration with the given fontconfig file. False
  // (the configuration unchanged) when the file cannot be read.
  static bool LoadFile(const char* path);
  // Returns to the system's configuration.
  static void UseSystem();
  // True when an installed font has this family name (UTF-8), exactly as
  // fontconfig lists families (any of a font's names counts).
  static bool IsFamilyInstalled(const std::string& family);
  // The installed family a generic name ("sans-serif") resolves to.
  static std::string ResolveFamily(const std::string& family);
  // Changes whenever the configuration is replaced.
  static unsigned GetGeneration();
};
