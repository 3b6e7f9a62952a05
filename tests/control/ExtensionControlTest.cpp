// The extension host with a real plug-in module, registered into temporary
// roots and loaded by ProgID, running against a hosted control: runs to
// completion with its result and event, stops mid-run while the plug-in is
// calling the control, and outlives the control without reaching it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "control/extension/ExtensionControl.h"
#include "control/extension/KyExtensionInstance.h"
#include "platform/com/ComRuntime.h"
#include "tests/com/host/KyComHostFixture.h"
#include "tests/control/KyMapControlFixture.h"

namespace kytest {
namespace {

const char* const kProgId = "KyTestPlugin.TestExtension";

class ExtensionHostTest : public MapControlTest {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kyext-roots-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    strRoots_ = pattern;
    ::setenv("KYCOM_MACHINE_ROOT", (strRoots_ + "/machine").c_str(), 1);
    ::setenv("KYCOM_USER_ROOT", (strRoots_ + "/user").c_str(), 1);
    const KyProcessResult reg = KyRunRegsvr({KY_TEST_MODULE_PATH});
    ASSERT_EQ(reg.nExitCode, 0) << reg.strOutput;
    MapControlTest::SetUp();
  }
  void TearDown() override {
    MapControlTest::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(strRoots_, ec);
  }

  // Hosts the control past its first resize and registers the plug-in.
  ExtensionControl* HostWithPlugin() {
    Host();
    PumpPastResize();
    ExtensionControl* extensions = pControl_->GetExtensionControl();
    EXPECT_TRUE(extensions->Register("test", kProgId));
    return extensions;
  }

  bool WaitForCompletion(const std::u16string& id, int before) {
    return PumpUntil([&] {
      int n = 0;
      for (const Event& e : pSink_->events) n += e.dispid == Ev::OnExtensionCompleted && e.text == id;
      return n > before;
    });
  }

  std::string strRoots_;
};

TEST_F(ExtensionHostTest, RegistersOnlyWorkingExtensionClassesUnderNewNames) {
  Host();
  ExtensionControl& extensions = *pControl_->GetExtensionControl();
  EXPECT_TRUE(extensions.Register("test", kProgId));
  EXPECT_FALSE(extensions.Register("test", kProgId));  // the name is taken, whatever the ProgID
  EXPECT_FALSE(extensions.Register("test", "KyTestPlugin.NotAnExtension"));
  EXPECT_TRUE(extensions.Register("Test", kProgId));  // names are case-sensitive
  const struct {
    const char* name;
    std::string progId;
  } refused[] = {
      {"unregistered", "KyTestPlugin.NoSuchClass"},
      {"no extension interface", "KyTestPlugin.NotAnExtension"},
      {"empty", ""},
      {"too long", std::string(1024, 'a')},
  };
  for (const auto& r : refused) EXPECT_FALSE(extensions.Register(r.name, r.progId)) << r.name;
  EXPECT_EQ(extensions.CreateExtension("x", "never registered"), nullptr);
  EXPECT_EQ(extensions.CreateExtension("x", "unregistered"), nullptr);
}

TEST_F(ExtensionHostTest, ARunCallsTheControlOnItsWindowThreadAndReportsTheEnd) {
  ExtensionControl* extensions = HostWithPlugin();
  std::unique_ptr<KyExtensionInstance> instance(extensions->CreateExtension("ext-1", "test"));
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance->GetId(), "ext-1");
  EXPECT_EQ(instance->GetResultString(), "");  // a null result before any run
  instance->WaitForComplete();                 // never ran: returns at once
  instance->SetParameterString("call");
  const int drawsBefore = pSink_->Count(Ev::OnBeforeMapDrawing);
  ASSERT_TRUE(instance->Run());
  EXPECT_FALSE(instance->Run());  // refused while the first run is going on
  ASSERT_TRUE(WaitForCompletion(u"ext-1", 0));
  // The redraw the plug-in asked for sent its message to the window thread,
  // which served it while pumping; the objects it got back worked too.
  EXPECT_EQ(instance->GetResultString(), "scale=ok;layers=0;update=ok;thread=other");
  EXPECT_GT(pSink_->Count(Ev::OnBeforeMapDrawing), drawsBefore);

