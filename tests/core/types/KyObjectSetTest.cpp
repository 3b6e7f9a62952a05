/*
 * Checks a set of map records that owns its members, keeps them sorted by id and tracks a bounding
 * box around them. Members come in either through Add, made by the caller, or through Emplace,
 * made inside the set's own memory blocks; both kinds share one order and are destroyed once.
 * TestItem counts destructions so that the tests can prove ownership, and Walk collects the ids an
 * iteration yields. A member marked deleted stays findable and counted but is skipped by the walk
 * and by UpdateExtent.
 */
#include "core/types/KyObjectSet.h"

#include <gtest/gtest.h>

#include <bit>
#include <set>
#include <vector>

namespace {

// A minimal editable record: its extent is a fixed box.
class TestItem : public KyEditableMapItem {
 public:
  // The counter is borrowed, so it has to outlive the item and any set that owns the item. Tests
  // therefore declare it before the set.
  TestItem(std::uint32_t id, KyFloatBox box, int* destroyed = nullptr)
      : KyEditableMapItem(id), box_(box), destroyed_(destroyed) {}
  ~TestItem() override {
    if (destroyed_) ++*destroyed_;
  }
  const KyFloatBox* GetExtent() const override { return &box_; }
  bool Load() override { return true; }
  void Unload() override {}
  bool IsLoaded() const override { return true; }
  bool HitTest(double, double, const KyViewTransform&, KyClipper&) override { return false; }

