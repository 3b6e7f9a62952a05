#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "core/data/shape/KyShpFileHooks.h"
#include "core/data/shape/SHPReadBounds.h"
#include "core/types/KyFloatBox.h"
#include "tests/core/data/shape/ShapeFixtures.h"

using namespace kytest;

namespace {

// Big-endian 32-bit word at offset of a byte image (the .shx layout).
void PutBigEndian(std::vector<char>& bytes, std::size_t offset, std::uint32_t v) {
  bytes[offset] = static_cast<char>(v >> 24);
  bytes[offset + 1] = static_cast<char>(v >> 16);
  bytes[offset + 2] = static_cast<char>(v >> 8);
  bytes[offset + 3] = static_cast<char>(v);
}

}  // namespace

TEST(SHPReadBounds, GivesEachRecordsBoxAndRefusesEntitiesOutsideTheFile) {
  TempDir dir;
  WriteShp(dir / "poly", SHPT_POLYGON,
           {{SquareCw(0, 0, 10)}, {}, {SquareCw(-5, 2, 3), SquareCcw(-4, 3, 1)}, {{{1, 1}, {2, 5}, {4, 2}, {1, 1}}}});
  SHPHandle h = SHPOpen((dir / "poly.shp").c_str(), "rb");
  ASSERT_NE(h, nullptr);
  double b[4];
  ASSERT_EQ(SHPReadBounds(h, 0, b), 1);
  EXPECT_EQ(b[0], 0);
  EXPECT_EQ(b[1], 0);
  EXPECT_EQ(b[2], 10);
  EXPECT_EQ(b[3], 10);
  // A null record inside a polygon file holds no box: the empty box.
  ASSERT_EQ(SHPReadBounds(h, 1, b), 1);
  EXPECT_EQ(static_cast<float>(b[0]), kKyEmptyBoxMin);
  EXPECT_EQ(static_cast<float>(b[3]), kKyEmptyBoxMax);
  ASSERT_EQ(SHPReadBounds(h, 2, b), 1);
  EXPECT_EQ(b[0], -5);
  EXPECT_EQ(b[1], 2);
  EXPECT_EQ(b[2], -2);
  EXPECT_EQ(b[3], 5);
  ASSERT_EQ(SHPReadBounds(h, 3, b), 1);
  EXPECT_EQ(b[2], 4);
  EXPECT_EQ(b[3], 5);

  const double before[4] = {7, 7, 7, 7};
  for (int entity : {-1, 4, 1000}) {
    std::memcpy(b, before, sizeof b);
    EXPECT_EQ(SHPReadBounds(h, entity, b), 0) << entity;
    EXPECT_EQ(std::memcmp(b, before, sizeof b), 0);
  }
  SHPClose(h);
}

TEST(SHPReadBounds, PointRecordsGiveTheirPointNotTheirZ) {
  TempDir dir;
  for (int type : {SHPT_POINT, SHPT_POINTZ, SHPT_POINTM}) {
    std::string base = dir / ("p" + std::to_string(type));
    WriteShp(base, type, {{{{3.5, -2.25}}}, {{{100, 200}}}});
    SHPHandle h = SHPOpen((base + ".shp").c_str(), "rb");
    ASSERT_NE(h, nullptr);
    double b[4];
    ASSERT_EQ(SHPReadBounds(h, 1, b), 1);
    EXPECT_EQ(b[0], 100);
    EXPECT_EQ(b[1], 200);
    EXPECT_EQ(b[2], 100);
    EXPECT_EQ(b[3], 200);
    ASSERT_EQ(SHPReadBounds(h, 0, b), 1);
    EXPECT_EQ(b[0], 3.5);
    EXPECT_EQ(b[3], -2.25);
    SHPClose(h);
  }
}

