// The control's connection queue: a first-in first-out list of requests
// served by one worker thread, so that data sources are never opened on the
// window thread. Requests run one at a time, in the order they were added.
//
// Threads: the window thread makes the object, calls Setup, StartThread,
// AddRequest, WaitForAllConnections and StopThread; the worker runs Execute
// of each request. csQueue_ guards the list together with the changes of
// both events, and is never held while a request runs or while anyone waits.
// hIdleEvent_ is set exactly when nothing is queued and no request runs.
#pragma once

#include <atomic>
#include <list>

#include "core/util/KyCriticalSection.h"
#include "engine/access/KyAccessContext.h"
#include "platform/kernel/WinTypes.h"

class KyBufferPool;
class KyConnectionRenderer;
class KyRequest;
class LayerControl;

class AccessControl {
 public:
  // Starts the image library for the object's life.
  AccessControl();
  // Deletes the requests still queued, unrun. The owner stops the worker first.
  ~AccessControl();
  AccessControl(const AccessControl&) = delete;
  AccessControl& operator=(const AccessControl&) = delete;

  // The control's window, layer list, renderer and buffer pool, not owned;
  // given before StartThread.
  void Setup(HWND hWnd, LayerControl* layers, KyConnectionRenderer* renderer, KyBufferPool* pool);

  // Stops a running worker, then makes the events and starts a fresh worker
  // with the abort flag clear. Requests queued before (while no worker ran)
  // run on the new one. False when the thread or the pending event could not
  // be made.
  bool StartThread();
  // Asks the worker to stop, polls its end every 100 ms writing "." each time
  // and closes the events and the thread. A running request sees the abort
  // flag; queued ones stay queued. Nothing without a worker.
  void StopThread();

  // Takes ownership of request and queues it, after the renderer has aborted
  // its draw and gone idle (the worker is about to change the layer list).
  // A null request is ignored.
  void AddRequest(KyRequest* request);
  // Returns once every request queued so far has run; at once without a worker.
  void WaitForAllConnections();

  // The worker's entry; parameter is the AccessControl.
  static DWORD ThreadProc(LPVOID parameter);

  LayerControl* GetLayerControl() const { return pLayerControl_; }
  KyConnectionRenderer* GetRendererControl() const { return pRendererControl_; }
  HWND GetWindow() const { return hWnd_; }
  KyBufferPool* GetBufferPool() const { return pBufferPool_; }
  // What CreateMapAccess hands to the accesses it makes for this control.
  KyAccessContext GetAccessContext() const;

 private:
  // One turn of the worker after a wake: runs the oldest request, if any.
  void RunNextRequest();

  std::list<KyRequest*> lstRequests_;                 // pending, oldest first; owned
  LayerControl* pLayerControl_ = nullptr;             // not owned
  KyConnectionRenderer* pRendererControl_ = nullptr;  // not owned
  HWND hWnd_ = nullptr;                               // target of the private messages
  HANDLE hThread_ = nullptr;                          // the worker; null when none
  std::atomic<bool> bRunning_{false};                 // the worker loops while set
  HANDLE hRPEvent_ = nullptr;                         // manual reset: set while a request is pending
  HANDLE hIdleEvent_ = nullptr;                       // manual reset: set while the queue is drained
  bool bAbort_ = false;                               // handed to every Execute; written with KySetAbortFlag
  KyBufferPool* pBufferPool_ = nullptr;               // not owned; lent to remote-vector accesses
  KyCriticalSection csQueue_;                         // guards lstRequests_ and the event changes
};
