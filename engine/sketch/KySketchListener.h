// Who hears of a finished or changed sketch: the edit controller, which turns
// the sketch's edit operation into an undoable command. A sketch notifies the
// listener it was given; the process-wide g_SketchListener is only the default
// a new sketch starts with (the controller constructed last), so a sketch made
// by one controller never reports to another, and a controller clears the
// pointer when it goes.
#pragma once

class KySketchListener {
 public:
  // Called by the sketch from inside one of its own mouse or key operations,
  // after it set its edit-operation code. The listener must not delete the
  // sketch before that operation has returned.
  virtual bool SketchChanged() = 0;

 protected:
  ~KySketchListener() = default;
};

// Null at start; window thread only.
extern KySketchListener* g_SketchListener;

void SetSketchListener(KySketchListener* listener);
// Clears g_SketchListener when it is listener (a controller going away).
void ClearSketchListener(KySketchListener* listener);
