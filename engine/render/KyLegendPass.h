// Seam for the legend manager: the legends Present draws over the map. The
// legend manager implements it once it is built; until then nothing is
// drawn.
#pragma once

class KyDrawingSurface;

class KyLegendPass {
 public:
  // Draws every visible legend into the screen image; runs inside Present
  // (rendering thread or the window thread's timer) under the present lock.
  virtual void DrawLegends(KyDrawingSurface* surface) = 0;

 protected:
  ~KyLegendPass() = default;
};
