// Map themes: keys and patterns, ranges, field lookup through a real
// shapefile layer, and the symbol set each feature is drawn with.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/data/KyAttributeTable.h"
#include "core/types/KyAttributeRow.h"
#include "core/types/KyAttributeRowStore.h"
#include "engine/layers/KyShapeMapLayer.h"
#include "engine/symbols/KySymbolSet.h"
#include "engine/symbols/KySymbolSetMap.h"
#include "engine/themes/KyMapTheme3D.h"
#include "engine/themes/KyMapThemeEqual.h"
#include "engine/themes/KyMapThemeNone.h"
#include "engine/themes/KyMapThemeRange.h"
#include "engine/themes/KyMapThemeSimilarity.h"
#include "tests/engine/support/KyShapefileFixture.h"

namespace {

using kytest::Field;
using kytest::Record;

// A row holding the given texts in column order.
std::unique_ptr<KyAttributeRow> Row(std::vector<std::string> values) {
  // Values are appended, so a text's position in the list is the column index that a theme's field
  // index refers to.
  auto row = std::make_unique<KyAttributeRow>(0);
  for (const std::string& v : values) row->AddValue(v);
  return row;
}

TEST(KyMapThemeTest, TypesOfTheThemes) {
  // A null layer is enough for this test and for those on keys, patterns and ranges, which use
  // only what the theme itself holds. Looking up a field by name needs the real layer used further
  // down.
  EXPECT_EQ(KyMapThemeNone(nullptr).GetThemeType(), 0);
  EXPECT_EQ(KyMapThemeEqual(nullptr).GetThemeType(), 1);
  EXPECT_EQ(KyMapThemeRange(nullptr).GetThemeType(), 2);
  EXPECT_EQ(KyMapThemeSimilarity(nullptr).GetThemeType(), 3);
  KyMapTheme3D solid(nullptr);
  EXPECT_EQ(solid.GetThemeType(), 4);
  // Index -1 means that no field has been chosen.
  EXPECT_EQ(solid.GetHeightFieldIndex(), -1);
  EXPECT_EQ(solid.GetHeightWeight(), 1.0);
}

TEST(KyMapThemeEqualTest, KeysMatchExactly) {
  KyMapThemeEqual theme(nullptr);
  // An accepted set passes to the theme, which deletes it, so the test keeps the raw pointers only
  // to compare results.
  KySymbolSet* a = new KySymbolSet();
  KySymbolSet* b = new KySymbolSet();
  ASSERT_TRUE(theme.AddValue("A", a));
  ASSERT_TRUE(theme.AddValue("B ", b));  // blanks are part of the key

  // The comparison is by case and over the whole text, without trimming: "AB" does not match as a
  // longer "A", and "B" misses because the stored key ends in a blank.
  const struct {
    const char* value;
    KySymbolSet* set;
  } cases[] = {{"A", a}, {"a", nullptr}, {"AB", nullptr}, {" A", nullptr}, {"", nullptr}, {"B ", b}, {"B", nullptr}};
  for (const auto& c : cases) EXPECT_EQ(theme.FindSymbolSet(c.value), c.set) << '"' << c.value << '"';
}

TEST(KyMapThemeEqualTest, RefusedKeysLeaveTheSetWithTheCaller) {
  KyMapThemeEqual theme(nullptr);
  KySymbolSet* first = new KySymbolSet();
  ASSERT_TRUE(theme.AddValue("A", first));
  // A refused set stays with the unique_ptr, which frees it. Only get() is passed, because
  // release() would leave a refused set without an owner.
  auto duplicate = std::make_unique<KySymbolSet>();
  EXPECT_FALSE(theme.AddValue("A", duplicate.get()));
  auto empty = std::make_unique<KySymbolSet>();
  EXPECT_FALSE(theme.AddValue("", empty.get()));
  EXPECT_EQ(theme.GetValues().size(), 1u);
  EXPECT_EQ(theme.FindSymbolSet("A"), first);

  // Removing a key that is not there changes nothing.
  theme.RemoveValue("absent");
  EXPECT_EQ(theme.GetValues().size(), 1u);
  theme.RemoveValue("A");
  EXPECT_EQ(theme.FindSymbolSet("A"), nullptr);
  // The key is free again; the theme's destructor deletes what it holds.
  EXPECT_TRUE(theme.AddValue("A", new KySymbolSet()));
  EXPECT_TRUE(theme.AddValue("C", new KySymbolSet()));
  // Clearing empties the list but leaves the theme usable, as the next AddValue shows.
  theme.ClearValues();
  EXPECT_TRUE(theme.GetValues().empty());
  EXPECT_TRUE(theme.AddValue("D", new KySymbolSet()));
}

TEST(KyMapThemeSimilarityTest, Patterns) {
  const struct {
    const char* pattern;
    const char* value;
    bool match;
  } cases[] = {
      // '%' stands on the free side: "%x" starts with x, "x%" ends with x.
      {"%ab", "abc", true},   {"%ab", "cab", false}, {"%ab", "ab", true},      {"%ab", "", false},
      {"ab%", "cab", true},   {"ab%", "abc", false}, {"ab%", "ab", true},      {"ab%", "b", false},
      {"ab%", "abab", true},  // ends with "ab" although "ab" also comes earlier
      {"aa%", "aaa", true},   {"%b%", "abc", true},  {"%b%", "cab", true},     {"%b%", "abab", true},
      {"%b%", "ac", false},   {"%%", "", true},      {"%%", "anything", true}, {"%AB", "abc", false},
      {"%a%b", "a%bc", true},  // only the first '%' counts; the rest is text
  };
  // Matches is static, so patterns need no theme. "%b%" looks for its text anywhere, and "%%" has
  // no text between the signs, so it fits every value, even an empty one. Case counts: "%AB" does
  // not match "abc".
  for (const auto& c : cases) {
    EXPECT_EQ(KyMapThemeSimilarity::Matches(c.pattern, c.value), c.match) << c.pattern << " / " << c.value;
  }
}

TEST(KyMapThemeSimilarityTest, KeysAndOrder) {
  KyMapThemeSimilarity theme(nullptr);
  // A key needs a '%' and something besides it, so a lone '%', plain text and the empty key are
  // all refused.
  for (const char* key : {"%", "abc", "", "a"}) {
    // A set on the stack works here only because a refused key leaves it with the caller; the
    // theme would try to delete one it had accepted.
    KySymbolSet set;
    EXPECT_FALSE(theme.AddValue(key, &set)) << key;
  }
  KySymbolSet* startsA = new KySymbolSet();
  KySymbolSet* startsAb = new KySymbolSet();
  KySymbolSet* endsZ = new KySymbolSet();
  // Added out of order: byte order of the keys decides, not insertion.
  ASSERT_TRUE(theme.AddValue("%ab", startsAb));
  ASSERT_TRUE(theme.AddValue("%a", startsA));
  ASSERT_TRUE(theme.AddValue("z%", endsZ));
  // "abc" fits both "%a" and "%ab". "%a" sorts first because it is a prefix of the other, so it
  // wins although it is less specific and was added later.
  EXPECT_EQ(theme.FindSymbolSet("abc"), startsA);
  EXPECT_EQ(theme.FindSymbolSet("xyz"), endsZ);
  EXPECT_EQ(theme.FindSymbolSet("bcd"), nullptr);
}

// Ranges include the lower end and exclude the upper one. A new range is refused if its from lies
// in an existing range, or its to lies strictly between that range's ends. Against [10, 20), a
// from of 10 or 15 is refused and 20 is taken; a to of 15 is refused, while 10 and 20 are taken. A
// range that encloses another has neither end inside it, so it is accepted, but the same pair in
// the opposite order fails. A from that is not below its to is refused as well.
TEST(KyMapThemeRangeTest, AddRangeRefusals) {
  struct Step {
    double from, to;
    bool taken;
  };
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"adjacent, ascending", {{0, 10, true}, {10, 20, true}}},
      {"adjacent, descending", {{10, 20, true}, {0, 10, true}}},
      {"encloses an existing range", {{10, 20, true}, {0, 30, true}}},
      {"encloses, sharing the upper end", {{10, 20, true}, {5, 20, true}}},
      {"inside an existing range", {{0, 30, true}, {10, 20, false}}},
      {"from inside", {{10, 20, true}, {15, 30, false}}},
      {"from at a lower end", {{10, 20, true}, {10, 30, false}}},
      {"to inside", {{10, 20, true}, {5, 15, false}}},
      {"the same range twice", {{10, 20, true}, {10, 20, false}}},
      {"empty range", {{5, 5, false}}},
      {"reversed range", {{6, 5, false}}},
      {"negative values", {{-10, -5, true}, {-5, 0, true}, {-7, -6, false}}},
  };
  for (const auto& c : cases) {
    KyMapThemeRange theme(nullptr);
    std::size_t expected = 0;
    for (const Step& s : c.steps) {
      // The set stays in the unique_ptr until the outcome is known, so it has exactly one owner
      // whether the range is taken or refused.
      auto set = std::make_unique<KySymbolSet>();
      const bool taken = theme.AddRange(s.from, s.to, set.get());
      EXPECT_EQ(taken, s.taken) << c.name << " [" << s.from << ", " << s.to << ")";
      // On success the theme owns the set, so the unique_ptr must let go without deleting it; the
      // same statement counts the range.
      if (taken) set.release(), ++expected;
    }
    // The count shows that a refused range leaves no entry behind.
    EXPECT_EQ(theme.GetRanges().size(), expected) << c.name;
  }
}

