#include "engine/access/KyConnectionRequest.h"

#include <cstdio>

#include "core/data/KyMapAccess.h"
#include "core/log/KyConsoleLogger.h"
#include "core/types/KyFloatBox.h"
#include "engine/access/AccessControl.h"
#include "engine/access/KyConnectionFactory.h"
#include "engine/access/KyConnectionRenderer.h"
#include "engine/layers/LayerControl.h"
#include "engine/messages/KyControlMessages.h"
#include "engine/messages/KyNameBlock.h"

KyConnectionRequest::KyConnectionRequest(AccessControl* owner, const std::string& layerName,
                                         const std::string& connectionString)
    : pAccessControl_(owner), strLayerName_(layerName), strConnection_(connectionString) {}

bool KyConnectionRequest::Execute(const bool* pAbort) {
  if (g_Logger) {
    char line[1024];  // longer connection strings are cut
    std::snprintf(line, sizeof line, "conn-req %s", strConnection_.c_str());
    g_Logger->WriteLine(line, true, true, true);
  }
  if (!pAccessControl_) return false;

  KyMapAccess* access = CreateMapAccess(strConnection_, pAccessControl_->GetAccessContext());
  if (!access) return false;
  if (!access->Connect(pAbort)) {
    delete access;
    return false;
  }

  const HWND hWnd = pAccessControl_->GetWindow();
  LayerControl* layers = pAccessControl_->GetLayerControl();
  if (!layers || layers->AddLayer(strLayerName_, access) < 0) {
    delete access;
    KyNameBlock::Post(hWnd, WM_KY_LAYER_CONNECTION_ERROR, strLayerName_);
    return false;
  }
  // The layer list owns the access now. The view goes first: a host that
  // calls Update from OnLayerConnectionCompleted must draw the new view, and
  // its redraw must not be cut short by this view change.
  if (layers->GetCount() == 1) {
    KyFloatBox extent;
    layers->GetFullExtent(&extent);
    if (KyConnectionRenderer* renderer = pAccessControl_->GetRendererControl()) renderer->ZoomToBoxWithMargin(&extent);
  }
  KyNameBlock::Post(hWnd, WM_KY_LAYER_CONNECTION_COMPLETED, strLayerName_);
  return true;
}
