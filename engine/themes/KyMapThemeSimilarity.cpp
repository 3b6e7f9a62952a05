/*
 * Tests a value against each stored pattern in map order, reading the place of '%' as the side
 * where the value may go on, and returns the set of the first match.
 */
#include "engine/themes/KyMapThemeSimilarity.h"

bool KyMapThemeSimilarity::IsValidValue(const std::string& key) const {
  return key.size() >= 2 && (key.front() == '%' || key.back() == '%');
}

bool KyMapThemeSimilarity::Matches(const std::string& pattern, const std::string& value) {
  // Without this a lone "%" would reach the middle search with an empty needle and match
  // everything.
  if (pattern.size() < 2) return false;
  const bool lead = pattern.front() == '%';
  const bool trail = pattern.back() == '%';
  if (lead && trail) return value.find(pattern.substr(1, pattern.size() - 2)) != std::string::npos;
  if (lead) return value.starts_with(std::string_view(pattern).substr(1));
  // "x%" is "ends with x" wherever else x occurs: "ab%" matches "abab".
  if (trail) return value.ends_with(std::string_view(pattern).substr(0, pattern.size() - 1));
  return false;
}

KySymbolSet* KyMapThemeSimilarity::FindSymbolSet(const std::string& value) const {
  for (const auto& [pattern, set] : values_) {
    // "%a" sorts before "%ab", so "abc" takes the set of "%a". A matching null set also ends the
    // search.
    if (Matches(pattern, value)) return set;
  }
  return nullptr;
}
