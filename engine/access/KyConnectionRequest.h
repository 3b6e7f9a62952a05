// The one request of the connection queue: opens the data source a
// connection string names, adds its layer to the layer list and tells the
// control's window how it went. Runs on the connection worker.
#pragma once

#include <string>

#include "engine/access/KyRequest.h"

class AccessControl;

class KyConnectionRequest : public KyRequest {
 public:
  // owner gives the layer list, the renderer, the window and the buffer pool.
  // Both strings are engine text (thread ANSI code page).
  KyConnectionRequest(AccessControl* owner, const std::string& layerName, const std::string& connectionString);

  // A string that fits no access, or a source that does not connect, ends
  // silently (false, no message). A layer the list refuses (its name is
  // held, or no layer class fits) posts WM_KY_LAYER_CONNECTION_ERROR (false).
  // An added layer posts WM_KY_LAYER_CONNECTION_COMPLETED (true); the first
  // layer sets the view to the map's full extent before that, so a host that
  // draws on the event draws the new view. Both messages carry the layer name
  // given here in a KyNameBlock. Nothing is redrawn.
  bool Execute(const bool* pAbort) override;

 private:
  AccessControl* pAccessControl_;  // not owned
  std::string strLayerName_;
  std::string strConnection_;
};
