// The own vector file read back: every shape kind and field kind through
// the encoder and through the committed fixtures, the log lines, companions
// found whatever their case, and damaged files refused record by record or
// row by row, never read past, at every length they can be cut to.
#include "core/data/vector/KyVectorFileMapAccess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/data/vector/KyVectorFileShapeRow.h"
#include "core/types/KyAttributeRowStore.h"
#include "tests/core/data/shape/ShapeFixtures.h"
#include "tests/core/data/vector/VectorFixtures.h"
#include "tests/engine/support/KyLogCapture.h"

namespace kytest {
namespace {

// Writes layers of the own vector format into a temporary directory, whole or damaged, and opens
// them with KyVectorFileMapAccess. Connect comes first and files the records; their vertices are
// brought in by Load and dropped by Unload, and table rows are asked for with LoadRow. ReadParts
// and RowText turn what was read into plain values, which are compared with the KindLayer the
// files came from. kExtensions has the order in which the tests list the encoded bytes, so one
// index picks both a file's content and its name.
const char* const kExtensions[] = {".kyv", ".kyvi", ".KyT", ".kyti"};

// The parts of a loaded record as floats.
Parts ReadParts(KyShapeRow& row) {
  // The record has to be loaded first: an unloaded one reports no parts and would give an empty
  // result.
  Parts parts;
  for (int p = 0; p < row.GetPartCount(); ++p) {
    parts.emplace_back();
    KyPoint2D v;
    for (int i = 0; i < row.GetVertexCountFromPart(p); ++i) {
      row.GetVertexFromPart(p, i, &v);
      // The files hold 32-bit floats, so going from double back to float loses nothing and results
      // can be compared exactly.
      parts.back().push_back({static_cast<float>(v.x), static_cast<float>(v.y)});
    }
  }
  return parts;
}

// Compares without a tolerance. The sizes are checked before the elements, so b is not indexed
// past its end when a is longer. No parts and one empty part count as different.
bool SameParts(const Parts& a, const Parts& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t p = 0; p < a.size(); ++p) {
    if (a[p].size() != b[p].size()) return false;
    for (std::size_t i = 0; i < a[p].size(); ++i)
      if (a[p][i].x != b[p][i].x || a[p][i].y != b[p][i].y) return false;
  }
  return true;
}

// The texts of one row in field order. A row that FindRow does not find gives an empty list, so
// the comparison fails instead of the test crashing.
std::vector<std::string> RowText(KyAttributeTable& table, std::uint32_t fid) {
  std::vector<std::string> text;
  const KyAttributeRow* row = table.GetRowStore()->FindRow(fid);
  for (int c = 0; row && c < row->GetValueCount(); ++c) text.push_back(row->GetValueAsString(c));
  return text;
}

// The cast is unchecked and relies on the set holding shape rows. A null from Find stays null, so
// callers assert on the result before they use it.
KyShapeRow* Record(KyVectorFileMapAccess& access, std::uint32_t id) {
  return static_cast<KyShapeRow*>(access.GetObjectSet()->Find(id));
}

class VectorFileKindTest : public ::testing::TestWithParam<KindLayer> {};

// Every kind and every field kind read back exactly, from files the encoder
// writes now and from the files committed with it.
TEST_P(VectorFileKindTest, ReadsBackEveryRecordAndRowExactly) {
  const KindLayer& k = GetParam();
  TempDir dir;
  WriteKindLayer(dir / k.name, k);
  // Both copies go through the same checks. If only the committed one fails, encoder and reader
  // still agree with each other but no longer with the stored format.
  for (const std::string& base : {dir / k.name, CommittedFixture(k.name)}) {
    SCOPED_TRACE(base);
    KyVectorFileMapAccess access(base + ".kyv", nullptr);
    ASSERT_TRUE(access.Connect(nullptr));
    KyObjectSet* set = access.GetObjectSet();
    ASSERT_EQ(set->GetCount(), k.features.size());
    EXPECT_EQ(set->GetContentKind(), static_cast<std::uint32_t>(k.shapeType));
    EXPECT_EQ(access.Query(nullptr, nullptr, false, nullptr), static_cast<int>(k.features.size()));
    for (std::uint32_t id = 0; id < k.features.size(); ++id) {
      KyShapeRow* row = Record(access, id);
      ASSERT_NE(row, nullptr);
      EXPECT_FALSE(row->IsLoaded());
      ASSERT_TRUE(row->Load());
      const Parts& want = k.features[id];
      const Parts got = ReadParts(*row);
      // A point record holds just x and y, no box, so its extent has to come from the point: for
      // (10.5, 20.25) xmin and xmax are both 10.5, ymin and ymax both 20.25.
      if (k.shapeType == kKyContentPoint) {
        ASSERT_EQ(got.size(), 1u);
        ASSERT_EQ(got[0].size(), 1u);
        EXPECT_EQ(got[0][0].x, want[0][0].x);
        EXPECT_EQ(got[0][0].y, want[0][0].y);
        const KyFloatBox* b = row->GetExtent();
        EXPECT_TRUE(b->xmin == want[0][0].x && b->xmax == want[0][0].x && b->ymin == want[0][0].y &&
                    b->ymax == want[0][0].y);
      } else {
        // The third multipoint has one part without vertices and must come back as one empty part,
        // not as no parts.
        EXPECT_TRUE(SameParts(got, want)) << "record " << id;
      }
      // Part 0 is an outer ring in each polygon of the fixtures; the hole of the second one, 25 to
      // 35 inside 20 to 40, is part 1.
      EXPECT_FALSE(row->IsHolePart(0));
      row->Unload();
      EXPECT_FALSE(row->IsLoaded());
      EXPECT_EQ(row->GetPartCount(), 0);
    }
    KyAttributeTable* table = access.GetAttributeTable();
    ASSERT_NE(table, nullptr);
    const KyFieldSet* fields = table->GetRowStore()->GetFieldSet();
    const std::vector<FieldDesc> descs = AllKindsFields();
    ASSERT_EQ(fields->GetFieldCount(), static_cast<std::int32_t>(descs.size()));
    // In the order of AllKindsFields (s, S, I, F, D, X), because the loop pairs both lists by
    // index.
    const std::int32_t codes[] = {kKyFieldVeryShort, kKyFieldShort,  kKyFieldInteger,
                                  kKyFieldFloat,     kKyFieldDouble, kKyFieldString};
    for (int c = 0; c < fields->GetFieldCount(); ++c) {
      EXPECT_EQ(fields->GetField(c)->GetName(), descs[c].name);
      EXPECT_EQ(fields->GetField(c)->GetType(), codes[c]);
      EXPECT_EQ(fields->GetField(c)->GetWidth(), -1);
    }
    EXPECT_EQ(table->GetRowStore()->GetRecordCount(), k.features.size());
    for (std::uint32_t id = 0; id < k.features.size(); ++id) {
      ASSERT_TRUE(table->LoadRow(id));
      // The name is stored with two blanks on either side but expected without them, so this also
      // checks trimming: "  feature 0  " has to read as "feature 0".
      EXPECT_EQ(RowText(*table, id), AllKindsRowText(static_cast<int>(id)));
    }
  }
}

// The layer's name becomes the end of the test's name, so a new KindLayer needs a unique name of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Kinds, VectorFileKindTest, ::testing::ValuesIn(KindLayers()),
                         [](const auto& info) { return std::string(info.param.name); });

