#include "engine/access/AccessControl.h"

#include <mutex>

#include "core/data/image/KyImageLibrary.h"
#include "core/log/KyConsoleLogger.h"
#include "core/util/KyAbortFlag.h"
#include "engine/access/KyConnectionRenderer.h"
#include "engine/access/KyRequest.h"
#include "platform/kernel/Kernel.h"

namespace {

// The worker's trace lines are white.
void TraceLine(const char* text) {
  if (g_Logger) g_Logger->WriteLine(text, true, true, true);
}

void Trace(const char* text, bool red, bool green, bool blue) {
  if (g_Logger) g_Logger->Write(text, red, green, blue);
}

void CloseAndClear(HANDLE& h) {
  if (h) CloseHandle(h);
  h = nullptr;
}

}  // namespace

AccessControl::AccessControl() { InitialiseImageLibrary(); }

AccessControl::~AccessControl() {
  // The owner should have stopped the worker; a worker left running would
  // go on using this object.
  if (hThread_) StopThread();
  for (KyRequest* request : lstRequests_) delete request;
  lstRequests_.clear();
  DeInitialiseImageLibrary();
}

void AccessControl::Setup(HWND hWnd, LayerControl* layers, KyConnectionRenderer* renderer, KyBufferPool* pool) {
  hWnd_ = hWnd;
  pLayerControl_ = layers;
  pRendererControl_ = renderer;
  pBufferPool_ = pool;
}

KyAccessContext AccessControl::GetAccessContext() const {
  KyAccessContext context;
  context.hOwnerWnd = hWnd_;
  context.pLayerControl = pLayerControl_;
  context.pBufferPool = pBufferPool_;
  context.pMapSurface = pRendererControl_ ? pRendererControl_->GetMapSurface() : nullptr;
  return context;
}

bool AccessControl::StartThread() {
  StopThread();
  KySetAbortFlag(bAbort_, false);
  hRPEvent_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  hIdleEvent_ = CreateEventA(nullptr, TRUE, TRUE, nullptr);
  hThread_ = CreateThread(nullptr, 0, &AccessControl::ThreadProc, this, CREATE_SUSPENDED, nullptr);
  if (hThread_ && hRPEvent_ && hIdleEvent_) {
    SetThreadPriority(hThread_, THREAD_PRIORITY_NORMAL);
    {
      // Requests added while no worker ran would otherwise wait for the next
      // AddRequest, and WaitForAllConnections would not wait for them.
      std::lock_guard lock(csQueue_);
      if (!lstRequests_.empty()) {
        SetEvent(hRPEvent_);
        ResetEvent(hIdleEvent_);
      }
    }
    bRunning_ = true;
    if (ResumeThread(hThread_) != static_cast<DWORD>(-1)) return true;
    bRunning_ = false;
  }
  // Leave no half-made worker behind: with no events, AddRequest only queues
  // and WaitForAllConnections returns at once instead of waiting for nobody.
  CloseAndClear(hThread_);
  CloseAndClear(hIdleEvent_);
  CloseAndClear(hRPEvent_);
  return false;
}

void AccessControl::StopThread() {
  if (!hThread_) return;
  // The run flag goes first: a request that ends on seeing the abort flag
  // must not be followed by the next one.
  bRunning_ = false;
  KySetAbortFlag(bAbort_, true);
  {
    std::lock_guard lock(csQueue_);
    SetEvent(hRPEvent_);
  }
  Trace("destroy AccessControl's Request Processing Thread: ", false, true, false);
  Trace(".", true, false, false);
  DWORD exitCode = STILL_ACTIVE;
  do {
    // Up to 100 ms between polls, but no longer than the thread takes to end.
    WaitForSingleObject(hThread_, 100);
    Trace(".", true, false, false);
    if (!GetExitCodeThread(hThread_, &exitCode)) break;
  } while (exitCode == STILL_ACTIVE);
  {
    std::lock_guard lock(csQueue_);
    CloseAndClear(hIdleEvent_);
    CloseAndClear(hThread_);
    CloseAndClear(hRPEvent_);
  }
  if (g_Logger) g_Logger->WriteLine(" OK!", false, true, false);
}

void AccessControl::AddRequest(KyRequest* request) {
  if (!request) return;
  // The worker is about to change the layer list: no draw may be walking it.
  if (pRendererControl_) pRendererControl_->WaitForIdle(true);
  std::lock_guard lock(csQueue_);
  try {
    lstRequests_.push_back(request);
  } catch (...) {
    delete request;  // it belongs to the queue even when it could not be queued
    return;
  }
  SetEvent(hRPEvent_);
  ResetEvent(hIdleEvent_);
}

void AccessControl::WaitForAllConnections() {
  // A null event (no worker) fails at once rather than blocking.
  WaitForSingleObject(hIdleEvent_, INFINITE);
}

DWORD AccessControl::ThreadProc(LPVOID parameter) {
  auto* pAC = static_cast<AccessControl*>(parameter);
  TraceLine("Thread Function Run ..");
  while (pAC->bRunning_) {
    TraceLine("Start Waiting For pAC->hRPEvent_ ..");
    const DWORD wait = WaitForSingleObject(pAC->hRPEvent_, INFINITE);
    TraceLine("End Waiting For pAC->hRPEvent_ ..");
    if (!pAC->bRunning_) return 0;
    if (wait != WAIT_OBJECT_0) break;  // no event to wait on: never spin
    pAC->RunNextRequest();
  }
  TraceLine("Thread Function End ..");
  return 0;
}

void AccessControl::RunNextRequest() {
  KyRequest* request = nullptr;
  {
    std::lock_guard lock(csQueue_);
    if (lstRequests_.empty()) {
      // A wake with nothing queued.
      ResetEvent(hRPEvent_);
      SetEvent(hIdleEvent_);
      return;
    }
    request = lstRequests_.front();
    lstRequests_.pop_front();
  }
  // Nothing thrown by a request may end the worker.
  try {
    request->Execute(&bAbort_);
  } catch (...) {
  }
  delete request;
  std::lock_guard lock(csQueue_);
  if (lstRequests_.empty()) {
    ResetEvent(hRPEvent_);
    SetEvent(hIdleEvent_);
  }
}