TEST(KyMapThemeRangeTest, ValuesOnBetweenAndOutsideTheRanges) {
  KyMapThemeRange theme(nullptr);
  KySymbolSet* low = new KySymbolSet();
  KySymbolSet* high = new KySymbolSet();
  ASSERT_TRUE(theme.AddRange(0, 10, low));
  ASSERT_TRUE(theme.AddRange(10, 20, high));
  // A range may carry no set. Values inside it then give null from FindSymbolSet, just as values
  // outside every range do.
  ASSERT_TRUE(theme.AddRange(20, 30, nullptr));  // a class without a set

  const struct {
    const char* text;
    KySymbolSet* set;
  } cases[] = {
      {"0", low},
      {"9.999", low},
      {"10", high},
      {"19.5", high},
      {"20", nullptr},
      {"30", nullptr},
      {"-0.5", nullptr},
      {"1e1", high},
      {" 15", high},
      {"15km", high},
      {"+5", low},
      // No number at all belongs to no range, rather than reading as 0.
      {"", nullptr},
      {"abc", nullptr},
      {"**********", nullptr},
      {"-", nullptr},
      {".", nullptr},
  };
  // The number at the start of the text decides: blanks before it are skipped and text after it is
  // ignored, so " 15" and "15km" both read as 15 and "1e1" as 10. The value 10 goes to the upper
  // class because [0, 10) leaves out its end, and 30 is past the last range for the same reason.
  for (const auto& c : cases) EXPECT_EQ(theme.FindSymbolSet(c.text), c.set) << '"' << c.text << '"';

  // FindRange takes the number itself and returns the entry, which tells a range without a set
  // from no range at all: 25 lies in [20, 30), so the entry exists and only its set is null.
  const KyMapThemeRangeEntry* top = theme.FindRange(25);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->set, nullptr);
  theme.ClearRanges();
  EXPECT_TRUE(theme.GetRanges().empty());
  EXPECT_EQ(theme.FindSymbolSet("5"), nullptr);
}