// The committed files are what the encoder writes: a change of the encoder
// cannot silently change the format the tests read.
TEST(VectorFileFixtureTest, CommittedFilesAreTheEncodersOutput) {
  const bool bless = std::getenv("KY_BLESS") && std::string(std::getenv("KY_BLESS")) == "1";
  for (const KindLayer& k : KindLayers()) {
    const VectorFileBytes v = EncodeKindFile(k);
    const TableBytes t = EncodeKindTable(k);
    const std::string want[] = {v.kyv, v.kyvi, t.kyt, t.kyti};
    for (int f = 0; f < 4; ++f) {
      const std::string path = CommittedFixture(std::string(k.name) + kExtensions[f]);
      // Writing comes before comparing, so a blessing run also proves that the bytes reached the
      // disk; WriteFile itself reports no error.
      if (bless) WriteFile(path, want[f]);
      EXPECT_EQ(ReadFile(path), want[f]) << path;
    }
  }
}

TEST(VectorFileMapAccessTest, LogsTheOutcomeOfConnect) {
  TempDir dir;
  const KindLayer k = KindLayers()[0];
  WriteKindLayer(dir / "ok", k);
  {
    // The capture is created before the access, so that it holds what Connect logs in this block.
    LogCapture log;
    KyVectorFileMapAccess access(dir / "ok.kyv", nullptr);
    EXPECT_TRUE(access.Connect(nullptr));
    EXPECT_NE(log.Text().find("KyV : OK"), std::string::npos);
  }
  {
    // An unknown shape letter.
    VectorFileBytes v = EncodeKindFile(k);
    // The shape letter follows 24 bytes of filler, which makes it byte 24.
    v.kyv[24] = 'x';
    WriteVectorLayer(dir / "x", v, EncodeKindTable(k));
    LogCapture log;
    KyVectorFileMapAccess access(dir / "x.kyv", nullptr);
    EXPECT_FALSE(access.Connect(nullptr));
    EXPECT_NE(log.Text().find("KyV : Unknown VectorType Error"), std::string::npos);
  }
  for (const char* missing : {".KyT", ".kyti"}) {
    SCOPED_TRACE(missing);
    // All four files are written again in each round; otherwise the second round would still lack
    // the ".KyT" removed in the first.
    WriteKindLayer(dir / "t", k);
    std::filesystem::remove(dir / (std::string("t") + missing));
    LogCapture log;
    KyVectorFileMapAccess access(dir / "t.kyv", nullptr);
    EXPECT_FALSE(access.Connect(nullptr));
    EXPECT_NE(log.Text().find("KyV : KyT's Connect Error"), std::string::npos);
  }
  {
    // Missing or shorter than its header: false, nothing logged.
    WriteFile(dir / "short.kyv", EncodeKindFile(k).kyv.substr(0, 44));
    LogCapture log;
    KyVectorFileMapAccess absent(dir / "absent.kyv", nullptr);
    EXPECT_FALSE(absent.Connect(nullptr));
    KyVectorFileMapAccess shortFile(dir / "short.kyv", nullptr);
    EXPECT_FALSE(shortFile.Connect(nullptr));
    EXPECT_EQ(log.Text(), "");
  }
}

