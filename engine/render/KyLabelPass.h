// Seam for the label manager: what the renderer asks of the labels during a
// redraw. The label manager implements it once it is built; until then the
// renderer has none, no layer is queried for its labels and nothing is
// labelled.
#pragma once

#include <string>

class KyDrawingSurface;
class KyViewTransform;

class KyLabelPass {
 public:
  // Is a label of the layer visible at the scale? The layer is then queried
  // with its attributes. Rendering thread.
  virtual bool IsLayerLabelVisible(const std::string& layerName, double scale) = 0;
  // Draws the labels of every layer after the layers and the 3D pass, unless
  // the redraw was aborted. Rendering thread.
  virtual void DrawLabels(KyDrawingSurface* surface, const KyViewTransform* view, const bool* abort, double scale) = 0;

 protected:
  ~KyLabelPass() = default;
};
