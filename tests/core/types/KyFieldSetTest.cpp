/*
 * Checks the ordered list of column definitions, where a column's index is its position of adding
 * and its name is a unique, case-sensitive key. IndexOf turns a name into an index and GetField
 * turns an index into a definition, each with a defined answer when there is none.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/types/KyFieldSet.h"

namespace {

TEST(KyFieldSetTest, KeepsColumnsInSourceOrderKeyedByExactName) {
  KyFieldSet set;
  ASSERT_TRUE(set.AddField(new KyFieldDef(kKyFieldString, "NAME", 20, -1)));
  ASSERT_TRUE(set.AddField(new KyFieldDef(kKyFieldDouble, "AREA", 12, 3)));
  ASSERT_TRUE(set.AddField(new KyFieldDef(kKyFieldInteger, "name", -1, -1)));  // differs in case only
  EXPECT_EQ(set.GetFieldCount(), 3);
  EXPECT_EQ(set.IndexOf("NAME"), 0);
  EXPECT_EQ(set.IndexOf("AREA"), 1);
  EXPECT_EQ(set.IndexOf("name"), 2);
  // Two columns differ from this name in case only, and neither may match.
  EXPECT_EQ(set.IndexOf("Name"), -1);
  const KyFieldDef* area = set.GetField(1);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->GetType(), kKyFieldDouble);
  EXPECT_EQ(area->GetName(), "AREA");
  EXPECT_EQ(area->GetWidth(), 12);
  EXPECT_EQ(area->GetDecimals(), 3);
  EXPECT_EQ(set.GetField(3), nullptr);
  EXPECT_EQ(set.GetField(-1), nullptr);  // IndexOf's "none" must not read before the first column
}

TEST(KyFieldSetTest, RepeatedNameIsRefusedAndLeftToTheCaller) {
  KyFieldSet set;
  ASSERT_TRUE(set.AddField(new KyFieldDef(kKyFieldString, "ID", 8, -1)));
  auto again = std::make_unique<KyFieldDef>(kKyFieldInteger, "ID", 4, 0);
  // A refused raw pointer still belongs to the caller; here the unique_ptr goes on owning it, so
  // it can be offered again below.
  EXPECT_FALSE(set.AddField(again.get()));
  EXPECT_EQ(set.GetFieldCount(), 1);
  EXPECT_EQ(set.GetField(0)->GetType(), kKyFieldString);
  EXPECT_FALSE(set.AddField(std::move(again)));  // destroyed, not leaked
  // The cast selects the raw-pointer overload; a null definition is refused like a repeated name.
  EXPECT_FALSE(set.AddField(static_cast<KyFieldDef*>(nullptr)));
}

}  // namespace
