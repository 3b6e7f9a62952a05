#include "engine/render/KyRedrawRequest.h"

#include "engine/render/RendererControl.h"

bool KyRedrawRequest::Execute(const bool* pAbort) {
  pRenderer_->DrawMap(pAbort);
  // The map image reaches the window after every redraw, an aborted one too:
  // with the abort flag still raised no idle present would show it. Not
  // while presenting is suspended (design mode, a drag on screen).
  if (pRenderer_->IsAutoRefresh() && !pRenderer_->IsIdlePresentSuspended()) pRenderer_->Present();
  return true;
}
