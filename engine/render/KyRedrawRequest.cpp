#include "engine/render/KyRedrawRequest.h"

#include "engine/render/RendererControl.h"

bool KyRedrawRequest::Execute(const bool* pAbort) {
  pRenderer_->DrawMap(pAbort);
  return true;
}
