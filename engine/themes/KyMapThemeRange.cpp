/*
 * Classes features by number: the field's text is read up to where the number ends, and the ranges
 * are scanned in insertion order for the first that holds it. AddRange keeps that list and hands
 * set ownership to the theme, and ClearRanges, also run by the destructor, frees the sets.
 */
#include "engine/themes/KyMapThemeRange.h"

#include <locale.h>
#include <stdlib.h>

#include "core/types/KyAttributeRow.h"
#include "core/types/KyFieldDef.h"
#include "engine/symbols/KySymbolSet.h"

namespace {

// The number at the start of text as atof reads it, in the C locale; false
// when text starts with no number at all (atof would give 0).
bool ReadLeadingNumber(const std::string& text, double* value) {
  // Created once and kept for the life of the process. Under a process locale with a decimal
  // comma, plain strtod would read "12.5" as 12.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  char* end = nullptr;
  *value = strtod_l(text.c_str(), &end, cLocale);
  // strtod_l leaves end at the start when it converts nothing, which tells "abc" from a real "0";
  // "12 km" passes as 12.
  return end != text.c_str();
}

}  // namespace

KyMapThemeRange::~KyMapThemeRange() { ClearRanges(); }

bool KyMapThemeRange::SetValueFieldName(const std::string& name) {
  std::int32_t column = -1;
  const KyFieldDef* field = FindField(name, &column);
  if (!field || field->GetType() == kKyFieldString) return false;
  nValueField_ = column;
  strValueField_ = name;
  return true;
}

bool KyMapThemeRange::AddRange(double from, double to, KySymbolSet* set) {
  if (from >= to) return false;
  for (const KyMapThemeRangeEntry& e : ranges_) {
    // With [10, 20) stored, [15, 25) fails here and [5, 15) fails the next test, while [0, 30)
    // passes both.
    if (e.from <= from && from < e.to) return false;
    // to is exclusive: [0, 10) beside [10, 20) overlaps nothing.
    if (e.from < to && to < e.to) return false;
  }
  ranges_.push_back({from, to, set});
  return true;
}

void KyMapThemeRange::ClearRanges() {
  for (KyMapThemeRangeEntry& e : ranges_) delete e.set;
  ranges_.clear();
}

const KyMapThemeRangeEntry* KyMapThemeRange::FindRange(double value) const {
  for (const KyMapThemeRangeEntry& e : ranges_) {
    // A NaN value fails both comparisons and so lies in no range.
    if (e.from <= value && value < e.to) return &e;
  }
  return nullptr;
}

KySymbolSet* KyMapThemeRange::FindSymbolSet(const std::string& text) const {
  double value = 0.0;
  if (!ReadLeadingNumber(text, &value)) return nullptr;
  const KyMapThemeRangeEntry* range = FindRange(value);
  return range ? range->set : nullptr;
}

KySymbolSet* KyMapThemeRange::ChooseSymbolSet(const KyAttributeRow* row, KySymbolSet* defaultSet) const {
  if (nValueField_ < 0 || !row) return nullptr;
  KySymbolSet* set = FindSymbolSet(row->GetValueAsString(nValueField_));
  // No number, no matching range and a range stored with a null set all arrive here as null.
  return set ? set : defaultSet;
}
