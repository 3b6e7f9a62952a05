// Hosting the test module's control in a window of the host with the
// container helper: creation by ProgID, ambient UserMode, the control's
// window messages, events to a sink the host connected, and closing.
#include <dlfcn.h>

#include <functional>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/KyControlHost.h"
#include "platform/window/WinUser.h"
#include "tests/com/host/KyComHostFixture.h"
#include "tests/com/host/KyCounterEventsSink.h"
#include "tests/com/module/KyTestLib.h"

namespace {

// Counts the OnChanged events it hears and keeps their values.
class ChangeSink : public KyCounterEventsSink {
 public:
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    // DISPPARAMS holds arguments last first, so with two of them rgvarg[1] is the first one
    // declared. Other ids or argument counts are ignored, yet still answered with S_OK.
    if (id == ICounterEventsDispId::OnChanged && params->cArgs == 2) values.push_back(params->rgvarg[1].lVal);
    return S_OK;
  }
  std::vector<LONG> values;
};

// Reads the control's history through Describe. Entries accumulate, so a later call returns the
// earlier ones as well.
std::u16string Log(ICounter* control) {
  KyTestBstr text;
  EXPECT_EQ(control->Describe(text.Out()), S_OK);
  return text.Text();
}

class KyControlHostTest : public KyComHostTest {
 protected:
  void SetUp() override {
    KyComHostTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so the failure has to be
    // looked up here before going on.
    if (HasFatalFailure()) return;
    // The static runs the registration once per process. Later tests reuse the class, since
    // registering the same name a second time would fail.
    static const bool registered = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = DefWindowProcA;
      wc.lpszClassName = "KyHostFrame";
      return RegisterClassA(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    hFrame_ = CreateWindowExA(0, "KyHostFrame", "host", 0, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hFrame_, nullptr);
  }
  void TearDown() override {
    // The frame goes while the runtime is still initialised; the base TearDown ends it.
    if (hFrame_) DestroyWindow(hFrame_);
    KyComHostTest::TearDown();
  }

  HWND hFrame_ = nullptr;
};

}  // namespace

