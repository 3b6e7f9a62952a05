// The map control in-process, hosted by the container helper in a headless
// frame window: the fixture makes the control from ky_control, connects a
// sink that records every event, and pumps the frame's thread.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "control/KyMapControl.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/KyControlHost.h"
#include "platform/window/WinUser.h"

namespace kytest {

// One event as a sink heard it: its DISPID and arguments in declaration order.
struct Event {
  DISPID dispid;
  std::vector<LONG> numbers;  // VT_I4 and VT_BOOL arguments
  std::u16string text;        // the VT_BSTR argument, if any
};

class EventSink : public CComObjectRoot, public _IKyMapControlEvents {
 public:
  using Interfaces = KyInterfaceList<_IKyMapControlEvents, IDispatch>;

  HRESULT GetTypeInfoCount(UINT* p) override {
    *p = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    Event e{id, {}, {}};
    for (UINT i = params->cArgs; i-- > 0;) {
      const VARIANT& v = params->rgvarg[i];
      if (v.vt == VT_BSTR)
        e.text = v.bstrVal ? std::u16string(v.bstrVal, SysStringLen(v.bstrVal)) : std::u16string();
      else if (v.vt == VT_I4)
        e.numbers.push_back(v.lVal);
      else if (v.vt == VT_BOOL)
        e.numbers.push_back(v.boolVal);
    }
    events.push_back(e);
    if (onEvent) onEvent(e);
    return S_OK;
  }

  // How many events with dispid arrived.
  int Count(DISPID dispid) const {
    int n = 0;
    for (const Event& e : events) n += e.dispid == dispid;
    return n;
  }
  // The DISPIDs in arrival order, mouse moves left out.
  std::vector<DISPID> Sequence() const {
    std::vector<DISPID> out;
    for (const Event& e : events)
      if (e.dispid != IKyMapControlEventsDispId::OnMouseMove) out.push_back(e.dispid);
    return out;
  }

  std::vector<Event> events;
  std::function<void(const Event&)> onEvent;
};

// Everything written to standard error while it lives, with the debug
// console on for the loggers made meanwhile.
class StderrCapture {
 public:
  StderrCapture();
  ~StderrCapture();
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;
  std::string Text() const;

 private:
  std::string strPath_;
  int nSaved_ = -1;
};

using Ev = IKyMapControlEventsDispId;

class MapControlTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 400;
  static constexpr int kHeight = 300;

  void SetUp() override;
  void TearDown() override;

  // Makes, hosts (in run mode unless told) and connects the sink. The
  // control's window gets kWidth x kHeight.
  void Host(bool userMode = true);
  // Closes the host and lets the control go.
  void Close();
  // Pumps until done() or ms have passed; returns done(). The time is only
  // against a hang: sanitizer builds run many times slower.
  bool PumpUntil(const std::function<bool()>& done, DWORD ms = 30000);
  void Pump(DWORD ms) {
    PumpUntil([] { return false; }, ms);
  }
  // Pumps past the resize that follows activation (or a WM_SIZE).
  void PumpPastResize() { Pump(kResizeDebounceMs + 150); }
  // Queues a layer request as the Layers collection does and waits for its event.
  bool AddShapeLayer(const std::string& name, const std::string& path);
  // A redraw through the control, waited for to its OnMapDrawCompleted and
  // the end of the drawing.
  bool UpdateAndWait();
  // Pumps until the window shows the map image at the window's centre.
  bool WaitForPresent();
  // A pixel of the renderer's map image.
  COLORREF MapPixel(int x, int y) const;
  // Input as the display delivers it, then pumped.
  void Mouse(UINT message, int x, int y);

  HWND hFrame_ = nullptr;
  KyControlHost host_;
  CComObject<KyMapControl>* pControl_ = nullptr;  // one reference while hosted
  CComPtr<EventSink> pSink_;
  HWND hControl_ = nullptr;
};

}  // namespace kytest
