// The "grid://" source on real files: a grid made in memory from the keys, a
// new ".hdr"/".flt" pair replacing an old one, existing pairs opened in place
// and into memory, the header reader on good, damaged and foreign headers,
// and (when gdal-bin is installed) a created pair read back by gdalinfo.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/data/grid/KyFltGridMapAccess.h"
#include "core/data/grid/KyGridHeader.h"
#include "core/data/grid/KyGridItem.h"
#include "core/geometry/KyClipper.h"
#include "core/view/KyViewTransform.h"
#include "tests/core/data/shape/ShapeFixtures.h"

using kytest::TempDir;

namespace {

// Ends with a semicolon so a test can append another key, such as OnMemory=1. It names neither a
// file nor a memory mode, so each test adds the one it needs.
const std::string kKeys = "MinX=0;MinY=0;Resolution=10;ColumnsCount=3;RowsCount=2;NullValue=-9999;";

// Binary mode keeps every byte as stored, so line ends compare exactly. A file that cannot be
// opened gives an empty string, not an error.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The temporary stream is closed at the end of the statement, so the bytes are on disk before the
// caller opens the file. An existing file is truncated.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Cells go out in the byte order of the host, which agrees with the LSBFIRST line of WritePair
// only on a little-endian machine.
void WriteFloats(const std::string& path, const std::vector<float>& cells) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(cells.data()), static_cast<std::streamsize>(cells.size() * 4));
}

// Bytes after the last whole cell are dropped: a file of 22 bytes gives 5 cells. The result is in
// stored order, so the north row comes first.
std::vector<float> ReadFloats(const std::string& path) {
  const std::string bytes = ReadText(path);
  std::vector<float> cells(bytes.size() / 4);
  std::memcpy(cells.data(), bytes.data(), cells.size() * 4);
  return cells;
}

// Gives null when the access has no object set or its first item is not a grid item. The pointer
// is borrowed: callers never delete it and use it only while the access lives.
KyGrid* GridOf(KyFltGridMapAccess& access) {
  KyObjectSet* set = access.GetObjectSet();
  if (!set) return nullptr;
  auto* item = dynamic_cast<KyGridItem*>(set->Find(0));
  return item ? item->GetGrid() : nullptr;
}

// An existing 3 x 2 pair: stored rows north first.
void WritePair(const TempDir& dir, const std::string& name, const std::vector<float>& cells) {
  // The corner, the cell side and the null value differ from those in kKeys, so a test can tell
  // whether a grid took its geometry from this header or from the keys. The number of cells is not
  // checked against the 3 x 2 given here, which lets a test write a data file that is too short.
  WriteText(dir / (name + ".hdr"),
            "ncols 3\nnrows 2\nxllcorner 100\nyllcorner 200\ncellsize 5\nNODATA_value -1\nbyteorder LSBFIRST\n");
  WriteFloats(dir / (name + ".flt"), cells);
}

TEST(KyFltGridMapAccessTest, KeysWithoutAFileMakeANullGridInMemory) {
  KyFltGridMapAccess access("grid://" + kKeys + "OnMemory=1", nullptr);
  EXPECT_EQ(access.GetAccessKind(), kKyAccessGrid);
  ASSERT_TRUE(access.Connect(nullptr));
  KyObjectSet* set = access.GetObjectSet();
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->GetContentKind(), kKyContentGrid);
  EXPECT_EQ(set->GetCount(), 1u);
  // The box runs from the lower left corner to corner + count x resolution: 0 + 3 x 10 = 30 and 0
  // + 2 x 10 = 20.
  const KyFloatBox& box = set->GetBox();
  EXPECT_EQ(box.xmin, 0.0f);
  EXPECT_EQ(box.ymin, 0.0f);
  EXPECT_EQ(box.xmax, 30.0f);
  EXPECT_EQ(box.ymax, 20.0f);
  KyGrid* grid = GridOf(access);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->GetColumnCount(), 3);
  EXPECT_EQ(grid->GetRowCount(), 2);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(grid->GetValue(r, c), -9999);
  // With only null cells there is no value to take a minimum from, so the marker value stays.
  EXPECT_EQ(grid->GetMinValue(), KyGrid::kNoMinimum);

  auto* item = static_cast<KyGridItem*>(set->Find(0));
  // The points tested below are the north-east corner of the 30 x 20 box, a point on its south
  // edge, and one 0.01 beyond its east edge.
  KyViewTransform view(0, 0, 100, 100, 0, 0, 30, 20);
  KyClipper clipper;
  EXPECT_TRUE(item->HitTest(30, 20, view, clipper));  // the border counts
  EXPECT_TRUE(item->HitTest(15, 0, view, clipper));
  EXPECT_FALSE(item->HitTest(30.01, 10, view, clipper));
  EXPECT_TRUE(item->Load());
  EXPECT_TRUE(item->IsLoaded());
}

