// Extension instance: one thread per run, a done event, the stop protocol
// with its log lines.
#include "control/extension/KyExtensionInstance.h"

#include <utility>

#include "control/automation/KyAutomation.h"
#include "control/extension/KyThreadBoundDispatch.h"
#include "core/log/KyConsoleLogger.h"
#include "core/util/KyConversion.h"
#include "engine/messages/KyControlMessages.h"
#include "engine/messages/KyNameBlock.h"
#include "platform/com/ComRuntime.h"

namespace {

void Log(const char* text, bool line, bool red, bool green, bool blue) {
  if (!g_Logger) return;
  if (line)
    g_Logger->WriteLine(text, red, green, blue);
  else
    g_Logger->Write(text, red, green, blue);
}

// How often a wait looks for calls sent to its thread.
constexpr DWORD kWaitSliceMs = 5;

}  // namespace

KyExtensionInstance::KyExtensionInstance(const std::string& id, IKyExtension* extension, IKyMapControl* mapControl,
                                         HWND hWnd)
    : strId_(id), pExtension_(extension), pMapControl_(mapControl), hWnd_(hWnd) {
  hDoneEvent_ = CreateEventA(nullptr, TRUE, TRUE, nullptr);
}

KyExtensionInstance::~KyExtensionInstance() {
  StopAndJoin();
  if (hDoneEvent_) CloseHandle(hDoneEvent_);
  if (pExtension_) pExtension_->Release();
}

bool KyExtensionInstance::Run() {
  if (!pExtension_ || !hDoneEvent_) return false;
  // The flag is taken here, not by the new thread: a second Run before the
  // thread has started is refused instead of stopping the first run.
  if (bRunning_.exchange(true)) return false;
  StopAndJoin();
  ResetEvent(hDoneEvent_);
  // The plug-in reaches the control only through the window thread.
  pRunControl_ = nullptr;
  // The control outlives its window: with the window gone the pointer may dangle.
  if (pMapControl_ && IsWindow(hWnd_)) {
    void* p = nullptr;
    if (pMapControl_->QueryInterface(IID_IDispatch, &p) == S_OK && p) {
      auto* dispatch = static_cast<IDispatch*>(p);
      pRunControl_ = KyCreateThreadBoundDispatch(dispatch, hWnd_, false);
      dispatch->Release();  // the control is not referenced
    }
  }
  hThread_ = CreateThread(nullptr, 0, &KyExtensionInstance::ThreadProc, this, CREATE_SUSPENDED, nullptr);
  if (hThread_) {
    SetThreadPriority(hThread_, THREAD_PRIORITY_NORMAL);
    if (ResumeThread(hThread_) != static_cast<DWORD>(-1)) return true;
    CloseHandle(hThread_);  // a suspended thread that never starts
    hThread_ = nullptr;
  }
  // No run: the event is set again, or every later wait would wait forever.
  if (pRunControl_) pRunControl_->Release();
  pRunControl_ = nullptr;
  SetEvent(hDoneEvent_);
  bRunning_ = false;
  return false;
}

DWORD KyExtensionInstance::ThreadProc(LPVOID self) {
  static_cast<KyExtensionInstance*>(self)->RunOnThread();
  return 0;
}

void KyExtensionInstance::RunOnThread() {
  const bool initialised = SUCCEEDED(CoInitialize(nullptr));
  IDispatch* control = std::exchange(pRunControl_, nullptr);
  VARIANT_BOOL result = VARIANT_FALSE;
  try {
    pExtension_->Run(control, &result);
  } catch (...) {
    // A plug-in's exception ends its run, not the process.
  }
  if (control) control->Release();
  // Cleared before the event: once Stop or WaitForComplete has returned, the
  // next Run starts (it joins this thread first) instead of being refused.
  bRunning_ = false;
  SetEvent(hDoneEvent_);
  // The message is posted whatever Run returned; a failed post frees the block.
  KyNameBlock::Post(hWnd_, WM_KY_EXTENSION_COMPLETED, strId_);
  if (initialised) CoUninitialize();
}

void KyExtensionInstance::WaitForDone(bool askToStop) {
  MSG msg;
  while (WaitForSingleObject(hDoneEvent_, 0) != WAIT_OBJECT_0) {
    // Thread messages only, none removed: sent messages (the plug-in's
    // calls into the control) are run by the look itself.
    PeekMessageA(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_NOREMOVE);
    if (WaitForSingleObject(hDoneEvent_, kWaitSliceMs) == WAIT_OBJECT_0) break;
    // A plug-in clears its stop request when its Run begins: one asked
    // before the run's thread reached Run would be lost, so ask again.
    if (askToStop && pExtension_) pExtension_->Stop();
  }
}

bool KyExtensionInstance::Stop() {
  if (pExtension_) pExtension_->Stop();
  Log("Waiting[A] for the Extension-Stop ....", false, false, false, false);
  WaitForDone(true);
  Log("Done[A].", true, false, false, false);
  return true;
}

void KyExtensionInstance::WaitForComplete() {
  if (WaitForSingleObject(hDoneEvent_, 0) == WAIT_OBJECT_0) return;
  Log("Waiting[A] for the Extension-Stop ....", false, false, false, false);
  WaitForDone(false);
  Log("Done[A].", true, false, false, false);
}

void KyExtensionInstance::StopAndJoin() {
  if (!hThread_) return;
  Stop();
  Log("Kill Extension's Thread: ", false, false, true, false);
  Log(".", false, false, false, true);
  DWORD exitCode = STILL_ACTIVE;
  while (GetExitCodeThread(hThread_, &exitCode) && exitCode == STILL_ACTIVE) {
    Sleep(100);
    Log(".", false, false, false, true);
  }
  Log(" OK!", true, false, true, false);
  CloseHandle(hThread_);
  hThread_ = nullptr;
}

void KyExtensionInstance::SetParameterString(const std::string& text) {
  strParameter_ = text;
  if (!pExtension_) return;
  BSTR params = nullptr;
  if (FAILED(StringToBstr(text.c_str(), &params))) return;
  pExtension_->SetParameters(params);
  SysFreeString(params);
}

std::string KyExtensionInstance::GetResultString() {
  if (!pExtension_) return {};
  BSTR result = nullptr;
  if (FAILED(pExtension_->GetResultAsString(&result))) result = nullptr;
  std::string text = KyTextIn(result);
  SysFreeString(result);
  return text;
}