TEST(VectorFileMapAccessTest, WithoutRecordIndexConnectsWithoutRecords) {
  TempDir dir;
  WriteKindLayer(dir / "a", KindLayers()[2]);
  std::filesystem::remove(dir / "a.kyvi");
  KyVectorFileMapAccess access(dir / "a.kyv", nullptr);
  ASSERT_TRUE(access.Connect(nullptr));
  EXPECT_EQ(access.GetObjectSet()->GetCount(), 0u);
  EXPECT_FALSE(access.LoadRecordIndex());
  // No record is filed, so 45, the largest x of the polylines, can come only from the header.
  EXPECT_EQ(access.GetObjectSet()->GetBox().xmax, 45.0f) << "the header's extent";
}

TEST(VectorFileMapAccessTest, FindsCompanionsWhateverTheirCase) {
  TempDir dir;
  const KindLayer k = KindLayers()[3];
  const VectorFileBytes v = EncodeKindFile(k);
  const TableBytes t = EncodeKindTable(k);
  // On a case-sensitive file system, adding the usual extension to "Roads" finds none of the three
  // companions. LoadRow(1) below shows that the table's files were found too.
  WriteFile(dir / "Roads.kyv", v.kyv);
  WriteFile(dir / "ROADS.KYVI", v.kyvi);
  WriteFile(dir / "roads.kyt", t.kyt);
  WriteFile(dir / "Roads.KYTI", t.kyti);
  KyVectorFileMapAccess access(dir / "Roads.kyv", nullptr);
  ASSERT_TRUE(access.Connect(nullptr));
  EXPECT_EQ(access.GetObjectSet()->GetCount(), k.features.size());
  EXPECT_TRUE(access.GetAttributeTable()->LoadRow(1));
}