 private:
  KyFloatBox box_;
  int* destroyed_;
};

KyFloatBox Box(float x0, float y0, float x1, float y1) { return KyFloatBox{x0, y0, x1, y1}; }

std::vector<std::uint32_t> Walk(const KyObjectSet& set) {
  std::vector<std::uint32_t> ids;
  // First positions the iterator and Next returns null at the end, so an empty set yields an empty
  // list.
  KyObjectSet::Iterator it;
  set.First(it);
  while (KyMapItem* item = set.Next(it)) ids.push_back(item->GetId());
  return ids;
}

TEST(KyFloatBox, EmptyBoxHasTheHalfMaxFloatBits) {
  KyFloatBox b = MakeEmptyBox();
  // The minimum is half the largest float and the maximum is its negative. With minimum above
  // maximum, the first box widened in replaces all four sides without a special case.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(b.xmin), 0x7EFFFFFFu);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(b.ymin), 0x7EFFFFFFu);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(b.xmax), 0xFEFFFFFFu);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(b.ymax), 0xFEFFFFFFu);
  EXPECT_FLOAT_EQ(b.xmin, 1.7014117e38f);
  WidenBox(b, Box(1, 2, 3, 4));
  EXPECT_EQ(b.xmin, 1);
  EXPECT_EQ(b.ymin, 2);
  EXPECT_EQ(b.xmax, 3);
  EXPECT_EQ(b.ymax, 4);
}

TEST(KyObjectSet, EmptySetWalksNothingAndKeepsTheEmptyBox) {
  KyObjectSet set(kKyContentPolygon);
  set.UpdateExtent();
  EXPECT_TRUE(IsEmptyBox(set.GetBox()));
  EXPECT_TRUE(Walk(set).empty());
}

TEST(KyObjectSet, WalkIsInIdOrderAndSkipsDeletedMembers) {
  KyObjectSet set(kKyContentPoint);
  for (std::uint32_t id : {5u, 1u, 3u, 2u}) ASSERT_TRUE(set.Add(new TestItem(id, Box(id, id, id, id)), true));
  EXPECT_EQ(Walk(set), (std::vector<std::uint32_t>{1, 2, 3, 5}));
  static_cast<TestItem*>(set.Find(3))->SetDeleted(true);
  EXPECT_EQ(Walk(set), (std::vector<std::uint32_t>{1, 2, 5}));
  // Marking a member deleted hides it from the walk only; count and lookup still include it.
  EXPECT_EQ(set.GetCount(), 4u);
  EXPECT_NE(set.Find(3), nullptr);
}

// Members are filed in id order whatever the order of adding: appended,
// inserted before the last or in the middle; duplicates are refused wherever
// they fall, and removal in the middle keeps the rest findable.
TEST(KyObjectSet, MembersAddedInAnyOrderAreFoundAndWalkedInIdOrder) {
  int destroyed = 0;
  KyObjectSet set(kKyContentPoint);
  std::set<std::uint32_t> model;
  std::uint32_t id = 1;
  for (int k = 0; k < 200; ++k) {
    // The sequence starts 2, 4, 8, 16, 32, 64, 27 (128 - 101). The first 100 steps give each id
    // once and the next 100 repeat them, so exactly half of the adds are refused.
    id = id * 2 % 101;  // 1 .. 100 in a scrambled order, then each again
    TestItem* item = new TestItem(id, Box(0, 0, 1, 1), &destroyed);
    const bool fresh = model.insert(id).second;
    ASSERT_EQ(set.Add(item, false), fresh) << id;
    // A refused raw pointer stays with the caller, so it is freed here; without this the count of
    // 201 below would not be reached.
    if (!fresh) delete item;
  }
  EXPECT_EQ(set.GetCount(), 100u);
  // The first id, the last one and two neighbours in the middle, so that removal is tried at both
  // ends and beside a fresh gap.
  for (std::uint32_t gone : {1u, 50u, 100u, 51u}) {
    set.Remove(gone);
    model.erase(gone);
  }
  set.Remove(1000);
  EXPECT_EQ(Walk(set), std::vector<std::uint32_t>(model.begin(), model.end()));
  // The probes include 0, 101 and 102, which lie outside the range of ids ever added.
  for (std::uint32_t probe = 0; probe <= 102; ++probe) {
    KyMapItem* found = set.Find(probe);
    EXPECT_EQ(found != nullptr, model.count(probe) == 1) << probe;
    if (found) {
      EXPECT_EQ(found->GetId(), probe);
    }
  }
  EXPECT_EQ(set.GetCount(), model.size());
  ASSERT_TRUE(set.Add(new TestItem(50, Box(0, 0, 1, 1), &destroyed), false));  // a removed id comes back
  EXPECT_NE(set.Find(50), nullptr);
  set.Clear();
  EXPECT_EQ(set.GetCount(), 0u);
  EXPECT_EQ(set.Find(50), nullptr);
  // 100 refused duplicates, 4 removed members and 97 cleared ones (96 left plus the id that came
  // back).
  EXPECT_EQ(destroyed, 201);  // every item made, once
}

TEST(KyObjectSet, AllMembersDeleted) {
  KyObjectSet set(kKyContentPoint);
  for (std::uint32_t id : {1u, 2u}) {
    auto* item = new TestItem(id, Box(0, 0, 1, 1));
    item->SetDeleted(true);
    ASSERT_TRUE(set.Add(item, true));
  }
  EXPECT_TRUE(Walk(set).empty());
  // The recomputed box ignores deleted members, so it is empty although two are still counted.
  set.UpdateExtent();
  EXPECT_TRUE(IsEmptyBox(set.GetBox()));
  EXPECT_EQ(set.GetCount(), 2u);
  EXPECT_NE(set.Find(1), nullptr);
}

TEST(KyObjectSet, DuplicateIdIsRefusedAndStaysWithTheCaller) {
  int destroyed = 0;
  KyObjectSet set(kKyContentPoint);
  ASSERT_TRUE(set.Add(new TestItem(7, Box(0, 0, 1, 1), &destroyed), true));
  // This item lives on the stack, which is fine only as long as the set refuses it. Its larger box
  // also shows that a refused item does not widen the set's box.
  TestItem dup(7, Box(-10, -10, 10, 10));
  EXPECT_FALSE(set.Add(&dup, true));
  EXPECT_EQ(set.GetBox().xmin, 0);
  EXPECT_EQ(set.GetCount(), 1u);
  // The unique_ptr overload destroys what it could not take.
  EXPECT_FALSE(set.Add(std::make_unique<TestItem>(7, Box(0, 0, 1, 1), &destroyed), true));
  // Only the refused temporary has been destroyed; the member with id 7 is still alive.
  EXPECT_EQ(destroyed, 1);
}

TEST(KyObjectSet, WidenFalseAndRemoveLeaveTheBoxUntilUpdateExtent) {
  int destroyed = 0;
  KyObjectSet set(kKyContentPoint);
  ASSERT_TRUE(set.Add(new TestItem(1, Box(0, 0, 1, 1), &destroyed), true));
  ASSERT_TRUE(set.Add(new TestItem(2, Box(5, 5, 6, 6), &destroyed), false));
  EXPECT_EQ(set.GetBox().xmax, 1);
  set.UpdateExtent();
  EXPECT_EQ(set.GetBox().xmax, 6);
  set.Remove(2);
  EXPECT_EQ(destroyed, 1);
  // The box never shrinks by itself. It keeps 6 after the member that reached it is gone, until
  // UpdateExtent measures the remaining one.
  EXPECT_EQ(set.GetBox().xmax, 6);
  set.UpdateExtent();
  EXPECT_EQ(set.GetBox().xmax, 1);
  set.Remove(99);  // absent: nothing
  set.Clear();
  EXPECT_EQ(destroyed, 2);
  // Clear destroys the members but leaves the last computed box in place.
  EXPECT_EQ(set.GetBox().xmax, 1);
}

// Records made in the set's blocks mix with added ones in id order, and each
// is destroyed once: refused, removed, cleared or with the set. Enough of
// them to fill several blocks, each of which leads back to the context.
TEST(KyObjectSet, MembersMadeInTheBlocksAreFiledAndDestroyedLikeAddedOnes) {
  int destroyed = 0;
  int context = 0;
  // Every other id: three blocks' worth of members at least.
  const std::uint32_t n = 2 * static_cast<std::uint32_t>(3 * KyRecordBlocks::kBlockBytes / sizeof(TestItem));
  {
    // The inner scope ends the set's life before the final count is checked. The counter and the
    // context are declared outside it because the set refers to both until then.
    KyObjectSet set(kKyContentPoint);
    set.GetRecordBlocks().SetContext(&context);
    set.Reserve(n);
    for (std::uint32_t id = 0; id < n; id += 2)
      ASSERT_NE(set.Emplace<TestItem>(true, id, Box(0, 0, static_cast<float>(id), 1), &destroyed), nullptr);
    ASSERT_TRUE(set.Add(new TestItem(1, Box(0, 0, 1, 1), &destroyed), true));
    // The item is built and then destroyed at once when its id turns out to be taken, hence the
    // count of 1. Its box reaching to -5 must not widen the set's box.
    EXPECT_EQ(set.Emplace<TestItem>(true, 4, Box(-5, -5, 1, 1), &destroyed), nullptr);  // id present
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(set.GetBox().xmin, 0);
    EXPECT_EQ(set.GetBox().xmax, static_cast<float>(n - 2));
    EXPECT_GE(set.GetRecordBlocks().GetBytes(), 3 * KyRecordBlocks::kBlockBytes);

    const std::vector<std::uint32_t> ids = Walk(set);
    ASSERT_EQ(ids.size(), n / 2 + 1);
    EXPECT_EQ(ids[0], 0u);
    EXPECT_EQ(ids[1], 1u);
    EXPECT_EQ(ids[2], 2u);
    // First, middle and last member. Only even ids were emplaced, so n / 2 must itself be even,
    // which depends on kBlockBytes and sizeof(TestItem); keep that in mind when adding a field to
    // TestItem.
    for (std::uint32_t id : {0u, n / 2, n - 2}) {
      KyMapItem* item = set.Find(id);
      ASSERT_NE(item, nullptr) << id;
      // The context is found from the item alone, without asking the set, and must be the same for
      // items in different blocks.
      EXPECT_EQ(KyRecordBlocks::ContextOf(item), &context) << id;
    }
    set.Remove(n / 2);
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(set.Find(n / 2), nullptr);
    // An added member's place is taken again by the next one added.
    set.Remove(1);
    EXPECT_EQ(destroyed, 3);
    ASSERT_TRUE(set.Add(new TestItem(3, Box(0, 0, 1, 1), &destroyed), false));
    ASSERT_TRUE(set.Add(new TestItem(5, Box(0, 0, 1, 1), &destroyed), false));
    // Ids 3 and 5 now stand on both sides of the block-made 4, so lookup has to work across the
    // two kinds of member.
    EXPECT_EQ(set.Find(3)->GetId(), 3u);
    EXPECT_EQ(set.Find(5)->GetId(), 5u);
    EXPECT_EQ(set.Find(4)->GetId(), 4u);
    EXPECT_EQ(Walk(set).size(), n / 2 + 1);
  }
  // n / 2 emplaced members, the refused one, and the added ids 1, 3 and 5 make n / 2 + 4.
  EXPECT_EQ(destroyed, static_cast<int>(n / 2 + 4));

  destroyed = 0;
  KyObjectSet set(kKyContentPoint);
  ASSERT_NE(set.Emplace<TestItem>(false, 3u, Box(0, 0, 1, 1), &destroyed), nullptr);
  set.Clear();
  EXPECT_EQ(destroyed, 1);
  // Clear gives the blocks back as well as destroying the members in them.
  EXPECT_EQ(set.GetRecordBlocks().GetBytes(), 0u);
  EXPECT_TRUE(Walk(set).empty());
}

TEST(KyEditableMapItem, EditMarks) {
  TestItem item(1, Box(0, 0, 1, 1));
  EXPECT_FALSE(item.IsEdited());
  EXPECT_FALSE(item.IsDeleted());
  EXPECT_TRUE(item.SetEdited(true));
  EXPECT_TRUE(item.IsEdited());
  // SetEditMarks switches the edited and deleted marks together, in both directions.
  item.SetEditMarks(true);
  EXPECT_TRUE(item.IsDeleted());
  item.SetEditMarks(false);
  EXPECT_FALSE(item.IsEdited());
  EXPECT_FALSE(item.IsDeleted());
}

}  // namespace