TEST_F(KyControlHostTest, ActivatesTheControlInItsParentAndClosesIt) {
  KyControlHost host;
  // The rectangle is left, top, right, bottom, so the control gets 210 - 10 = 200 by 120 - 20 =
  // 100 pixels, as its log and client area confirm.
  ASSERT_EQ(host.CreateControl(u"KyTest.KyTestControl", hFrame_, {10, 20, 210, 120}, false), S_OK);
  CComPtr<ICounter> control;
  ASSERT_EQ(host.QueryControl(&control), S_OK);
  EXPECT_EQ(Log(control), u"create usermode=0;size 200x100");

  HWND hControl = host.GetControlWindow();
  ASSERT_NE(hControl, nullptr);
  EXPECT_EQ(GetParent(hControl), hFrame_);
  RECT rc{};
  ASSERT_TRUE(GetClientRect(hControl, &rc));
  EXPECT_EQ(rc.right - rc.left, 200);
  EXPECT_EQ(rc.bottom - rc.top, 100);
  CComPtr<IOleObject> ole;
  ASSERT_EQ(host.QueryControl(&ole), S_OK);
  SIZEL extent{};
  EXPECT_EQ(ole->GetExtent(DVASPECT_CONTENT, &extent), S_OK);
  // 200 * 2540 / 96 = 5291.67 rounds to 5292, and 100 * 2540 / 96 = 2645.83 rounds to 2646.
  EXPECT_EQ(extent.cx, 5292);  // 200 px at 96 per inch in 0.01 mm
  EXPECT_EQ(extent.cy, 2646);
  DWORD misc = 0;
  EXPECT_EQ(ole->GetMiscStatus(DVASPECT_CONTENT, &misc), S_OK);
  EXPECT_EQ(misc, 131473u);

  // A sink the host connects hears the control's events, here from WM_SIZE.
  CComObject<ChangeSink>* sink;
  ASSERT_EQ(CComObject<ChangeSink>::CreateInstance(&sink), S_OK);
  CComPtr<IUnknown> sinkRef(static_cast<IDispatch*>(sink));
  DWORD cookie = 0;
  ASSERT_EQ(host.Advise(sinkRef, DIID__ICounterEvents, &cookie), S_OK);
  ASSERT_TRUE(MoveWindow(hControl, 10, 20, 320, 100, TRUE));
  // The predicate is never true, so the pumping ends by its limit and extra events would show up
  // in the list as well.
  KyPumpMessagesUntil([] { return false; }, 20);
  EXPECT_EQ(sink->values, (std::vector<LONG>{320}));
  EXPECT_EQ(host.Unadvise(DIID__ICounterEvents, cookie), S_OK);
  // The first Unadvise used up the cookie, so the second finds no connection.
  EXPECT_EQ(host.Unadvise(DIID__ICounterEvents, cookie), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(host.Advise(sinkRef, IID_ICounter, &cookie), CONNECT_E_NOCONNECTION);

  EXPECT_EQ(ole->Update(), S_OK);  // IOleObject's Update reaches the control
  // A reference held here would keep the control alive and the module busy, so ole goes now and
  // control just before the unload check.
  ole.Release();
  // A host that already has a control refuses another. The log below shows a single create, so the
  // first one was left alone.
  EXPECT_EQ(host.CreateControl(u"KyTest.KyTestControl", hFrame_, {0, 0, 10, 10}, true), E_UNEXPECTED);

  EXPECT_EQ(host.Close(), S_OK);
  EXPECT_FALSE(IsWindow(hControl));
  // The test's own reference keeps the object alive after its window is gone, which lets the log
  // show the final destroy entry.
  EXPECT_EQ(Log(control), u"create usermode=0;size 200x100;size 320x100;update;destroy");
  EXPECT_EQ(host.GetControl(), nullptr);
  EXPECT_EQ(host.GetControlWindow(), nullptr);
  control.Release();
  EXPECT_EQ(KyModuleCanUnloadNow(), S_OK);
  EXPECT_EQ(host.Close(), S_OK);  // nothing hosted: nothing to do
}

TEST_F(KyControlHostTest, RunModeByClassIdAndClosingByDestruction) {
  CComPtr<ICounter> control;
  HWND hControl;
  {
    // The inner scope ends the host without a Close call, so its destructor must do the closing.
    // The control and window handle are declared outside to be checked afterwards.
    KyControlHost host;
    const std::string clsid = KyGuidToString(CLSID_TestControl);
    // CreateControl takes a class id in text form as well as a ProgID. The text is plain ASCII, so
    // widening it character by character is enough.
    ASSERT_EQ(host.CreateControl(std::u16string(clsid.begin(), clsid.end()).c_str(), hFrame_, {0, 0, 64, 48}, true),
              S_OK);
    ASSERT_EQ(host.QueryControl(&control), S_OK);
    EXPECT_EQ(Log(control), u"create usermode=1;size 64x48");
    hControl = host.GetControlWindow();
    EXPECT_TRUE(IsWindow(hControl));
  }
  EXPECT_FALSE(IsWindow(hControl));
  EXPECT_EQ(Log(control), u"create usermode=1;size 64x48;destroy");
  control.Release();

  // The module is unloadable again, and its window class went with its last window.
  CoFreeUnusedLibraries();
  void* h = ::dlopen(KY_TEST_MODULE_PATH, RTLD_NOW | RTLD_NOLOAD);
  EXPECT_EQ(h, nullptr);
  if (h) ::dlclose(h);
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "KyTestControlWindow";
  // Registering this name succeeds only if the module's own window class of that name is gone.
  EXPECT_NE(RegisterClassA(&wc), 0);
  UnregisterClassA("KyTestControlWindow", nullptr);
}

TEST_F(KyControlHostTest, RefusesWhatCannotBeHosted) {
  KyControlHost host;
  EXPECT_EQ(host.CreateControl(u"KyTest.Nothing", hFrame_, {0, 0, 10, 10}, true), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(host.CreateControl(u"{not a class id}", hFrame_, {0, 0, 10, 10}, true), CO_E_CLASSSTRING);
  // This class is registered, so the refusal comes from a missing interface and not from the
  // lookup. The last check of the test shows that no such object stays behind.
  EXPECT_EQ(host.CreateControl(u"KyTest.Counter", hFrame_, {0, 0, 10, 10}, true), E_NOINTERFACE);  // no control
  EXPECT_EQ(host.CreateControl(u"KyTest.KyTestControl", nullptr, {0, 0, 10, 10}, true), E_INVALIDARG);
  EXPECT_EQ(host.GetControl(), nullptr);
  CComPtr<ICounter> none;
  EXPECT_EQ(host.QueryControl(&none), E_UNEXPECTED);
  DWORD cookie;
  EXPECT_EQ(host.Advise(nullptr, DIID__ICounterEvents, &cookie), E_UNEXPECTED);
  EXPECT_EQ(KyModuleCanUnloadNow(), S_OK);  // every refused object is gone
}