// Both ranges hold 15, and the one added first wins. Sorting by lower end would put [0, 30) first
// and hide the inner range, so the order of adding matters here, unlike with similarity keys.
TEST(KyMapThemeRangeTest, FirstRangeInListOrderWins) {
  KyMapThemeRange theme(nullptr);
  KySymbolSet* inner = new KySymbolSet();
  KySymbolSet* outer = new KySymbolSet();
  ASSERT_TRUE(theme.AddRange(10, 20, inner));
  ASSERT_TRUE(theme.AddRange(0, 30, outer));
  EXPECT_EQ(theme.FindSymbolSet("15"), inner);
  EXPECT_EQ(theme.FindSymbolSet("5"), outer);
  EXPECT_EQ(theme.FindSymbolSet("25"), outer);
}

// A shape layer on a real shapefile with a table of every field kind.
class KyThemeOnLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.Path().empty());
    const std::string base = folder_.Path() + "/parcels";
    // The mixed-case "Kind" lets the lookup test show that field names are matched by case.
    const std::vector<Field> fields = {
        {"NAME", FTString, 16, 0}, {"VALUE", FTDouble, 10, 2}, {"CODE", FTInteger, 5, 0}, {"Kind", FTString, 4, 0}};
    // NAME, VALUE: on, between and outside the classes, empty, a dBASE null.
    const std::vector<Record> records = {
        {{{{1, 1}}}, {"A", "5", "1", "x"}},     {{{{2, 2}}}, {"a", "10", "2", "x"}},
        {{{{3, 3}}}, {"AB", "20", "3", "x"}},   {{{{4, 4}}}, {"", "-1", "4", "x"}},
        {{{{5, 5}}}, {"B", nullptr, "5", "x"}},
    };
    ASSERT_TRUE(kytest::WriteShapefile(base, SHPT_POINT, fields, records));
    auto access = kytest::OpenShapefile(base);
    ASSERT_NE(access, nullptr);
    // The table is borrowed from the access object and must be fetched before release(), which
    // leaves access empty when the layer takes over the object.
    table_ = access->GetAttributeTable();
    layer_ = std::make_unique<KyShapeMapLayer>("parcels", access.release());
    // The layer's default set, also borrowed: themes return this same pointer for values without a
    // class, so the tests can compare addresses.
    def_ = layer_->GetSymbolSetMap()->Find(0);
    ASSERT_NE(def_, nullptr);
  }

  // The set chosen for record fid, read through the table as the renderers do.
  KySymbolSet* Choose(const KyMapTheme& theme, std::uint32_t fid) {
    // The row must be loaded before FindRow can hand it to the theme. EXPECT is used because
    // ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(table_->LoadRow(fid));
    KySymbolSet* set = theme.ChooseSymbolSet(table_->GetRowStore()->FindRow(fid), def_);
    // The row is released only after the theme has read it. The chosen set belongs to the theme or
    // the layer, not to the row, so it can still be returned.
    table_->ReleaseRow(fid);
    return set;
  }

  // Members are destroyed in reverse order, so the layer goes before the folder that holds its
  // shapefile.
  kytest::TempFolder folder_;
  std::unique_ptr<KyShapeMapLayer> layer_;
  KyAttributeTable* table_ = nullptr;
  KySymbolSet* def_ = nullptr;
};