// Index entries that lie: each bad one files no record, the good ones around
// it stay; a header count beyond the index reads only what the index holds.
TEST(VectorFileMapAccessTest, RefusesIndexEntriesThatLie) {
  TempDir dir;
  const KindLayer k = KindLayers()[2];
  VectorFileBytes v = EncodeKindFile(k);
  // Overwrites offset i, little-endian, behind the index's 29 bytes of filler. Record i lies
  // between offsets i and i + 1, so one changed offset moves the end of a record and the start of
  // the next. The true offsets here are 45, 91 and 157.
  auto setOffset = [&](int i, std::uint32_t value) {
    for (int b = 0; b < 4; ++b) v.kyvi[29 + 4 * i + b] = static_cast<char>(value >> (8 * b));
  };
  const std::uint32_t fileEnd = static_cast<std::uint32_t>(v.kyv.size());
  struct Case {
    const char* what;
    std::function<void()> damage;
    std::vector<std::uint32_t> filed;
  };
  const VectorFileBytes good = v;
  // Offset 1 set to 40 gives record 0 a length of -5, and set to 55 a length of 10, less than the
  // 16 bytes of a box. Record 1 then starts at a wrong place but is long enough to be filed. The
  // cut index still holds 45 and 91 whole, enough for record 0. Byte 25 is the low byte of the
  // header's count, raised from 2 to 50.
  const Case cases[] = {
      {"record 1 ends past the file", [&] { setOffset(2, fileEnd + 1); }, {0}},
      {"record 0 ends before it starts", [&] { setOffset(1, 40); }, {1}},
      {"record 0 too short for its box", [&] { setOffset(1, 45 + 10); }, {1}},
      {"the index ends inside the last offset", [&] { v.kyvi.resize(v.kyvi.size() - 1); }, {0}},
      {"count beyond the index", [&] { v.kyv[25] = 50; }, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The damage functions change v through a reference, so each case has to start from the good
    // bytes.
    v = good;
    c.damage();
    WriteVectorLayer(dir / "d", v, EncodeKindTable(k));
    KyVectorFileMapAccess access(dir / "d.kyv", nullptr);
    ASSERT_TRUE(access.Connect(nullptr));
    std::vector<std::uint32_t> filed;
    KyObjectSet::Iterator it;
    access.GetObjectSet()->First(it);
    while (KyMapItem* item = access.GetObjectSet()->Next(it)) filed.push_back(item->GetId());
    EXPECT_EQ(filed, c.filed);
  }
}

// Records whose counts lie are refused by Load, whatever the lie.
TEST(VectorFileMapAccessTest, RecordsWithLyingCountsDoNotLoad) {
  TempDir dir;
  struct Case {
    const char* what;
    char letter;
    std::string body;
  };
  // In path the part count is at byte 16, the vertex counts at 18 and 22, and the vertices run
  // from 26 to 58. In multi the point count is at 16 and the points run from 20 to 36.
  std::string path = EncodeRecord(kPolylineLetter, {{{0, 0}, {1, 1}}, {{2, 2}, {3, 3}}});
  std::string multi = EncodeRecord(kMultiPointLetter, {{{0, 0}, {1, 1}}});
  auto withU32 = [](std::string s, std::size_t at, std::uint32_t value) {
    for (int b = 0; b < 4; ++b) s[at + b] = static_cast<char>(value >> (8 * b));
    return s;
  };
  auto withU16 = [](std::string s, std::size_t at, std::uint16_t value) {
    s[at] = static_cast<char>(value);
    s[at + 1] = static_cast<char>(value >> 8);
    return s;
  };
  // The vertex count 0x20000001 times 8 is 0x100000008; cut to 32 bits that is 8, which would seem
  // to fit. Each body keeps its 16 bytes of box, so the record is filed and the refusal falls to
  // Load.
  const Case cases[] = {
      {"part count beyond the record", kPolylineLetter, withU16(path, 16, 3)},
      {"part count of 65535", kPolylineLetter, withU16(path, 16, 0xFFFF)},
      {"vertex count beyond the record", kPolylineLetter, withU32(path, 22, 3)},
      {"vertex count that wraps 32 bits times 8", kPolylineLetter, withU32(path, 22, 0x20000001)},
      {"record cut inside the vertices", kPolylineLetter, path.substr(0, path.size() - 1)},
      {"record cut inside the counts", kPolygonLetter, path.substr(0, 20)},
      {"point count beyond the record", kMultiPointLetter, withU32(multi, 16, 3)},
      {"point count that wraps", kMultiPointLetter, withU32(multi, 16, 0xFFFFFFFF)},
      {"multipoint without its count", kMultiPointLetter, multi.substr(0, 18)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const float extent[4] = {0, 0, 3, 3};
    WriteVectorLayer(dir / "c", EncodeVectorFile(c.letter, {c.body}, extent), EncodeKindTable(KindLayers()[0]));
    KyVectorFileMapAccess access(dir / "c.kyv", nullptr);
    ASSERT_TRUE(access.Connect(nullptr));
    KyShapeRow* row = Record(access, 0);
    ASSERT_NE(row, nullptr) << "the box is readable";
    EXPECT_FALSE(row->Load());
    EXPECT_FALSE(row->IsLoaded());
    EXPECT_EQ(row->GetVertexCount(), 0);
  }
}

// Every file of every kind cut at every length: Connect may refuse, records
// and rows may be refused, but whatever is read is what was written.
TEST(VectorFileMapAccessTest, FilesCutAtEveryLengthGiveOnlyWhatWasWritten) {
  TempDir dir;
  for (const KindLayer& k : KindLayers()) {
    const VectorFileBytes v = EncodeKindFile(k);
    const TableBytes t = EncodeKindTable(k);
    const std::string whole[] = {v.kyv, v.kyvi, t.kyt, t.kyti};
    for (int f = 0; f < 4; ++f) {
      for (std::size_t cut = 0; cut < whole[f].size(); ++cut) {
        SCOPED_TRACE(std::string(k.name) + kExtensions[f] + " cut at " + std::to_string(cut));
        std::string files[] = {v.kyv, v.kyvi, t.kyt, t.kyti};
        files[f].resize(cut);
        // Writing all four files restores the ones cut in earlier rounds, so exactly one is short.
        for (int g = 0; g < 4; ++g) WriteFile(dir / (std::string("cut") + kExtensions[g]), files[g]);
        KyVectorFileMapAccess access(dir / "cut.kyv", nullptr);
        if (!access.Connect(nullptr)) {
          // Index 0 is the ".kyv" and 2 the ".KyT". A cut ".kyvi" or ".kyti" may cost records or
          // rows, but Connect must still succeed.
          EXPECT_TRUE(f == 0 || f == 2) << "only a cut header or descriptor refuses the layer";
          continue;
        }
        KyObjectSet::Iterator it;
        access.GetObjectSet()->First(it);
        while (KyMapItem* item = access.GetObjectSet()->Next(it)) {
          auto* row = static_cast<KyShapeRow*>(item);
          if (!row->Load()) continue;
          if (k.shapeType == kKyContentPoint) {
            ASSERT_EQ(row->GetVertexCount(), 1);
          } else {
            EXPECT_TRUE(SameParts(ReadParts(*row), k.features.at(item->GetId())));
          }
        }
        KyAttributeTable* table = access.GetAttributeTable();
        // Goes one id past the last row: if that one loaded, its text would have to match a row
        // that was never written.
        for (std::uint32_t id = 0; id < k.features.size() + 1; ++id) {
          if (!table->LoadRow(id)) continue;
          EXPECT_EQ(RowText(*table, id), AllKindsRowText(static_cast<int>(id)));
        }
      }
    }
  }
}

}  // namespace
}  // namespace kytest
