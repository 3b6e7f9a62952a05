// Plug-in extensions as a host runs them through the registered control: the
// test plug-in module registered beside Brellin-Ky, registered by name, run,
// stopped and its result read, with the completion event; the component's
// own inert extension; an Extension released during a run and after its
// control.
#include "tests/control/host/KyMapHostFixture.h"

namespace kyhost {
namespace {

constexpr const char* kTestProgId = "KyTestPlugin.TestExtension";

// Fixture that needs the plug-in module registered before any test names its classes. Each test
// then registers a name, creates an extension under an ID of its own and drives it through Run,
// Stop and the result string.
class KyExtensionHostTest : public KyMapHostTest {
 protected:
  // Order matters: the base set-up comes first, then the module's registration, then the control
  // that hands out the extensions object. A fatal assertion here keeps GoogleTest from running the
  // test body, so the tests use extensions_ without checking it.
  void SetUp() override {
    KyMapHostTest::SetUp();
    const KyProcessResult reg = KyRunRegsvr({KY_TEST_PLUGIN_PATH});
    ASSERT_EQ(reg.nExitCode, 0) << reg.strOutput;
    Host();
    ASSERT_EQ(map_->get_Extensions(&extensions_), S_OK);
    ASSERT_TRUE(extensions_);
  }
  // A refusal is not an error: the call still gives S_OK and the answer is in the flag, so a
  // failing HRESULT fails the test by itself.
  VARIANT_BOOL Register(const char* name, const char* progId) {
    VARIANT_BOOL ok = VARIANT_FALSE;
    EXPECT_EQ(extensions_->Register(Text(name).Get(), Text(progId).Get(), &ok), S_OK);
    return ok;
  }
  // An unknown name also gives S_OK, with a null pointer, so callers check the pointer before
  // using it.
  CComPtr<IExtension> Create(const char* id, const char* name) {
    CComPtr<IExtension> extension;
    EXPECT_EQ(extensions_->CreateExtension(Text(id).Get(), Text(name).Get(), &extension), S_OK);
    return extension;
  }
  static std::u16string Result(IExtension* extension) {
    KyTestBstr text;
    EXPECT_EQ(extension->get_ResultString(text.Out()), S_OK);
    return text.Text();
  }
  // Counts by the ID given to Create, not by the registered name. Only events the sink has already
  // received are counted, so callers pump until the number is reached.
  int Completed(const std::u16string& id) const {
    int n = 0;
    for (const Event& e : pSink_->events) n += e.dispid == Ev::OnExtensionCompleted && e.text == id;
    return n;
  }