// Geometry keys that do not all pass count as absent: with no file there is
// nothing to open.
TEST(KyFltGridMapAccessTest, GeometryKeysMustAllBeUsableNumbers) {
  // Each refused row spoils one thing in the first, good row. ColumnsCount=0.5 truncates to 0
  // columns, and 3000000000 is above the 32-bit limit of 2147483647. 1e-5 fails for its notation,
  // not its size: a later test passes the same value as 0.00001 and gets as far as a written
  // header. OnMemory=10 does not count as OnMemory=1.
  const struct {
    const char* keys;
    bool connects;
  } cases[] = {
      {"MinX=0;MinY=0;Resolution=10;ColumnsCount=3;RowsCount=2;NullValue=-9999;OnMemory=1", true},
      {"MinX=-5.5;MinY=0;Resolution=0.5;ColumnsCount=3.9;RowsCount=2;NullValue=0;OnMemory=1", true},  // counts truncated
      {"MinX=0;MinY=0;Resolution=10;ColumnsCount=3;RowsCount=2;NullValue=-9999;OnMemory=10", false},
      {"MinX=0;MinY=0;Resolution=10;ColumnsCount=3;RowsCount=2;NullValue=-9999", false},  // not in memory
      {"MinY=0;Resolution=10;ColumnsCount=3;RowsCount=2;NullValue=-9999;OnMemory=1", false},
      {"MinX=;MinY=0;Resolution=10;ColumnsCount=3;RowsCount=2;NullValue=-9999;OnMemory=1", false},
      {"MinX=.;MinY=0;Resolution=10;ColumnsCount=3;RowsCount=2;NullValue=-9999;OnMemory=1", false},
      {"MinX=-;MinY=0;Resolution=10;ColumnsCount=3;RowsCount=2;NullValue=-9999;OnMemory=1", false},
      {"MinX=1.2.3;MinY=0;Resolution=10;ColumnsCount=3;RowsCount=2;NullValue=-9999;OnMemory=1", false},
      {"MinX=0;MinY=0;Resolution=1e-5;ColumnsCount=3;RowsCount=2;NullValue=-9999;OnMemory=1", false},
      {"MinX=0;MinY=0;Resolution=0;ColumnsCount=3;RowsCount=2;NullValue=-9999;OnMemory=1", false},
      {"MinX=0;MinY=0;Resolution=10;ColumnsCount=0.5;RowsCount=2;NullValue=-9999;OnMemory=1", false},
      {"MinX=0;MinY=0;Resolution=10;ColumnsCount=-3;RowsCount=2;NullValue=-9999;OnMemory=1", false},
      {"MinX=0;MinY=0;Resolution=10;ColumnsCount=3000000000;RowsCount=2;NullValue=-9999;OnMemory=1", false},
  };
  for (const auto& c : cases) {
    KyFltGridMapAccess access(std::string("grid://") + c.keys, nullptr);
    EXPECT_EQ(access.Connect(nullptr), c.connects) << c.keys;
    // The object set exists exactly when Connect succeeded, so callers may use it as a second sign
    // of success.
    EXPECT_EQ(access.GetObjectSet() != nullptr, c.connects) << c.keys;
  }
  // Connecting alone does not show that 3.9 became 3. The box does: -5.5 + 3 x 0.5 = -4, where an
  // untruncated count would give -3.55.
  KyFltGridMapAccess truncated(
      "grid://MinX=-5.5;MinY=0;Resolution=0.5;ColumnsCount=3.9;RowsCount=2;NullValue=0;OnMemory=1", nullptr);
  ASSERT_TRUE(truncated.Connect(nullptr));
  EXPECT_EQ(truncated.GetColumnCount(), 3);
  EXPECT_EQ(truncated.GetObjectSet()->GetBox().xmax, -4.0f);
}

