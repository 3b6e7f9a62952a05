// One value's caption and symbols within a chart series.
#pragma once

#include <memory>
#include <string>

#include "engine/symbols/KyFillSymbol.h"
#include "engine/symbols/KyLineSymbol.h"

struct KyChartSeriesItem {
  std::string strAlias;                   // the value's caption
  std::unique_ptr<KyFillSymbol> pFill;    // owned
  std::unique_ptr<KyLineSymbol> pLine;    // owned
};