TEST(SHPReadBounds, AnIndexThatPointsPastTheFileReadsNothing) {
  TempDir dir;
  WriteShp(dir / "poly", SHPT_POLYGON, {{SquareCw(0, 0, 10)}, {SquareCw(20, 0, 10)}});
  const std::vector<char> shx = ReadBytes(dir / "poly.shx");
  const std::uint32_t shpWords = static_cast<std::uint32_t>(ReadBytes(dir / "poly.shp").size() / 2);
  struct Case {
    const char* what;
    std::uint32_t offsetWords, lengthWords;
  } cases[] = {
      {"offset past the end", shpWords + 10, 64},
      {"record running past the end", shpWords - 10, 64},
      {"huge length", 50, 0x7FFFFFF0u},
      {"offset inside the header", 2, 64},
  };
  int reached = 0;
  for (const Case& c : cases) {
    std::vector<char> lying = shx;
    PutBigEndian(lying, 100 + 8, c.offsetWords);  // entry of record 1
    PutBigEndian(lying, 100 + 12, c.lengthWords);
    WriteBytes(dir / "poly.shx", lying);
    SHPHandle h = SHPOpenLL((dir / "poly.shp").c_str(), "rb", KyShpFileHooks::Get());
    if (!h) continue;  // shapelib itself refuses some lies (a huge length)
    ++reached;
    double b[4];
    EXPECT_EQ(SHPReadBounds(h, 0, b), 1) << c.what;
    EXPECT_EQ(SHPReadBounds(h, 1, b), 0) << c.what;
    SHPClose(h);
  }
  EXPECT_GE(reached, 3);
}

// A header that claims a far longer file, and an index entry to match: the
// record is refused by the file's real size, before any buffer is grown for it.
TEST(SHPReadBounds, ARecordIsBoundedByTheRealFileNotTheHeader) {
  TempDir dir;
  WriteShp(dir / "poly", SHPT_POLYGON, {{SquareCw(0, 0, 10)}, {SquareCw(20, 0, 10)}});
  std::vector<char> shp = ReadBytes(dir / "poly.shp");
  std::vector<char> shx = ReadBytes(dir / "poly.shx");
  PutBigEndian(shp, 24, 0x7FFFFFF0u);          // file length in words: about 4 GB
  PutBigEndian(shx, 100 + 12, 0x04000000u);    // record 1: 128 MB
  WriteBytes(dir / "poly.shp", shp);
  WriteBytes(dir / "poly.shx", shx);
  SHPHandle h = SHPOpenLL((dir / "poly.shp").c_str(), "rb", KyShpFileHooks::Get());
  ASSERT_NE(h, nullptr);
  double b[4];
  EXPECT_EQ(SHPReadBounds(h, 0, b), 1);
  EXPECT_EQ(SHPReadBounds(h, 1, b), 0);
  EXPECT_LT(h->nBufSize, 1 << 20);
  SHPClose(h);
}

// A record too large for the memory the process may have (a sparse file of
// 1.2 GB, the process limited to a few hundred MB more than it uses): the read
// reports failure, and the record before it still reads. In a child process,
// which alone gets the limit.
TEST(SHPReadBounds, ARecordThatCannotBeAllocatedIsReportedNotACrash) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
#else
  TempDir dir;
  WriteShp(dir / "poly", SHPT_POLYGON, {{SquareCw(0, 0, 10)}, {SquareCw(20, 0, 10)}});
  std::vector<char> shp = ReadBytes(dir / "poly.shp");
  std::vector<char> shx = ReadBytes(dir / "poly.shx");
  constexpr std::uint64_t kRecordWords = 600u * 1024 * 1024;  // 1.2 GB
  const std::uint32_t recordOffsetWords = (static_cast<std::uint32_t>(shp.size()) + 1) / 2;
  PutBigEndian(shx, 100 + 8, recordOffsetWords);
  PutBigEndian(shx, 100 + 12, static_cast<std::uint32_t>(kRecordWords));
  const std::uint64_t fileBytes = 2 * (recordOffsetWords + kRecordWords) + 8;
  PutBigEndian(shp, 24, static_cast<std::uint32_t>(fileBytes / 2));
  WriteBytes(dir / "poly.shp", shp);
  WriteBytes(dir / "poly.shx", shx);
  std::filesystem::resize_file(dir / "poly.shp", fileBytes);  // sparse: costs no disk

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
      std::fclose(statm);
    }
    const rlim_t limit = static_cast<rlim_t>(pages) * ::sysconf(_SC_PAGESIZE) + (384u << 20);
    const rlimit r{limit, limit};
    if (pages == 0 || ::setrlimit(RLIMIT_AS, &r) != 0) ::_exit(3);
    SHPHandle h = SHPOpenLL((dir / "poly.shp").c_str(), "rb", KyShpFileHooks::Get());
    if (!h) ::_exit(4);
    double b[4];
    const bool first = SHPReadBounds(h, 0, b) == 1;
    const bool second = SHPReadBounds(h, 1, b) == 0;
    SHPClose(h);
    ::_exit(first && second ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}
