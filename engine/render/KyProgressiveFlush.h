// The control timer a redraw runs so the window thread shows the map as it
// grows: started (500 ms) by a redraw while AutoRefreshMode is on and killed
// at its end, from the rendering thread; each tick presents on the window
// thread.
#pragma once

#include "platform/window/WinUser.h"

constexpr UINT_PTR IDT_PROGRESSIVE_FLUSH = 100;
constexpr UINT kProgressiveFlushMs = 500;