TEST(KyFltGridMapAccessTest, KeysWithAFileReplaceThePairWithNullCells) {
  TempDir dir;
  WritePair(dir, "dem", {1, 2, 3, 4, 5, 6});
  const std::string file = dir / "dem.flt";
  KyFltGridMapAccess access("grid://FileName=" + file + ";" + kKeys, nullptr);
  ASSERT_TRUE(access.Connect(nullptr));
  // The header is compared byte for byte: tabs after the first six words, spaces after byteorder,
  // and four decimals on every number but the counts. Any change of the written format fails here.
  EXPECT_EQ(ReadText(dir / "dem.hdr"),
            "ncols\t3\nnrows\t2\nxllcorner\t0.0000\nyllcorner\t0.0000\ncellsize\t10.0000\n"
            "NODATA_value\t-9999.0000\nbyteorder     LSBFIRST\n");
  // None of the old values 1 to 6 may survive: given both geometry keys and a file name, Connect
  // overwrites existing data.
  EXPECT_EQ(ReadFloats(file), std::vector<float>(6, -9999.0f));
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"dem.flt", "dem.hdr"}));  // no temporary left

  // Cells written through the access go to the file at once.
  KyGrid* grid = GridOf(access);
  ASSERT_NE(grid, nullptr);
  grid->SetValue(0, 0, 5.9);
  // Row 0 is stored row 2 - 1 - 0 = 1, so the cell is at 1 x 3 + 0 = 3. The file is read while the
  // access is still open, so a write held back until closing would fail here.
  EXPECT_EQ(ReadFloats(file)[3], 5.9f);  // row 0 is the last stored row
}

TEST(KyFltGridMapAccessTest, HeaderKeepsFourDecimalsAndATinyCellDoesNotOpen) {
  TempDir dir;
  const std::string file = dir / "fine.flt";
  // Each number loses something at four decimals: 123456.78901 becomes 123456.7890, -0.00004
  // becomes -0.0000 with its sign kept, and 0.00001 becomes 0.0000.
  KyFltGridMapAccess access(
      "grid://FileName=" + file + ";MinX=123456.78901;MinY=-0.00004;Resolution=0.00001;ColumnsCount=2;"
      "RowsCount=2;NullValue=-1",
      nullptr);
  // Written as 0.0000, the cell side reads back as zero: the open fails
  // instead of making a grid without area.
  EXPECT_FALSE(access.Connect(nullptr));
  // The header is written before the open fails and stays on disk afterwards, which is what lets
  // the test inspect it.
  const std::string header = ReadText(dir / "fine.hdr");
  EXPECT_NE(header.find("xllcorner\t123456.7890\n"), std::string::npos) << header;
  EXPECT_NE(header.find("yllcorner\t-0.0000\n"), std::string::npos) << header;
  EXPECT_NE(header.find("cellsize\t0.0000\n"), std::string::npos) << header;
}

TEST(KyFltGridMapAccessTest, ExistingPairOpensInPlaceOrInMemory) {
  TempDir dir;
  WritePair(dir, "dem", {1, 2, -1, 4, 5, 6});
  // The order matters. The memory pass must leave the file unchanged, or the second pass would
  // find 9 as its maximum instead of 6. With the file pass first, its own write would break the
  // checks of the memory pass.
  for (bool memory : {true, false}) {
    KyFltGridMapAccess access("grid://FileName=" + (dir / "dem.flt") + (memory ? ";OnMemory=1" : ""), nullptr);
    ASSERT_TRUE(access.Connect(nullptr)) << memory;
    EXPECT_EQ(access.GetColumnCount(), 3);
    EXPECT_EQ(access.GetResolution(), 5);
    const KyFloatBox& box = access.GetObjectSet()->GetBox();
    EXPECT_EQ(box.xmin, 100.0f);
    EXPECT_EQ(box.ymin, 200.0f);
    EXPECT_EQ(box.xmax, 115.0f);
    EXPECT_EQ(box.ymax, 210.0f);
    KyGrid* grid = GridOf(access);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetValue(1, 0), 1);  // north row
    EXPECT_EQ(grid->GetValue(0, 2), 6);
    // Minimum and maximum are ready right after Connect in both modes; no separate update call is
    // needed.
    EXPECT_EQ(grid->GetMinValue(), 1);   // -1 is the null value
    EXPECT_EQ(grid->GetMaxValue(), 6);
    // Row 1 is the north row, stored first, so this cell is at index 0 x 3 + 1 = 1 and replaces
    // the 2.
    grid->SetValue(1, 1, 9);
  }
  // The memory grid changed only its memory; the file grid, opened after it, wrote through.
  EXPECT_EQ(ReadFloats(dir / "dem.flt"), (std::vector<float>{1, 9, -1, 4, 5, 6}));
}

