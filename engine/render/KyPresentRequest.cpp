/*
 * Reads the refresh mode when run, not when queued.
 */
#include "engine/render/KyPresentRequest.h"

#include "engine/render/RendererControl.h"

bool KyPresentRequest::Execute(const bool*) {
  if (pRenderer_->IsAutoRefresh()) pRenderer_->Present();
  return true;
}
