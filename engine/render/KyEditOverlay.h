// Seam for the edit controller: the sketch and the selection that Present
// draws over the map while no redraw runs. The edit controller implements
// it once it is built; until then nothing is drawn.
#pragma once

class KyDrawingSurface;

class KyEditOverlay {
 public:
  // Draws the sketch and the selection into the screen image. Runs inside
  // Present, under the present lock, and takes the edit controller's lock
  // itself (lock order: draw, present, edit). abort is the renderer's flag:
  // while it is raised the sketch is left out.
  virtual void Draw(KyDrawingSurface* surface, const bool* abort) = 0;

 protected:
  ~KyEditOverlay() = default;
};