TEST_F(KyThemeOnLayerTest, FieldLookup) {
  // These two are made with new because the layer takes ownership of them at the end of the test.
  auto* equal = new KyMapThemeEqual(layer_.get());
  auto* range = new KyMapThemeRange(layer_.get());
  const struct {
    const char* name;
    bool value;  // equal, similarity and 3D themes take any kind
    bool range;  // range themes refuse string fields
    int index;
  } cases[] = {{"NAME", true, false, 0}, {"VALUE", true, true, 1},     {"CODE", true, true, 2},
               {"Kind", true, false, 3}, {"KIND", false, false, -1},   {"name", false, false, -1},
               {"", false, false, -1},   {"MISSING", false, false, -1}};
  for (const auto& c : cases) {
    // New themes for each name start at index -1, so a refused name cannot show the index of an
    // earlier one.
    KyMapThemeEqual e(layer_.get());
    KyMapThemeRange r(layer_.get());
    KyMapTheme3D s(layer_.get());
    EXPECT_EQ(e.SetValueFieldName(c.name), c.value) << c.name;
    EXPECT_EQ(s.SetHeightFieldName(c.name), c.value) << c.name;
    EXPECT_EQ(r.SetValueFieldName(c.name), c.range) << c.name;
    EXPECT_EQ(e.GetValueFieldIndex(), c.value ? c.index : -1) << c.name;
    EXPECT_EQ(s.GetHeightFieldIndex(), c.value ? c.index : -1) << c.name;
    EXPECT_EQ(r.GetValueFieldIndex(), c.range ? c.index : -1) << c.name;
  }
  // A refused name keeps the field set before.
  ASSERT_TRUE(equal->SetValueFieldName("CODE"));
  EXPECT_FALSE(equal->SetValueFieldName("MISSING"));
  EXPECT_EQ(equal->GetValueFieldName(), "CODE");
  EXPECT_EQ(equal->GetValueFieldIndex(), 2);
  ASSERT_TRUE(range->SetValueFieldName("VALUE"));
  EXPECT_FALSE(range->SetValueFieldName("NAME"));
  EXPECT_EQ(range->GetValueFieldName(), "VALUE");
  // The layer takes both in turn; replacing the first deletes it.
  layer_->SetTheme(equal);
  layer_->SetTheme(range);
  EXPECT_EQ(layer_->GetTheme(), range);
}

