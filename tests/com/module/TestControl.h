// The test module's control: a counter that embeds. Its window (a child of
// the container's) logs what it receives, and WM_SIZE sets the count to the
// new width (so sinks hear OnChanged). Describe gives the log, e.g.
// "create usermode=0;size 200x100;destroy".
#pragma once

#include <string>

#include "platform/com/KyOleControlImpl.h"
#include "tests/com/module/Counter.h"

class TestControl : public Counter,
                    public KyOleControlImpl<TestControl, &CLSID_TestControl, 131473>,
                    public KyProvideClassInfoImpl<kKyTestLibTypeLib, CLSID_TestControl> {
 public:
  using Interfaces =
      KyInterfaceList<ICounter, IDispatch, IConnectionPointContainer, IOleObject, IOleWindow, IProvideClassInfo>;

  void FinalRelease();
  HRESULT Describe(BSTR* pVal) override;
  // IOleObject::Update.
  HRESULT Update() override;

  HWND CreateControlWindow(HWND hwndParent, const RECT& rc);
  void DestroyControlWindow();

 private:
  static LRESULT WindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void Log(const std::string& line);

  HWND hWnd_ = nullptr;
  std::string strLog_;
};
