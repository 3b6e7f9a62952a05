// What the access factory hands to the accesses it makes: the collaborators of
// the control's connection queue. None is owned; any may be null (tests, or a
// control whose window does not exist yet), and a kind that needs a missing one
// gives no access.
#pragma once

#include "platform/kernel/WinTypes.h"

class KyBufferPool;
class KyDrawingSurface;
class LayerControl;

struct KyAccessContext {
  HWND hOwnerWnd = nullptr;                 // the control's window: owner of every access, target of its messages
  LayerControl* pLayerControl = nullptr;    // looks up the layer a "ref://" names
  KyBufferPool* pBufferPool = nullptr;      // lent to the remote vector access for each query
  KyDrawingSurface* pMapSurface = nullptr;  // the renderer's map surface, into which tiles are drawn as they arrive
};
