// What the connection queue needs of the renderer: an idle renderer before a
// layer is added, the first layer's view, and the map surface that tile
// sources draw into. The renderer implements it.
#pragma once

class KyDrawingSurface;
struct KyFloatBox;

class KyConnectionRenderer {
 public:
  // Returns once no draw runs; with abort, a running draw is told to stop at
  // its next check first. Called on the window thread, outside every lock of
  // the connection queue.
  virtual void WaitForIdle(bool abort) = 0;
  // Sets the view to box enlarged by 1/0.9 about its centre, through the
  // renderer's guard for view changes (never during a draw). box is the
  // empty box when the map holds only graphic layers; an empty box must
  // leave the view as it is. Called on the connection worker.
  virtual void ZoomToBoxWithMargin(const KyFloatBox* box) = 0;
  // The surface of the map image; null while there is none.
  virtual KyDrawingSurface* GetMapSurface() = 0;

 protected:
  ~KyConnectionRenderer() = default;
};
