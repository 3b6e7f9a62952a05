/*
 * Checks the text, colour codes and timings that KyConsoleLogger produces, with both time and
 * output under the test's control. The fixture points the logger at a temporary file and replaces
 * its clock with FakeClock, so a test sets g_now, calls the logger and compares Output() with the
 * exact bytes expected. g_now is a global that keeps its value between tests, so a timing test
 * sets it before each start and end. The last test works without the fixture and covers the
 * lifetime of g_Logger.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>

#include "core/log/KyConsoleLogger.h"

namespace {

// Milliseconds: moving this from 5000 to 6500 makes a timed section 1.5 seconds long.
std::atomic<std::int64_t> g_now{0};
std::int64_t FakeClock() { return g_now.load(); }

// The ANSI form of a console attribute: grey 8, red 12, green 10, yellow 14, white 15.
constexpr const char* kGrey = "\x1b[90m";
constexpr const char* kRed = "\x1b[91m";
constexpr const char* kGreen = "\x1b[92m";
constexpr const char* kYellow = "\x1b[93m";
constexpr const char* kWhite = "\x1b[97m";

class KyConsoleLoggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    out_ = std::tmpfile();
    ASSERT_NE(out_, nullptr);
    logger_.SetOutput(out_, true);
    logger_.SetClock(FakeClock);
  }
  void TearDown() override {
    // logger_ is a member and outlives TearDown, so it must let go of the file before fclose.
    logger_.SetOutput(nullptr, false);
    std::fclose(out_);
  }
  void Clear() {
    // Flushing first keeps buffered text from reaching the file after the truncation. The rewind
    // matters too: a write at the old position would leave zero bytes in front of the new text.
    std::fflush(out_);
    ASSERT_EQ(ftruncate(fileno(out_), 0), 0);
    std::rewind(out_);
  }
  std::string Output() {
    std::fflush(out_);
    // Reading removes nothing, so the result is everything written since the last Clear().
    std::rewind(out_);
    std::string text;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, out_)) > 0) text.append(buffer, n);
    return text;
  }
  KyConsoleLogger logger_;
  std::FILE* out_ = nullptr;
};

TEST_F(KyConsoleLoggerTest, DisabledLoggerWritesNothingButStillTimes) {
  ASSERT_FALSE(logger_.IsEnabled());
  // The three flags are red, green and blue; red with green gives yellow.
  logger_.WriteLine("KyMapControl::KyMapControl", true, true, false);
  logger_.Write("destroy ", false, true, false);
  g_now = 5000;
  EXPECT_EQ(logger_.PerformanceTest(true, true), -1.0);
  g_now = 6500;
  EXPECT_DOUBLE_EQ(logger_.PerformanceTest(false, true), 1.5);
  EXPECT_EQ(Output(), "");
}

TEST_F(KyConsoleLoggerTest, LinesCarryTheirColour) {
  logger_.Enable(true);
  logger_.WriteLine("KyMapControl::OnCreate_", true, true, false);
  logger_.WriteLine("Thread Function Run ..", true, true, true);
  logger_.Write("destroy AccessControl's Request Processing Thread: ", false, true, false);
  logger_.Write(".", true, false, false);
  logger_.WriteLine(" OK!", false, true, false);
  // Each piece carries its own colour code in front and no reset behind it. Only WriteLine adds a
  // newline, so the last three calls form one line.
  EXPECT_EQ(Output(), std::string(kYellow) + "KyMapControl::OnCreate_\n" + kWhite + "Thread Function Run ..\n" +
                          kGreen + "destroy AccessControl's Request Processing Thread: " + kRed + "." + kGreen +
                          " OK!\n");
}

TEST_F(KyConsoleLoggerTest, WithoutColoursOnlyTheTextIsWritten) {
  logger_.SetOutput(out_, false);
  logger_.Enable(true);
  logger_.WriteLine("conn-req roads.shp", true, true, true);
  EXPECT_EQ(Output(), "conn-req roads.shp\n");
}

TEST_F(KyConsoleLoggerTest, TimingTextAndItsColourThresholds) {
  logger_.Enable(true);
  g_now = 1000;
  EXPECT_EQ(logger_.PerformanceTest(true, true), -1.0);
  EXPECT_EQ(Output(), std::string(kGrey) + "Performance Test Start...\n");

  const struct {
    std::int64_t ms;
    const char* number;
    const char* colour;
  } cases[] = {
      {0, "0.000 ", kGreen},     {999, "0.999 ", kGreen},   {1000, "1.000 ", kGreen},  // exactly 1 s: green
      {1001, "1.001 ", kYellow}, {2000, "2.000 ", kYellow},                            // exactly 2 s: yellow
      {2001, "2.001 ", kRed},    {75250, "75.250 ", kRed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    Clear();
    g_now = 1000;
    // The false keeps the start silent, so only the result line is expected below.
    logger_.PerformanceTest(true, false);
    g_now = 1000 + c.ms;
    EXPECT_DOUBLE_EQ(logger_.PerformanceTest(false, true), c.ms / 1000.0);
    EXPECT_EQ(Output(), std::string(kGrey) + "Performance Test Result : " + c.colour + c.number + kGrey + "seconds.\n");
  }
}

// A section inside the timed one (the label pass inside a redraw) keeps its
// own start, so the outer result still counts from the outer start.
TEST_F(KyConsoleLoggerTest, SectionsInsideTheTimedOneLeaveItsStartAlone) {
  logger_.Enable(true);
  g_now = 1000;
  logger_.PerformanceTest(true, false);
  g_now = 1500;
  // The caller holds the section's start and hands it back to EndSection: 1750 - 1500 = 250 ms, or
  // 0.25.
  const std::int64_t inner = logger_.StartSection(true);
  g_now = 1750;
  EXPECT_DOUBLE_EQ(logger_.EndSection(inner, true), 0.25);
  const std::int64_t abandoned = logger_.StartSection(false);  // an aborted pass never ends its section
  (void)abandoned;
  g_now = 4000;
  // 4000 - 1000 = 3000 ms. Had a nested section replaced the outer start, this would be 2.5 or
  // 2.25.
  EXPECT_DOUBLE_EQ(logger_.PerformanceTest(false, true), 3.0);
  EXPECT_EQ(Output(), std::string(kGrey) + "Performance Test Start...\n" + kGrey + "Performance Test Result : " +
                          kGreen + "0.250 " + kGrey + "seconds.\n" + kGrey + "Performance Test Result : " + kRed +
                          "3.000 " + kGrey + "seconds.\n");
}

TEST_F(KyConsoleLoggerTest, ThreadsWritingAtOnceGiveWholeLinesInTheirOwnColours) {
  logger_.Enable(true);
  constexpr int kLines = 10000;
  auto writer = [this](const char* text, bool red, bool green, bool blue) {
    for (int i = 0; i < kLines; ++i) logger_.WriteLine(text, red, green, blue);
  };
  std::thread a(writer, "rendering thread line", true, false, false);
  std::thread b(writer, "connection worker line", false, true, false);
  // Both writers must finish before Output() reads the stream.
  a.join();
  b.join();

  std::istringstream lines(Output());
  std::string line;
  int fromA = 0, fromB = 0;
  while (std::getline(lines, line)) {
    // A line matches only if its colour and text arrived together; a code from the other thread in
    // between makes it a torn line.
    if (line == std::string(kRed) + "rendering thread line")
      ++fromA;
    else if (line == std::string(kGreen) + "connection worker line")
      ++fromB;
    else
      ADD_FAILURE() << "torn line: " << line;
  }
  // Complete counts also show that no line was lost.
  EXPECT_EQ(fromA, kLines);
  EXPECT_EQ(fromB, kLines);
}

TEST(KyConsoleLoggerGlobalTest, DestroyingThePublishedLoggerClearsTheGlobal) {
  auto* logger = new KyConsoleLogger();
  g_Logger = logger;
  KyConsoleLogger other;  // a second logger does not touch it
  EXPECT_EQ(g_Logger, logger);
  delete logger;
  EXPECT_EQ(g_Logger, nullptr);
}

}  // namespace
