// The last-status rule of every drawing object: a failure stays until
// GetLastStatus reads it, and the read resets it to Ok; success never
// overwrites a kept failure.
#pragma once

#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {

inline Status KyTakeLastStatus(Status& last) {
  const Status s = last;
  last = Ok;
  return s;
}

// Keeps s when it is a failure; returns s.
inline Status KyKeepStatus(Status& last, Status s) {
  if (s != Ok) last = s;
  return s;
}

}  // namespace Gdiplus