TEST(KyFltGridMapAccessTest, PairsThatCannotOpen) {
  TempDir dir;
  WritePair(dir, "short", {1, 2, 3, 4, 5});  // one cell missing
  // 24 bytes are exactly 3 x 2 cells of 4 bytes, so the absent header is the only reason for this
  // pair to be refused.
  WriteText(dir / "nohdr.flt", std::string(24, '\0'));
  // The header differs from the expected name only in the case of its extension, and the pair must
  // still open.
  WriteText(dir / "upper.HDR", ReadText(dir / "short.hdr"));
  WriteFloats(dir / "upper.flt", {1, 2, 3, 4, 5, 6});
  // The same short file appears twice because the modes differ: loading into memory needs all 24
  // bytes, while opening in place accepts 20 and fails cell by cell on reading.
  const struct {
    std::string connection;
    bool connects;
  } cases[] = {
      {"grid://FileName=" + (dir / "short.flt"), true},  // in place: the missing cell reads as null
      {"grid://FileName=" + (dir / "short.flt") + ";OnMemory=1", false},
      {"grid://FileName=" + (dir / "nohdr.flt"), false},
      {"grid://FileName=" + (dir / "none.flt"), false},
      {"grid://FileName=" + (dir / "upper.flt") + ";OnMemory=1", true},
      {"grid://", false},
      {"grid://OnMemory=1", false},
  };
  for (const auto& c : cases) {
    KyFltGridMapAccess access(c.connection, nullptr);
    EXPECT_EQ(access.Connect(nullptr), c.connects) << c.connection;
  }
  KyFltGridMapAccess access("grid://FileName=" + (dir / "short.flt"), nullptr);
  ASSERT_TRUE(access.Connect(nullptr));
  // Row 0, column 2 is stored cell 1 x 3 + 2 = 5, just past the five cells present. The answer is
  // the null value from the header, -1.
  EXPECT_EQ(GridOf(access)->GetValue(0, 2), -1);
}

// A key name inside the file's path belongs to the path.
TEST(KyFltGridMapAccessTest, KeyNamesInsideThePathAreNotKeys) {
  TempDir dir;
  std::filesystem::create_directory(dir / "RowsCount=9");
  const std::string file = dir / "RowsCount=9/a.flt";
  KyFltGridMapAccess access("grid://FileName=" + file + ";" + kKeys, nullptr);
  ASSERT_TRUE(access.Connect(nullptr));
  // Taking the key from the directory name would give 9 rows.
  EXPECT_EQ(access.GetRowCount(), 2);
  EXPECT_TRUE(std::filesystem::exists(dir / "RowsCount=9/a.hdr"));
}

TEST(KyGridHeaderTest, ReadsSixWordNumberPairsInOrder) {
  KyGridHeader h;
  // The words are deliberately uneven: upper case, a short nodata, tabs and spaces, CRLF and LF.
  // The position of a pair decides its meaning, and numbers may use an exponent here, unlike in
  // the connection keys. The byteorder line may be absent.
  ASSERT_TRUE(h.Parse("NCOLS 4\r\nNROWS\t3\nxllcorner -12.5\nyllcorner 1e3\ncellsize 0.25\nnodata -9999\n"));
  EXPECT_EQ(h.nColumns, 4);
  EXPECT_EQ(h.nRows, 3);
  EXPECT_EQ(h.dMinX, -12.5);
  EXPECT_EQ(h.dMinY, 1000);
  EXPECT_EQ(h.dResolution, 0.25);
  EXPECT_EQ(h.dNullValue, -9999);
  KyGridHeader written = h;
  KyGridHeader back;
  // Format and Parse must agree, since a newly created pair is opened again through its own
  // header.
  ASSERT_TRUE(back.Parse(written.Format()));
  EXPECT_EQ(back.nRows, 3);
  EXPECT_EQ(back.dMinY, 1000);
}