  // Another run of the same instance ends the old thread first.
  instance->SetParameterString("other");
  ASSERT_TRUE(PumpUntil([&] { return !instance->IsRunning(); }));
  ASSERT_TRUE(instance->Run());
  instance->WaitForComplete();
  EXPECT_EQ(instance->GetResultString(), "done;thread=other");
  ASSERT_TRUE(WaitForCompletion(u"ext-1", 1));
}

TEST_F(ExtensionHostTest, StopWaitsWithTheLogLinesWhileThePluginKeepsCallingTheControl) {
  StderrCapture log;
  ExtensionControl* extensions = HostWithPlugin();
  std::unique_ptr<KyExtensionInstance> instance(extensions->CreateExtension("busy", "test"));
  ASSERT_NE(instance, nullptr);
  instance->SetParameterString("wait");
  ASSERT_TRUE(instance->Run());
  ASSERT_TRUE(PumpUntil([&] { return instance->GetResultString() == "waiting"; }));  // its calls come through
  // The window thread blocks here without the test pumping: the plug-in's
  // calls into the control must still be served, or this never returns.
  EXPECT_TRUE(instance->Stop());
  EXPECT_EQ(instance->GetResultString(), "stopped;thread=other");
  ASSERT_TRUE(WaitForCompletion(u"busy", 0));
  instance.reset();  // joins the ended thread
  const std::string text = log.Text();
  const auto waiting = text.find("Waiting[A] for the Extension-Stop ....");
  const auto done = text.find("Done[A].\n", waiting);
  const auto kill = text.find("Kill Extension's Thread: .", done);
  ASSERT_NE(waiting, std::string::npos) << text;
  EXPECT_NE(done, std::string::npos) << text;
  ASSERT_NE(kill, std::string::npos) << text;
  EXPECT_NE(text.find(" OK!\n", kill), std::string::npos) << text;
}

// Run and Stop in quick turns: a stop asked before the run's thread reached
// the plug-in (which clears its stop request when Run begins) still ends the
// run, and once Stop has returned the next Run starts.
TEST_F(ExtensionHostTest, RunAndStopInQuickTurns) {
  ExtensionControl* extensions = HostWithPlugin();
  std::unique_ptr<KyExtensionInstance> instance(extensions->CreateExtension("brief", "test"));
  ASSERT_NE(instance, nullptr);
  instance->SetParameterString("wait");
  for (int round = 0; round < 20; ++round) {
    ASSERT_TRUE(instance->Run()) << "round " << round;
    EXPECT_TRUE(instance->Stop());
    ASSERT_EQ(instance->GetResultString(), "stopped;thread=other") << "round " << round;
  }
}

TEST_F(ExtensionHostTest, DestroyingARunningInstanceStopsAndJoinsItsThread) {
  StderrCapture log;
  ExtensionControl* extensions = HostWithPlugin();
  auto* instance = extensions->CreateExtension("doomed", "test");
  ASSERT_NE(instance, nullptr);
  instance->SetParameterString("wait");
  ASSERT_TRUE(instance->Run());
  ASSERT_TRUE(PumpUntil([&] { return instance->GetResultString() == "waiting"; }));
  delete instance;
  const std::string text = log.Text();
  const auto kill = text.find("Kill Extension's Thread: .");
  ASSERT_NE(kill, std::string::npos) << text;
  EXPECT_NE(text.find(" OK!\n", kill), std::string::npos) << text;
  // The completion was posted before the thread ended; the event follows.
  ASSERT_TRUE(WaitForCompletion(u"doomed", 0));
}

TEST_F(ExtensionHostTest, APluginOutlivingTheControlNoLongerReachesIt) {
  ExtensionControl* extensions = HostWithPlugin();
  std::unique_ptr<KyExtensionInstance> instance(extensions->CreateExtension("orphan", "test"));
  ASSERT_NE(instance, nullptr);
  instance->SetParameterString("wait");
  ASSERT_TRUE(instance->Run());
  ASSERT_TRUE(PumpUntil([&] { return instance->GetResultString() == "waiting"; }));
  Close();  // the window and the control go while the plug-in runs
  ASSERT_TRUE(PumpUntil([&] { return instance->GetResultString() == "waiting;calls=failed"; }));
  EXPECT_TRUE(instance->Stop());
  EXPECT_EQ(instance->GetResultString(), "stopped;calls=failed;thread=other");
  instance.reset();  // its completion message has no window left: the block is freed
}

}  // namespace
}  // namespace kytest