  // Held for the whole test, except where a test releases it before closing the control.
  CComPtr<IExtensions> extensions_;
};

}  // namespace

TEST_F(KyExtensionHostTest, RegisteredByNameOnlyWhenThePluginCanBeMade) {
  EXPECT_EQ(Register("test", kTestProgId), VARIANT_TRUE);
  struct Case {
    const char* name;
    const char* progId;
  };
  // The first case pairs a taken name with a class that registers well under a free name, so it is
  // the name that is refused.
  for (const Case c : {Case{"test", "KyMap.KyExtension"}, Case{"plain", "KyTestPlugin.NotAnExtension"},
                       Case{"none", "KyTestPlugin.NoSuchClass"}, Case{"empty", ""}}) {
    EXPECT_EQ(Register(c.name, c.progId), VARIANT_FALSE) << c.name;
  }
  // A name never registered gives no extension.
  for (const char* name : {"plain", "never", ""}) EXPECT_FALSE(Create("x", name)) << name;
}

TEST_F(KyExtensionHostTest, APluginRunsCallsTheControlAndReportsItsEnd) {
  // This one layer is what the plug-in reports as layers=1 below.
  ASSERT_TRUE(AddLayer("square", WritePolygons(strTemp_ + "/square", {{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}})));
  ASSERT_EQ(Register("test", kTestProgId), VARIANT_TRUE);
  CComPtr<IExtension> extension = Create("run-1", "test");
  ASSERT_TRUE(extension);
  KyTestBstr text;
  ASSERT_EQ(extension->get_ID(text.Out()), S_OK);
  EXPECT_EQ(text.Text(), u"run-1");
  ASSERT_EQ(extension->get_ParameterString(text.Out()), S_OK);
  EXPECT_EQ(text.Text(), u"");
  ASSERT_EQ(extension->put_ParameterString(Text("call").Get()), S_OK);
  ASSERT_EQ(extension->get_ParameterString(text.Out()), S_OK);
  EXPECT_EQ(text.Text(), u"call");

  VARIANT_BOOL started = VARIANT_FALSE;
  ASSERT_EQ(extension->Run(&started), S_OK);
  EXPECT_EQ(started, VARIANT_TRUE);
  ASSERT_EQ(extension->WaitForComplete(), S_OK);
  // The result can be read as soon as the wait returns, while the event still has to be pumped.
  EXPECT_EQ(Result(extension), u"scale=ok;layers=1;update=ok;thread=other");
  EXPECT_TRUE(PumpUntil([&] { return Completed(u"run-1") == 1; }));
}

TEST_F(KyExtensionHostTest, ASecondRunIsRefusedWhileOneGoesOnAndStopEndsIt) {
  ASSERT_EQ(Register("test", kTestProgId), VARIANT_TRUE);
  CComPtr<IExtension> extension = Create("waiting", "test");
  ASSERT_TRUE(extension);
  ASSERT_EQ(extension->put_ParameterString(Text("wait").Get()), S_OK);
  VARIANT_BOOL started = VARIANT_FALSE;
  ASSERT_EQ(extension->Run(&started), S_OK);
  EXPECT_EQ(started, VARIANT_TRUE);
  ASSERT_EQ(extension->Run(&started), S_OK);
  EXPECT_EQ(started, VARIANT_FALSE);
  // At once, maybe before the run's thread reached the plug-in.
  ASSERT_EQ(extension->Stop(), S_OK);
  // Read with no wait in between: Stop returns only once the run has ended and left its result.
  EXPECT_EQ(Result(extension), u"stopped;thread=other");
  // Ended: it runs again.
  ASSERT_EQ(extension->put_ParameterString(Text("other").Get()), S_OK);
  ASSERT_EQ(extension->Run(&started), S_OK);
  EXPECT_EQ(started, VARIANT_TRUE);
  ASSERT_EQ(extension->WaitForComplete(), S_OK);
  EXPECT_EQ(Result(extension), u"done;thread=other");
  ASSERT_EQ(extension->WaitForComplete(), S_OK);  // none runs: at once
  // Two runs started, one stopped and one finished, and both report their end; the refused Run
  // adds no event.
  EXPECT_TRUE(PumpUntil([&] { return Completed(u"waiting") == 2; }));
}

TEST_F(KyExtensionHostTest, TheComponentsOwnExtensionIsInert) {
  ASSERT_EQ(Register("inert", "KyMap.KyExtension"), VARIANT_TRUE);
  CComPtr<IExtension> extension = Create("idle", "inert");
  ASSERT_TRUE(extension);
  ASSERT_EQ(extension->put_ParameterString(Text("anything").Get()), S_OK);
  VARIANT_BOOL started = VARIANT_FALSE;
  ASSERT_EQ(extension->Run(&started), S_OK);
  EXPECT_EQ(started, VARIANT_TRUE);
  ASSERT_EQ(extension->WaitForComplete(), S_OK);
  // The parameter leaves no trace in the result, yet the run counts as started and completes with
  // its event.
  EXPECT_EQ(Result(extension), u"");
  EXPECT_TRUE(PumpUntil([&] { return Completed(u"idle") == 1; }));
}

TEST_F(KyExtensionHostTest, ReleasedDuringARunOrAfterItsControl) {
  ASSERT_EQ(Register("test", kTestProgId), VARIANT_TRUE);
  // The last release stops the run and waits for it.
  CComPtr<IExtension> first = Create("first", "test");
  ASSERT_TRUE(first);
  first->put_ParameterString(Text("wait").Get());
  VARIANT_BOOL started = VARIANT_FALSE;
  ASSERT_EQ(first->Run(&started), S_OK);
  ASSERT_EQ(started, VARIANT_TRUE);
  // Waiting for this text makes sure the plug-in is inside its run, so the release below meets a
  // running one.
  ASSERT_TRUE(PumpUntil([&] { return Result(first) == u"waiting"; }));
  first.Release();

  // One still running when its control goes keeps running without it, and
  // is stopped by its last release.
  CComPtr<IExtension> second = Create("second", "test");
  ASSERT_TRUE(second);
  second->put_ParameterString(Text("wait").Get());
  ASSERT_EQ(second->Run(&started), S_OK);
  ASSERT_EQ(started, VARIANT_TRUE);
  ASSERT_TRUE(PumpUntil([&] { return Result(second) == u"waiting"; }));
  // A second reference, so the object can still be called after the fixture's is released and the
  // control closed.
  CComPtr<IExtensions> extensions = extensions_;
  extensions_.Release();
  Close();
  // The text changes only after Close, which shows the run going on while its calls to the control
  // fail.
  ASSERT_TRUE(PumpUntil([&] { return Result(second) == u"waiting;calls=failed"; }));
  ASSERT_EQ(second->Stop(), S_OK);
  const std::u16string result = Result(second);
  // Only the seven letters of "stopped" are compared; what follows them is left open. The copy to
  // a narrow string is for the failure message.
  EXPECT_EQ(result.substr(0, 7), u"stopped") << std::string(result.begin(), result.end());
  second.Release();
  CComPtr<IExtension> none;
  // Without the control this is a failing HRESULT, unlike an unknown name, which gives S_OK and
  // null.
  EXPECT_EQ(extensions->CreateExtension(Text("third").Get(), Text("test").Get(), &none), CO_E_OBJNOTCONNECTED);
  EXPECT_FALSE(none);
}

}  // namespace kyhost
