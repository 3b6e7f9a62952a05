// The name blocks of the control's private messages on a real window: who
// frees them when the message is handled, when the post fails and when the
// window goes with messages still queued.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/messages/KyControlMessages.h"
#include "engine/messages/KyNameBlock.h"
#include "tests/platform/window/TestWindow.h"

namespace {

std::u16string NameOf(LPARAM lParam) {
  const BSTR name = KyNameBlock::GetName(lParam);
  return name ? std::u16string(name, SysStringLen(name)) : std::u16string();
}

TEST(KyNameBlockTest, ANamePostedFromAWorkerArrivesOnTheWindowThread) {
  kytest::Recorder rec;
  std::vector<std::u16string> names;
  std::vector<std::thread::id> threads;
  rec.fnHook = [&](HWND, UINT msg, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
    if (!KyIsNameMessage(msg)) return std::nullopt;
    names.push_back(NameOf(lParam));
    threads.push_back(std::this_thread::get_id());
    KyNameBlock::Free(lParam);
    return 0;
  };
  HWND hWnd = kytest::MakeWindow(&rec);
  ASSERT_NE(hWnd, nullptr);
  std::thread worker([hWnd] {
    EXPECT_TRUE(KyNameBlock::Post(hWnd, WM_KY_LAYER_CONNECTION_COMPLETED, "Roads \xEB\x8F\x84\xEB\xA1\x9C"));
    EXPECT_TRUE(KyNameBlock::Post(hWnd, WM_KY_LAYER_CONNECTION_ERROR, ""));
  });
  worker.join();
  EXPECT_TRUE(KyPumpMessagesUntil([&] { return names.size() == 2; }, 5000));
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Roads \uB3C4\uB85C", u""}));
  EXPECT_EQ(threads, std::vector<std::thread::id>(2, std::this_thread::get_id()));
  EXPECT_EQ(rec.Of(WM_KY_LAYER_CONNECTION_ERROR).at(0).wParam, 0u);
  EXPECT_NE(rec.Of(WM_KY_LAYER_CONNECTION_ERROR).at(0).lParam, 0);  // an empty name still has its block
  DestroyWindow(hWnd);
}

// Nobody would ever see the block of a failed post: the poster frees it
// (the leak checker of a sanitizer build holds this).
TEST(KyNameBlockTest, APostToAWindowThatIsGoneFreesTheBlock) {
  kytest::Recorder rec;
  HWND hWnd = kytest::MakeWindow(&rec);
  ASSERT_TRUE(DestroyWindow(hWnd));
  EXPECT_FALSE(KyNameBlock::Post(hWnd, WM_KY_LAYER_CONNECTION_COMPLETED, "Roads"));
  // Not a message to the poster's own queue, which nobody would read.
  EXPECT_FALSE(KyNameBlock::Post(nullptr, WM_KY_EXTENSION_COMPLETED, "ext"));
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

std::vector<UINT> g_vecDiscarded;

void CountingDiscard(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  g_vecDiscarded.push_back(msg);
  KyDiscardControlMessage(hWnd, msg, wParam, lParam);
}

TEST(KyNameBlockTest, AWindowDestroyedWithNamesQueuedFreesTheirBlocks) {
  g_vecDiscarded.clear();
  kytest::Recorder rec;
  HWND hWnd = kytest::MakeWindow(&rec);
  ASSERT_TRUE(KySetDiscardProc(hWnd, CountingDiscard));
  std::thread worker([hWnd] {
    KyNameBlock::Post(hWnd, WM_KY_LAYER_CONNECTION_COMPLETED, "a");
    PostMessageA(hWnd, WM_KY_MAP_DRAW_COMPLETED, 0, 0);
    KyNameBlock::Post(hWnd, WM_KY_LAYER_CONNECTION_ERROR, "b");
    KyNameBlock::Post(hWnd, WM_KY_EXTENSION_COMPLETED, "c");
  });
  worker.join();
  ASSERT_TRUE(DestroyWindow(hWnd));
  EXPECT_EQ(g_vecDiscarded, (std::vector<UINT>{WM_KY_LAYER_CONNECTION_COMPLETED, WM_KY_MAP_DRAW_COMPLETED,
                                               WM_KY_LAYER_CONNECTION_ERROR, WM_KY_EXTENSION_COMPLETED}));
  EXPECT_EQ(rec.Count(WM_KY_LAYER_CONNECTION_COMPLETED), 0u);
  KyDiscardControlMessage(nullptr, WM_KY_LAYER_CONNECTION_ERROR, 0, 0);  // a missing block is fine
}

}  // namespace
