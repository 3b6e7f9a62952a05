// Quillet as its users run it: the built program in a process of its own, on
// the DXF files beside this test, its output compared byte for byte with the
// <case>.expected.txt file beside each <case>.dxf.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = fs::path(KY_SOURCE_DIR) / "tests" / "tools" / "dxf";

// The usage text; its first line is Korean in code page 949.
const std::string kUsage =
    "\xC1\xA6\xC0\xDB : (\xC1\xD6)\xB3\xEB\xB8\xA3\xB9\xD9\xB5\xE5\nUsage: run <FileDXF> <FileITF>\n";

struct RunResult {
  int nStatus = -1;  // exit status; -1 when the program did not exit by itself
  std::string sOut;
  std::string sErr;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs Quillet with args, its standard output and error caught in files of dir.
// A run that takes longer than 30 s is killed and reported as a hang.
// With a wrapper (a checker such as valgrind and its options), the wrapper
// runs Quillet, found on the PATH.
RunResult RunQuillet(const std::vector<std::string>& args, const fs::path& dir,
                     const std::vector<std::string>& wrapper = {}) {
  const std::string outPath = (dir / "stdout.txt").string();
  const std::string errPath = (dir / "stderr.txt").string();
  std::vector<char*> argv;
  std::string program = wrapper.empty() ? QUILLET_EXE : wrapper[0];
  std::vector<std::string> copies(wrapper.begin() + (wrapper.empty() ? 0 : 1), wrapper.end());
  if (!wrapper.empty()) copies.push_back(QUILLET_EXE);
  argv.push_back(program.data());
  copies.insert(copies.end(), args.begin(), args.end());
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  RunResult run;
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << program;
    return run;
  }
  int wstatus = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (waitpid(pid, &wstatus, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &wstatus, 0);
      ADD_FAILURE() << "Quillet did not end within 30 s";
      return run;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  if (WIFEXITED(wstatus)) {
    run.nStatus = WEXITSTATUS(wstatus);
  } else if (WIFSIGNALED(wstatus)) {
    ADD_FAILURE() << "Quillet died of signal " << WTERMSIG(wstatus);
  }
  run.sOut = ReadFile(outPath);
  run.sErr = ReadFile(errPath);
  return run;
}

std::string Printable(const std::string& line) {
  std::string out;
  for (unsigned char c : line) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

// Empty when equal; otherwise the first line that differs, both ways.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
  if (expected == actual) return {};
  std::size_t lineStart = 0;
  int line = 1;
  for (std::size_t i = 0; i < std::min(expected.size(), actual.size()) && expected[i] == actual[i]; ++i) {
    if (expected[i] == '\n') {
      lineStart = i + 1;
      ++line;
    }
  }
  auto lineAt = [lineStart](const std::string& text) {
    const std::size_t end = text.find('\n', lineStart);
    return lineStart >= text.size()
               ? std::string("<end of file>")
               : Printable(text.substr(lineStart, end == std::string::npos ? end : end + 1 - lineStart));
  };
  return "line " + std::to_string(line) + "\n  expected: " + lineAt(expected) + "\n  actual:   " + lineAt(actual);
}

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "quillet-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::vector<std::string> GoldenCases() {
  std::vector<std::string> cases;
  const std::string suffix = ".expected.txt";
  for (const auto& entry : fs::directory_iterator(kFixtures)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > suffix.size() && name.ends_with(suffix))
      cases.push_back(name.substr(0, name.size() - suffix.size()));
  }
  std::sort(cases.begin(), cases.end());
  return cases;
}

std::string CaseName(const testing::TestParamInfo<std::string>& info) { return info.param; }

// Every file a user could expect to convert gives exactly its expected records.
class QuilletGolden : public testing::TestWithParam<std::string> {};

TEST_P(QuilletGolden, WritesTheExpectedRecords) {
  TempDir dir;
  const fs::path dxf = kFixtures / (GetParam() + ".dxf");
  const fs::path itf = dir.path() / "out.itf";
  const RunResult run = RunQuillet({dxf.string(), itf.string()}, dir.path());
  EXPECT_EQ(run.nStatus, 1);
  EXPECT_EQ(run.sOut, "\tprocessing " + dxf.string() + " ... ok\n");
  EXPECT_EQ(run.sErr, "");
  const std::string difference = FirstDifference(ReadFile(kFixtures / (GetParam() + ".expected.txt")), ReadFile(itf));
  EXPECT_TRUE(difference.empty()) << GetParam() << ".expected.txt differs at " << difference;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, QuilletGolden, testing::ValuesIn(GoldenCases()), CaseName);

