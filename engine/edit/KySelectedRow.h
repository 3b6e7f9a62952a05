// One selected row of the edit selection: its bounds and anchor point when
// it was selected, moved along while a selection is dragged.
#pragma once

#include "core/types/KyFloatBox.h"

struct KySelectedRow {
  KyFloatBox bounds;   // map units
  double anchorX = 0;  // the row's anchor point (its first vertex)
  double anchorY = 0;
};
