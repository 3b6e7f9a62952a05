/*
 * Replaces fontconfig's current configuration and answers family queries against it. LoadFile and
 * UseSystem build the new configuration before taking g_mutex, then install it, clear the cache
 * and raise the generation under the lock. The queries hold the same lock, so they don't overlap a
 * swap made here; GetGeneration reads its atomic without it.
 */
#include "platform/gdiplus/KyFontConfig.h"

#include <fontconfig/fontconfig.h>

#include <atomic>
#include <map>
#include <mutex>

namespace {

std::mutex g_mutex;
std::atomic<unsigned> g_generation{1};
std::map<std::string, bool> g_installed;  // cache of IsFamilyInstalled, cleared per configuration

FcConfig* CurrentConfig() {
  // FcConfigGetCurrent loads the system configuration on first use.
  return FcConfigGetCurrent();
}

}  // namespace

bool KyFontConfig::LoadFile(const char* path) {
  if (!path) return false;
  FcConfig* config = FcConfigCreate();
  if (!config) return false;
  // Parsing works on a separate configuration, so a failure only destroys that one and the current
  // fonts stay in use.
  if (!FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(path), FcTrue) || !FcConfigBuildFonts(config)) {
    FcConfigDestroy(config);
    return false;
  }
  std::lock_guard<std::mutex> lock(g_mutex);
  FcConfigSetCurrent(config);  // takes its own reference
  FcConfigDestroy(config);
  // Cached answers describe the old font set.
  g_installed.clear();
  g_generation.fetch_add(1);
  return true;
}

void KyFontConfig::UseSystem() {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return;
  std::lock_guard<std::mutex> lock(g_mutex);
  FcConfigSetCurrent(config);
  FcConfigDestroy(config);
  g_installed.clear();
  g_generation.fetch_add(1);
}

bool KyFontConfig::IsFamilyInstalled(const std::string& family) {
  if (family.empty()) return false;
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_installed.find(family);
  if (it != g_installed.end()) return it->second;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  // Lists by name without substitution, so an alias that no font carries gives false here although
  // ResolveFamily can still find a family for it.
  FcFontSet* fonts = FcFontList(CurrentConfig(), pattern, objects);
  const bool found = fonts && fonts->nfont > 0;
  if (fonts) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  // Absent families are cached as well and stay false until the configuration is replaced.
  g_installed[family] = found;
  return found;
}

std::string KyFontConfig::ResolveFamily(const std::string& family) {
  std::lock_guard<std::mutex> lock(g_mutex);
  FcConfig* config = CurrentConfig();
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  // Both substitutions must come before FcFontMatch: the first applies the configuration's
  // aliases, the second fills in properties left unset.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  std::string name;
  FcChar8* value = nullptr;
  if (match && FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch && value)
    name = reinterpret_cast<const char*>(value);
  // value points into match, so the name was copied before this frees it; without a match it stays
  // empty.
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return name;
}

unsigned KyFontConfig::GetGeneration() { return g_generation.load(); }
