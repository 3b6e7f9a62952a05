// The rendering thread's idle turn while idle presenting is suspended.
#pragma once

#include "engine/access/KyRequest.h"

class RendererControl;

class KyIdleRequest : public KyRequest {
 public:
  explicit KyIdleRequest(RendererControl* renderer) : pRenderer_(renderer) {}
  bool Execute(const bool*) override { return true; }

 private:
  [[maybe_unused]] RendererControl* pRenderer_;  // not owned
};
