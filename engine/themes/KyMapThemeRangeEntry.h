// One class of a range theme: the values from <= value < to.
#pragma once

class KySymbolSet;

struct KyMapThemeRangeEntry {
  double from;       // inclusive
  double to;         // exclusive
  KySymbolSet* set;  // owned by the range theme; null draws with the default set
};
