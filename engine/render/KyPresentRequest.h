// The rendering thread's idle turn: presents while AutoRefreshMode is on.
#pragma once

#include "engine/access/KyRequest.h"

class RendererControl;

class KyPresentRequest : public KyRequest {
 public:
  explicit KyPresentRequest(RendererControl* renderer) : pRenderer_(renderer) {}
  bool Execute(const bool* pAbort) override;

 private:
  RendererControl* pRenderer_;  // not owned
};