// A cut file: still success (dxflib reads as far as it can), and the output is
// the full output up to a record boundary: no half record, nothing made up.
struct CutCase {
  std::string sName;
  std::size_t nStride;  // cut every nStride bytes
};

void PrintTo(const CutCase& c, std::ostream* out) { *out << c.sName << " every " << c.nStride << " bytes"; }

class QuilletCut : public testing::TestWithParam<CutCase> {};

TEST_P(QuilletCut, WritesWholeRecordsOnly) {
  TempDir dir;
  const std::string source = ReadFile(kFixtures / (GetParam().sName + ".dxf"));
  const std::string full = ReadFile(kFixtures / (GetParam().sName + ".expected.txt"));
  ASSERT_FALSE(source.empty());
  const fs::path dxf = dir.path() / "cut.dxf";
  const fs::path itf = dir.path() / "cut.itf";
  for (std::size_t length = 0; length <= source.size(); length += GetParam().nStride) {
    WriteFile(dxf, source.substr(0, length));
    const RunResult run = RunQuillet({dxf.string(), itf.string()}, dir.path());
    const std::string out = ReadFile(itf);
    ASSERT_EQ(run.nStatus, 1) << "cut at " << length;
    ASSERT_EQ(run.sErr, "") << "cut at " << length;
    ASSERT_EQ(full.compare(0, out.size(), out), 0) << "cut at " << length << ": " << FirstDifference(full, out);
    const bool boundary = out.size() == full.size() || full.compare(out.size(), 7, "LABEL\r\n") == 0 ||
                          full.compare(out.size(), 7, "FIELD\r\n") == 0;
    ASSERT_TRUE(boundary) << "cut at " << length << " ends inside a record: " << FirstDifference(full, out);
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, QuilletCut,
                         testing::Values(CutCase{"records", 1}, CutCase{"missing_groups", 1},
                                         CutCase{"lying_counts", 1}, CutCase{"drawing_r2000", 11}),
                         [](const testing::TestParamInfo<CutCase>& info) { return info.param.sName; });

TEST(QuilletArguments, OtherThanTwoGiveTheUsageAndTouchNoFile) {
  const std::vector<std::vector<std::string>> argumentLists = {{}, {"a.dxf"}, {"a.dxf", "b.itf", "c.itf"}};
  for (const auto& names : argumentLists) {
    TempDir dir;
    std::vector<std::string> args;
    for (const std::string& name : names) args.push_back((dir.path() / name).string());
    const RunResult run = RunQuillet(args, dir.path());
    EXPECT_EQ(run.nStatus, 0) << names.size() << " arguments";
    EXPECT_EQ(run.sOut, kUsage) << names.size() << " arguments";
    EXPECT_EQ(run.sErr, "");
    for (const std::string& arg : args) EXPECT_FALSE(fs::exists(arg)) << arg;
  }
}

// The failures the tool reports: status 0, the processing prefix on standard
// output and one line on standard error.
struct FailureCase {
  const char* name;
  const char* dxf;        // below the temporary folder, unless absolute
  const char* itf;        // likewise
  bool bDxfInMessage;     // the message names the DXF file (else the output file)
  bool bEmptyOutputKept;  // the output file was created and stays empty
};

TEST(QuilletFailures, ReportTheirMessageAndStatus) {
  const std::string binary = (kFixtures / "errors" / "binary_r2000.dxf").string();
  const std::string records = (kFixtures / "records.dxf").string();
  const FailureCase cases[] = {
      {"missing DXF", "missing.dxf", "out.itf", true, true},
      // stdio opens a folder here, and dxflib would wait forever for its end
      {"DXF is a folder", "folder", "out.itf", true, true},
      // dxflib reads only text DXF, and would find nothing in it
      {"binary DXF", binary.c_str(), "out.itf", true, true},
      {"output in a missing folder", records.c_str(), "nowhere/out.itf", false, false},
      // every write fails: no more success with a lost output
      {"output cannot be written", records.c_str(), "/dev/full", false, false},
  };
  for (const FailureCase& c : cases) {
    TempDir dir;
    fs::create_directory(dir.path() / "folder");
    const std::string dxf = c.dxf[0] == '/' ? std::string(c.dxf) : (dir.path() / c.dxf).string();
    const std::string itf = c.itf[0] == '/' ? std::string(c.itf) : (dir.path() / c.itf).string();
    const RunResult run = RunQuillet({dxf, itf}, dir.path());
    EXPECT_EQ(run.nStatus, 0) << c.name;
    EXPECT_EQ(run.sOut, "\tprocessing " + dxf + " ... ") << c.name;
    const std::string message = c.bDxfInMessage ? dxf + " could not be opened.\n" : itf + " could not be created.\n";
    EXPECT_EQ(run.sErr, message) << c.name;
    if (c.bEmptyOutputKept) {
      EXPECT_TRUE(fs::exists(itf)) << c.name;
      EXPECT_EQ(ReadFile(itf), "") << c.name;
    }
  }
}

// A binary DXF is known by its sentinel; shorter pieces of one are only text
// that holds no entity.
TEST(QuilletFailures, BinaryDxfCutAtManyLengths) {
  TempDir dir;
  const std::string source = ReadFile(kFixtures / "errors" / "binary_r2000.dxf");
  const std::size_t sentinelLength = std::string("AutoCAD Binary DXF").size();
  ASSERT_EQ(source.compare(0, sentinelLength, "AutoCAD Binary DXF"), 0);
  const fs::path dxf = dir.path() / "cut.dxf";
  const fs::path itf = dir.path() / "cut.itf";
  for (std::size_t length = 0; length <= source.size(); length += length < 32 ? 1 : 97) {
    WriteFile(dxf, source.substr(0, length));
    const RunResult run = RunQuillet({dxf.string(), itf.string()}, dir.path());
    EXPECT_EQ(run.nStatus, length < sentinelLength ? 1 : 0) << "cut at " << length;
    EXPECT_EQ(ReadFile(itf), "") << "cut at " << length;
  }
}

// Every count a drawing gives dxflib to size a buffer by, set below zero or
// to a value that narrows to one: the items after it must not be written past
// that buffer (which the system's uninstrumented dxflib would do silently, so
// valgrind watches when it is installed), and the drawing is read on.
TEST(QuilletFailures, CountsBelowZeroAreClampedToo) {
  struct Entity {
    const char* head;   // the entity's groups before its items
    const char* item;   // one item, repeated
  };
  const Entity entities[] = {
      {"LWPOLYLINE\n 90\n%s\n", " 10\n1\n 20\n2\n"},
      {"SPLINE\n 70\n8\n 71\n3\n 72\n%s\n 73\n2\n 74\n0\n", " 40\n1\n"},
      {"SPLINE\n 70\n8\n 71\n3\n 72\n2\n 73\n%s\n 74\n0\n", " 10\n1\n 20\n2\n 30\n0\n"},
      {"SPLINE\n 70\n8\n 71\n3\n 72\n2\n 73\n2\n 74\n%s\n", " 11\n1\n 21\n2\n 31\n0\n"},
      {"LEADER\n 76\n%s\n", " 10\n1\n 20\n2\n 30\n0\n"},
  };
  const char* counts[] = {"-1", "-2147483648", "2147483648", "4294967295"};
  std::vector<std::string> valgrind;
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)  // valgrind cannot run a sanitized program
  if (std::system("valgrind --version > /dev/null 2>&1") == 0)
    valgrind = {"valgrind", "-q", "--error-exitcode=99", "--leak-check=no"};
#endif
  TempDir dir;
  const fs::path dxf = dir.path() / "counts.dxf";
  const fs::path itf = dir.path() / "counts.itf";
  for (const Entity& e : entities) {
    for (const char* count : counts) {
      char head[256];
      std::snprintf(head, sizeof head, e.head, count);
      std::string text = std::string("  0\nSECTION\n  2\nENTITIES\n  0\n") + head;
      for (int i = 0; i < 64; ++i) text += e.item;
      text += "  0\nTEXT\n 10\n3\n 20\n4\n  1\nread on\n  0\nENDSEC\n  0\nEOF\n";
      WriteFile(dxf, text);
      SCOPED_TRACE(std::string(head, std::strcspn(head, "\n")) + " count " + count);
      const RunResult run = RunQuillet({dxf.string(), itf.string()}, dir.path(), valgrind);
      EXPECT_EQ(run.nStatus, 1) << run.sErr;
      EXPECT_NE(ReadFile(itf).find("read on"), std::string::npos);
    }
  }
  if (valgrind.empty()) GTEST_SKIP() << "without valgrind (not installed, or a sanitizer build): only the runs were checked";
}

}  // namespace
