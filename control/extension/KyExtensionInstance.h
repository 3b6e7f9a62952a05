// One instance of a plug-in extension: runs the plug-in's Run on a thread of
// its own with the control's interface, passes parameters in and results
// out, stops and waits, and posts WM_KY_EXTENSION_COMPLETED with its id when
// a run ends.
//
// Threads: every member runs on the control's window thread. The plug-in's
// Run gets the control through a thread-bound wrapper, so its calls run on
// the window thread; the waits of Stop, WaitForComplete and StopAndJoin
// keep running those calls, so a plug-in calling the control cannot
// deadlock a window thread that waits for it.
#pragma once

#include <atomic>
#include <string>

#include "control/KyMapLib.h"
#include "platform/kernel/Kernel.h"

class KyExtensionInstance {
 public:
  // Takes over the reference to the plug-in; the control is not referenced.
  KyExtensionInstance(const std::string& id, IKyExtension* extension, IKyMapControl* mapControl, HWND hWnd);
  // Stops a run and waits for its thread, then releases the plug-in.
  ~KyExtensionInstance();
  KyExtensionInstance(const KyExtensionInstance&) = delete;
  KyExtensionInstance& operator=(const KyExtensionInstance&) = delete;

  // Starts a run; false without a plug-in, while a run is going on, or
  // when its thread cannot be made.
  bool Run();
  // Asks the plug-in to stop and waits for the end of the run.
  bool Stop();
  // Waits for the end of the run; at once when none is going on.
  void WaitForComplete();
  // Stop, then waits for the thread to end and closes it.
  void StopAndJoin();

  void SetParameterString(const std::string& text);
  const std::string& GetParameterString() const { return strParameter_; }
  // The plug-in's result as engine text; empty for a null result.
  std::string GetResultString();
  const std::string& GetId() const { return strId_; }
  bool IsRunning() const { return bRunning_; }

 private:
  static DWORD ThreadProc(LPVOID self);
  void RunOnThread();
  // Waits for the done event, running the calls sent to this thread
  // meanwhile; askToStop repeats the plug-in's Stop until the run ends.
  void WaitForDone(bool askToStop);

  HANDLE hThread_ = nullptr;           // the thread of the current or last run; null when none
  std::atomic<bool> bRunning_{false};  // from Run until the run's thread is done with the plug-in
  std::string strId_;                  // sent back with the completion message
  std::string strParameter_;           // the last parameter text
  IKyExtension* pExtension_;           // the plug-in, one reference
  IKyMapControl* pMapControl_;         // the control, no reference
  HWND hWnd_;                          // the control's window
  HANDLE hDoneEvent_ = nullptr;        // manual reset; set while no run is going on
  IDispatch* pRunControl_ = nullptr;   // the control's thread-bound wrapper, from Run to its thread
};
