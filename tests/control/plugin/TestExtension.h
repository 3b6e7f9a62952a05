// The test plug-in. Its parameter text says what a run does:
//   "call"  asks the control for its scale and its layer count by name,
//           then for a redraw, and reports what it got;
//   "wait"  calls the control every few milliseconds until asked to stop
//           (for at most 30 seconds), then reports "stopped"; after each
//           call the result reads "waiting" (";calls=failed" once one failed);
//   other   returns at once, reporting "done".
// The result text always ends with ";thread=other" when Run ran on another
// thread than SetParameters, ";thread=same" otherwise.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "platform/com/ComObject.h"
#include "tests/control/plugin/KyTestPluginLibServer.h"

class TestExtension : public CComObjectRoot, public KyDispatchImpl<IKyExtension> {
 public:
  using Interfaces = KyInterfaceList<IKyExtension, IDispatch>;

  HRESULT Run(IDispatch* pMapControl, VARIANT_BOOL* pVal) override;
  HRESULT SetParameters(BSTR Params) override;
  HRESULT GetResultAsString(BSTR* pVal) override;
  HRESULT Stop() override;

 private:
  std::mutex mutex_;
  std::u16string strParams_;
  std::u16string strResult_;
  std::thread::id idParamsThread_;
  std::atomic<bool> bStop_{false};
};

class NotAnExtension : public CComObjectRoot, public KyDispatchImpl<IPlain> {
 public:
  using Interfaces = KyInterfaceList<IPlain, IDispatch>;
  HRESULT get_Answer(LONG* pVal) override;
};