TEST(KyGridHeaderTest, RefusesDamagedAndForeignHeaders) {
  const std::string good = "ncols 4\nnrows 3\nxllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value -9999\n";
  // What GDAL writes for an EHdr raster: keywords this reader does not know,
  // in another order, with a letter where the first number stands.
  const std::string gdalEhdr =
      "BYTEORDER      I\nLAYOUT         BIL\nNROWS          2\nNCOLS          3\nNBANDS         1\n"
      "NBITS          32\nBANDROWBYTES   12\nTOTALROWBYTES  12\nPIXELTYPE      FLOAT\nULXMAP         5\n"
      "ULYMAP         15\nXDIM           10\nYDIM           10\nNODATA         -9999\n";
  // Most rows cut the good header at a keyword and put one bad line in its place. "Cut inside a
  // number" keeps only the minus sign of -9999. 4294967300 is 2^32 + 4, so a reader that let it
  // wrap would see a valid count of 4. The cell size 0.0000 is what a tiny resolution turns into
  // when written.
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"cut after five lines", good.substr(0, good.find("NODATA"))},
      {"cut inside a number", good.substr(0, good.find("-9999") + 1)},
      {"letters for a count", "ncols four\n" + good.substr(good.find("nrows"))},
      {"fractional count", "ncols 4.5\n" + good.substr(good.find("nrows"))},
      {"zero columns", "ncols 0\n" + good.substr(good.find("nrows"))},
      {"negative rows", "ncols 4\nnrows -3\n" + good.substr(good.find("xll"))},
      {"count beyond 32 bits", "ncols 4294967300\n" + good.substr(good.find("nrows"))},
      {"zero cell size", good.substr(0, good.find("cellsize")) + "cellsize 0.0000\nNODATA_value -1\n"},
      {"not a number", good.substr(0, good.find("cellsize")) + "cellsize nan\nNODATA_value -1\n"},
      {"decimal comma", good.substr(0, good.find("cellsize")) + "cellsize 0,5\nNODATA_value -1\n"},
      {"word too long", std::string(KyGridHeader::kMaxWord + 1, 'w') + " 4\n" + good.substr(good.find("nrows"))},
      {"GDAL EHdr", gdalEhdr},
  };
  for (const auto& c : cases) {
    KyGridHeader h;
    EXPECT_FALSE(h.Parse(c.text)) << c.name;
  }
  KyGridHeader h;
  // The longest permitted word still passes, which fixes the limit at kMaxWord itself. It also
  // shows that the first word need not be ncols.
  EXPECT_TRUE(h.Parse(std::string(KyGridHeader::kMaxWord, 'w') + " 4\n" + good.substr(good.find("nrows"))));
}

// The optional interoperability check: skipped unless gdal-bin is installed.
bool HaveGdal() { return std::system("gdalinfo --version > /dev/null 2>&1") == 0; }

// Only standard output is captured, so callers add 2>&1 to see error messages in a failed check.
// The exit status is ignored, and a command that cannot be started gives an empty string.
std::string RunCommand(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

TEST(KyFltGridMapAccessTest, CreatedPairReadsTheSameInGdal) {
  if (!HaveGdal()) GTEST_SKIP() << "gdal-bin is not installed";
  TempDir dir;
  const std::string file = dir / "made.flt";
  {
    // The inner block destroys the access, and with it the grid, before gdalinfo opens the file.
    KyFltGridMapAccess access("grid://FileName=" + file +
                                  ";MinX=500;MinY=-40;Resolution=2.5;ColumnsCount=3;RowsCount=2;NullValue=-9999",
                              nullptr);
    ASSERT_TRUE(access.Connect(nullptr));
    KyGrid* grid = GridOf(access);
    grid->SetValue(0, 0, 1.5);  // south-west
    grid->SetValue(1, 2, 7.25);  // north-east
  }
  const std::string info = RunCommand("gdalinfo " + file + " 2>&1");
  EXPECT_NE(info.find("Size is 3, 2"), std::string::npos) << info;
  // GDAL gives the north-west corner while the header holds the south-west one: -40 + 2 x 2.5 =
  // -35. Its rows run southwards, hence the negative pixel height below.
  EXPECT_NE(info.find("Origin = (500.000000000000000,-35.000000000000000)"), std::string::npos) << info;
  EXPECT_NE(info.find("Pixel Size = (2.500000000000000,-2.500000000000000)"), std::string::npos) << info;
  EXPECT_NE(info.find("Type=Float32"), std::string::npos) << info;
  EXPECT_NE(info.find("NoData Value=-9999"), std::string::npos) << info;
  // Every cell, with its centre, north row first.
  const std::string xyz = RunCommand("gdal_translate -q -of XYZ " + file + " /vsistdout/ 2>&1");
  // The first centre is 500 + 1.25 = 501.25 and -35 - 1.25 = -36.25. 7.25 in the third line and
  // 1.5 in the fourth prove the row order; both are exact as floats, so they print unchanged.
  EXPECT_EQ(xyz,
            "501.25 -36.25 -9999\n503.75 -36.25 -9999\n506.25 -36.25 7.25\n"
            "501.25 -38.75 1.5\n503.75 -38.75 -9999\n506.25 -38.75 -9999\n");

  // A header GDAL writes for its own EHdr files is not ours: the pair does not open.
  const std::string ehdr = dir / "gdal.flt";
  RunCommand("gdal_translate -q -of EHdr " + file + " " + ehdr + " 2>&1");
  // If the conversion produced no header, this last check is passed over instead of failing the
  // test.
  if (std::filesystem::exists(dir / "gdal.hdr")) {
    KyFltGridMapAccess access("grid://FileName=" + ehdr, nullptr);
    EXPECT_FALSE(access.Connect(nullptr)) << ReadText(dir / "gdal.hdr");
  }
}

}  // namespace
