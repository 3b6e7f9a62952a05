// The test control and its window.
#include "tests/com/module/TestControl.h"

#include "platform/window/WinUser.h"

namespace {

constexpr const char* kWindowClass = "KyTestControlWindow";

}  // namespace

void TestControl::FinalRelease() { Close(OLECLOSE_NOSAVE); }

void TestControl::Log(const std::string& line) {
  if (!strLog_.empty()) strLog_ += ";";
  strLog_ += line;
}

HRESULT TestControl::Describe(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  const std::u16string text(strLog_.begin(), strLog_.end());
  *pVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *pVal ? S_OK : E_OUTOFMEMORY;
}

HRESULT TestControl::Update() {
  Log("update");
  return S_OK;
}

HWND TestControl::CreateControlWindow(HWND hwndParent, const RECT& rc) {
  // The class lives while a window of it does: the module may be unloaded
  // once its objects are gone, and a class must not outlive its procedure.
  WNDCLASSA wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = &TestControl::WindowProc;
  wc.lpszClassName = kWindowClass;
  RegisterClassA(&wc);  // fails harmlessly when another control registered it
  hWnd_ = CreateWindowExA(0, kWindowClass, "", WS_CHILD | WS_VISIBLE, rc.left, rc.top, rc.right - rc.left,
                          rc.bottom - rc.top, hwndParent, nullptr, nullptr, this);
  if (!hWnd_) UnregisterClassA(kWindowClass, nullptr);
  return hWnd_;
}

void TestControl::DestroyControlWindow() {
  if (HWND h = hWnd_) DestroyWindow(h);
  UnregisterClassA(kWindowClass, nullptr);  // refused while other controls have windows
}

LRESULT TestControl::WindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  auto* self = reinterpret_cast<TestControl*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
  if (!self) return DefWindowProcA(hWnd, msg, wParam, lParam);
  switch (msg) {
    case WM_CREATE: {
      BOOL userMode = TRUE;  // no answer counts as run mode
      self->GetAmbientUserMode(userMode);
      self->Log(std::string("create usermode=") + (userMode ? "1" : "0"));
      return 0;
    }
    case WM_SIZE:
      self->Log("size " + std::to_string(LOWORD(static_cast<DWORD_PTR>(lParam))) + "x" +
                std::to_string(HIWORD(static_cast<DWORD_PTR>(lParam))));
      self->SetCount(LOWORD(static_cast<DWORD_PTR>(lParam)));
      return 0;
    case WM_DESTROY:
      self->Log("destroy");
      self->hWnd_ = nullptr;
      self->ForgetControlWindow();
      SetWindowLongPtrA(hWnd, GWLP_USERDATA, 0);
      return 0;
    default:
      return DefWindowProcA(hWnd, msg, wParam, lParam);
  }
}