TEST_F(KyThemeOnLayerTest, NothingIsDrawnUntilTheFieldIsSet) {
  KyMapThemeEqual equal(layer_.get());
  KyMapThemeSimilarity similar(layer_.get());
  KyMapThemeRange range(layer_.get());
  ASSERT_TRUE(equal.AddValue("A", new KySymbolSet()));
  // "%%" fits any text, so the null results below come from the unset field and not from a value
  // that matches nothing.
  ASSERT_TRUE(similar.AddValue("%%", new KySymbolSet()));
  ASSERT_TRUE(range.AddRange(0, 100, new KySymbolSet()));
  for (std::uint32_t fid = 0; fid < 5; ++fid) {
    // Null means that the feature is not drawn. It differs from a value without a class, which
    // gets the default set.
    EXPECT_EQ(Choose(equal, fid), nullptr) << fid;
    EXPECT_EQ(Choose(similar, fid), nullptr) << fid;
    EXPECT_EQ(Choose(range, fid), nullptr) << fid;
  }
  // A feature without a row is not drawn either.
  ASSERT_TRUE(equal.SetValueFieldName("NAME"));
  // The field is set by now, so only the missing row can cause this null.
  EXPECT_EQ(equal.ChooseSymbolSet(nullptr, def_), nullptr);
  // The none and 3D themes draw every feature with the default set.
  EXPECT_EQ(KyMapThemeNone(layer_.get()).ChooseSymbolSet(nullptr, def_), def_);
  EXPECT_EQ(KyMapTheme3D(layer_.get()).ChooseSymbolSet(nullptr, def_), def_);
}

TEST_F(KyThemeOnLayerTest, EachThemePicksItsSetFromTheTable) {
  // This theme is on the heap because the layer receives it at the end; the other two live on the
  // stack and are never given to the layer.
  auto* equal = new KyMapThemeEqual(layer_.get());
  KySymbolSet* bigA = new KySymbolSet();
  ASSERT_TRUE(equal->AddValue("A", bigA));
  ASSERT_TRUE(equal->SetValueFieldName("NAME"));

  KyMapThemeSimilarity similar(layer_.get());
  KySymbolSet* startsA = new KySymbolSet();
  KySymbolSet* startsLowA = new KySymbolSet();
  ASSERT_TRUE(similar.AddValue("%A", startsA));
  ASSERT_TRUE(similar.AddValue("%a", startsLowA));
  ASSERT_TRUE(similar.SetValueFieldName("NAME"));

  KyMapThemeRange range(layer_.get());
  KySymbolSet* low = new KySymbolSet();
  KySymbolSet* high = new KySymbolSet();
  ASSERT_TRUE(range.AddRange(0, 10, low));
  ASSERT_TRUE(range.AddRange(10, 20, high));
  ASSERT_TRUE(range.SetValueFieldName("VALUE"));

  // Records: NAME A, a, AB, "", B; VALUE 5, 10, 20, -1, null.
  const struct {
    std::uint32_t fid;
    KySymbolSet* equal;
    KySymbolSet* similar;
    KySymbolSet* range;
  } cases[] = {
      {0, bigA, startsA, low},        {1, nullptr, startsLowA, high}, {2, nullptr, startsA, nullptr},
      {3, nullptr, nullptr, nullptr}, {4, nullptr, nullptr, nullptr},
  };
  // Record 2 shows the difference between the themes: "AB" is not equal to "A" but starts with it,
  // and 20 lies just outside [10, 20). Record 4 has a null VALUE, which is no number and so fits
  // no range.
  for (const auto& c : cases) {
    // No class means the layer's default set.
    EXPECT_EQ(Choose(*equal, c.fid), c.equal ? c.equal : def_) << c.fid;
    EXPECT_EQ(Choose(similar, c.fid), c.similar ? c.similar : def_) << c.fid;
    EXPECT_EQ(Choose(range, c.fid), c.range ? c.range : def_) << c.fid;
  }
  // The choices above worked before the theme was set on the layer; this call hands it over so
  // that the layer deletes it.
  layer_->SetTheme(equal);
}

// The fields are looked up in the real table, where "Kind" is column 3 and "CODE" column 2, but
// the row used has only column 0. Both themes must treat the missing column as empty text and fall
// back to the default set.
TEST_F(KyThemeOnLayerTest, RowShorterThanTheFieldReadsEmpty) {
  KyMapThemeEqual equal(layer_.get());
  KyMapThemeRange range(layer_.get());
  ASSERT_TRUE(equal.SetValueFieldName("Kind"));
  ASSERT_TRUE(range.SetValueFieldName("CODE"));
  ASSERT_TRUE(equal.AddValue("x", new KySymbolSet()));
  // The range holds 0 on purpose: if the missing value were read as 0, this set would be chosen
  // instead of the default.
  ASSERT_TRUE(range.AddRange(-1, 1, new KySymbolSet()));
  auto shortRow = Row({"A"});  // a source whose rows carry fewer fields
  EXPECT_EQ(equal.ChooseSymbolSet(shortRow.get(), def_), def_);
  EXPECT_EQ(range.ChooseSymbolSet(shortRow.get(), def_), def_);
}

}  // namespace
