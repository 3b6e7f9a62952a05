// KyLayerData.
#include "control/automation/KyLayerData.h"

#include "core/data/KyShapeMapAccess.h"
#include "engine/render/RendererControl.h"

KyShapeMapAccess* KyLayerData::GetAccess() const {
  KyLayer* layer = layer_.Get();
  // The cast also gives null for a null access or one of another kind, so the getters below need
  // no check of their own.
  return layer ? dynamic_cast<KyShapeMapAccess*>(layer->GetAccess()) : nullptr;
}

KyAttributeTable* KyLayerData::GetTable() const {
  KyShapeMapAccess* access = GetAccess();
  return access ? access->GetAttributeTable() : nullptr;
}

KyObjectSet* KyLayerData::GetObjects() const {
  KyShapeMapAccess* access = GetAccess();
  return access ? access->GetObjectSet() : nullptr;
}

void KyLayerData::Settle() const {
  // The tie is checked before the renderer is touched, because that pointer is not owned.
  if (pRendererControl_ && layer_.IsControlAlive()) pRendererControl_->WaitForIdle(false);
}
