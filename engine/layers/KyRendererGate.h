// What the layer list needs of the renderer: no draw may walk the list while
// a layer is deleted or the order changes. The renderer implements it.
#pragma once

class KyRendererGate {
 public:
  // Returns once no draw runs. With abort, the running draw is first told to
  // stop at its next check, and the flag stays raised until the renderer's
  // next request, so nothing starts drawing meanwhile. Called on the window
  // thread, never while the layer list's lock is held.
  virtual void WaitForIdle(bool abort) = 0;

 protected:
  ~KyRendererGate() = default;
};
