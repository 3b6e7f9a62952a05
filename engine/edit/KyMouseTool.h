// What handles the mouse in edit mode: the edit controller and the sketches.
// Coordinates are map units; ctrl and shift are the MK_CONTROL and MK_SHIFT
// states of the message, button 1 is the left button and flag is 0 (the map
// control always passes these). Click is the release that ends a double
// click. Window thread.
#pragma once

class KyMouseTool {
 public:
  virtual bool MouseDown(double x, double y, bool ctrl, bool shift, int button, int flag) = 0;
  virtual bool MouseMove(double x, double y, bool ctrl, bool shift) = 0;
  virtual bool MouseUp(double x, double y, bool ctrl, bool shift, int button, int flag) = 0;
  virtual bool Click(double x, double y, bool ctrl, bool shift) = 0;
  virtual ~KyMouseTool() = default;
};
