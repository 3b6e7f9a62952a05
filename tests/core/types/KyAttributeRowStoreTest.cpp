/*
 * Checks a store that holds the attribute rows loaded so far, keyed by id, next to the fixed
 * record count of their source. Rows enter through AddRow and leave through ReleaseRow, DeleteRow
 * or Clear, which differ in how they treat edited rows.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/types/KyAttributeRowStore.h"

namespace {

// The caller owns the new row until a store accepts it.
KyAttributeRow* Row(std::uint32_t fid, const char* value) {
  auto* row = new KyAttributeRow(fid);
  row->AddValue(value);
  return row;
}

class KyAttributeRowStoreTest : public ::testing::Test {
 protected:
  // 100 is the record count of the source; it is independent of how many rows are loaded.
  KyAttributeRowStoreTest() : store_(MakeFields(), 100) {}
  static KyFieldSet* MakeFields() {
    auto* fields = new KyFieldSet();
    fields->AddField(new KyFieldDef(kKyFieldString, "NAME", 10, -1));
    return fields;
  }
  KyAttributeRowStore store_;
};

TEST_F(KyAttributeRowStoreTest, HoldsLoadedRowsByIdBesideTheSourceCount) {
  EXPECT_EQ(store_.GetRecordCount(), 100u);
  EXPECT_EQ(store_.GetFieldSet()->IndexOf("NAME"), 0);
  EXPECT_EQ(store_.GetRowCount(), 0u);
  ASSERT_TRUE(store_.AddRow(Row(5, "five")));
  ASSERT_TRUE(store_.AddRow(Row(2, "two")));
  EXPECT_EQ(store_.GetRowCount(), 2u);
  ASSERT_NE(store_.FindRow(5), nullptr);
  EXPECT_EQ(store_.FindRow(5)->GetValueAsString(0), "five");
  EXPECT_EQ(store_.FindRow(3), nullptr);
}

TEST_F(KyAttributeRowStoreTest, RowWithALoadedIdIsRefusedAndLeftToTheCaller) {
  ASSERT_TRUE(store_.AddRow(Row(1, "first")));
  std::unique_ptr<KyAttributeRow> again(Row(1, "second"));
  // The unique_ptr still owns the row during this call. That works only because the store refuses
  // it; an accepted row would have two owners.
  EXPECT_FALSE(store_.AddRow(again.get()));
  EXPECT_EQ(store_.FindRow(1)->GetValueAsString(0), "first");
  EXPECT_EQ(again->GetValueAsString(0), "second");  // still the caller's
  // The overload taking a unique_ptr consumes the row even when it refuses it, so nothing is left
  // to free.
  EXPECT_FALSE(store_.AddRow(std::move(again)));
  EXPECT_EQ(store_.GetRowCount(), 1u);
}

TEST_F(KyAttributeRowStoreTest, ReleaseKeepsEditedRowsDeleteAndClearDoNot) {
  store_.AddRow(Row(1, "plain"));
  store_.AddRow(Row(2, "edited"));
  store_.AddRow(Row(3, "edited too"));
  store_.FindRow(2)->SetEdited(true);
  store_.FindRow(3)->SetEdited(true);

  store_.ReleaseRow(1);
  // Row 2 is edited, so releasing it does nothing and its changes survive; DeleteRow below removes
  // it regardless of the mark.
  store_.ReleaseRow(2);
  store_.ReleaseRow(99);  // absent: nothing
  EXPECT_EQ(store_.FindRow(1), nullptr);
  ASSERT_NE(store_.FindRow(2), nullptr);

  store_.DeleteRow(2);
  store_.DeleteRow(99);
  EXPECT_EQ(store_.FindRow(2), nullptr);
  EXPECT_EQ(store_.GetRowCount(), 1u);

  // Row 3 is still loaded and edited, and Clear drops it too. The source count stays at 100.
  store_.Clear();
  EXPECT_EQ(store_.GetRowCount(), 0u);
  EXPECT_EQ(store_.GetRecordCount(), 100u);
}

}  // namespace
