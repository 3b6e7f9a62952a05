// The range theme: a feature takes the set of the first range, in insertion
// order, that holds its field's value read as a decimal number.
#pragma once

#include <list>
#include <string>

#include "engine/themes/KyMapTheme.h"
#include "engine/themes/KyMapThemeRangeEntry.h"

class KyMapThemeRange : public KyMapTheme {
 public:
  explicit KyMapThemeRange(KyShapeMapLayer* layer) : KyMapTheme(kKyThemeRange, layer) {}
  ~KyMapThemeRange() override;

  // False, nothing changed, when the layer's table has no field of that
  // exact name or the field is a string field.
  bool SetValueFieldName(const std::string& name);
  const std::string& GetValueFieldName() const { return strValueField_; }
  std::int32_t GetValueFieldIndex() const { return nValueField_; }

  // Appends [from, to) with set (which may be null) and takes the set. False,
  // and the caller keeps set, when from >= to, or when from lies in an
  // existing range or to lies strictly inside one (to itself is not covered,
  // so a range may end where another begins). A range that encloses an
  // existing one is taken; the earlier, inner one still wins its values.
  bool AddRange(double from, double to, KySymbolSet* set);
  // Deletes every set and empties the list.
  void ClearRanges();
  const std::list<KyMapThemeRangeEntry>& GetRanges() const { return ranges_; }

  // The first range holding value; null when none does.
  const KyMapThemeRangeEntry* FindRange(double value) const;
  // The set of the first range holding the number at the start of text (C
  // locale, leading blanks skipped); null when no range holds it or the
  // text starts with no number (an empty value belongs to no range).
  KySymbolSet* FindSymbolSet(const std::string& text) const;

  KySymbolSet* ChooseSymbolSet(const KyAttributeRow* row, KySymbolSet* defaultSet) const override;

 private:
  std::list<KyMapThemeRangeEntry> ranges_;  // insertion order; owns the sets
  std::string strValueField_;
  std::int32_t nValueField_ = -1;  // column number; -1 while no field is set
};
