// Draws the map into the map image: every visible layer in drawing order,
// the 3D pass and the labels, stopping between steps when aborted; posts
// WM_KY_MAP_DRAW_COMPLETED at the end in every case.
#pragma once

#include "engine/access/KyRequest.h"

class RendererControl;

class KyRedrawRequest : public KyRequest {
 public:
  explicit KyRedrawRequest(RendererControl* renderer) : pRenderer_(renderer) {}
  bool Execute(const bool* pAbort) override;

 private:
  RendererControl* pRenderer_;  // not owned
};
