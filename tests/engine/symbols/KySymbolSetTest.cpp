/*
 * Checks symbols through their getters and not through pixels: default values, ownership, dash
 * text and copying. Ownership is followed with a counting point symbol whose counter lives outside
 * the block that holds the owner, so deletions at the end of the block can still be read. A point
 * symbol belongs to its set, and a set accepted by the map belongs to the map. Clone returns a raw
 * pointer that each test deletes, while CopyFrom writes into an existing symbol. The shape symbol
 * draws through a painter table, which is replaced here by one that records the calls.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/resource/KyShapeResource.h"
#include "core/surface/KyDrawingSurface.h"
#include "core/view/KyViewTransform.h"
#include "engine/symbols/KyCirclePointSymbol.h"
#include "engine/symbols/KyFillSymbol.h"
#include "engine/symbols/KyImagePointSymbol.h"
#include "engine/symbols/KyLineSymbol.h"
#include "engine/symbols/KyShapePainterTable.h"
#include "engine/symbols/KyShapePointSymbol.h"
#include "engine/symbols/KySymbolSet.h"
#include "engine/symbols/KySymbolSetMap.h"
#include "platform/gdiplus/Gdiplus.h"
#include "tests/engine/symbols/KyCountingPointSymbol.h"

namespace {

TEST(KySymbolSet, DefaultsAreAFivePixelCircleOrangeLineAndPaleYellowFill) {
  KySymbolSet set;
  ASSERT_NE(set.GetPointSymbol(), nullptr);
  EXPECT_EQ(set.GetPointSymbol()->GetKind(), KyPointSymbol::kCircle);
  EXPECT_EQ(set.GetPointSymbol()->GetSize(), 5);
  const KyLineSymbol* line = set.GetLineSymbol();
  EXPECT_EQ(line->GetColor(), 0x01B3FDu);
  EXPECT_EQ(line->GetWidth(), 1);
  EXPECT_EQ(line->GetStyle(), 0);
  EXPECT_EQ(line->GetAlpha(), 255);
  EXPECT_TRUE(line->GetDashValues().empty());
  EXPECT_FALSE(line->GetRoundingEnd());
  const KyFillSymbol* fill = set.GetFillSymbol();
  EXPECT_EQ(fill->GetColor(), 0xA8E8F2u);
  EXPECT_EQ(fill->GetAlpha(), 255);
  EXPECT_FALSE(fill->GetHollow());
}

TEST(KySymbolSet, SetPointSymbolDeletesOnlyTheSymbolItReplaces) {
  int deletions = 0;
  {
    KySymbolSet set;
    auto* first = new KyCountingPointSymbol(&deletions);
    set.SetPointSymbol(first);
    set.SetPointSymbol(first);  // the same symbol again: kept, not deleted
    // Null is ignored and the current symbol stays, so a set does not lose its point symbol this
    // way.
    set.SetPointSymbol(nullptr);
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(set.GetPointSymbol(), first);
    set.SetPointSymbol(new KyCountingPointSymbol(&deletions));
    EXPECT_EQ(deletions, 1);
  }
  EXPECT_EQ(deletions, 2);  // the set deleted the last one
}

TEST(KySymbolSetMap, AddDefaultKeepsTheFirstSetUnderKeyZero) {
  KySymbolSetMap map;
  EXPECT_EQ(map.Find(0), nullptr);
  auto* first = new KySymbolSet;
  auto* second = new KySymbolSet;
  // The return value tells who owns the set afterwards: true hands it to the map, false leaves it
  // with the caller. Both a key that is already taken and a null pointer give false.
  EXPECT_TRUE(map.AddDefault(first));
  EXPECT_FALSE(map.AddDefault(second));
  EXPECT_FALSE(map.AddDefault(nullptr));
  EXPECT_EQ(map.Find(0), first);
  EXPECT_EQ(map.Find(1), nullptr);
  delete second;  // refused: still the caller's
}

TEST(KySymbolSetMap, DeletesEachSymbolOnceThroughItsSet) {
  int deletions = 0;
  {
    KySymbolSetMap map;
    auto* set = new KySymbolSet;
    set->SetPointSymbol(new KyCountingPointSymbol(&deletions));
    ASSERT_TRUE(map.AddDefault(set));
  }
  // The map deletes the set and the set deletes its symbol. A count of 0 would mean a leak and 2 a
  // double delete.
  EXPECT_EQ(deletions, 1);
}

TEST(KyLineSymbol, DashTextIsSplitAtBlanksAndCommas) {
  struct Case {
    const char* text;
    std::vector<float> pattern;
    const char* printed;
  };
  // Runs of separators produce no empty entries, so "4, 2 ,,1" gives three values. Printing keeps
  // one decimal: 1.25 is stored exactly but printed as 1.2. Negative lengths are stored as they
  // are; whether a pattern is usable is decided when the symbol is applied to a pen.
  const Case cases[] = {
      {"4, 2 ,,1", {4, 2, 1}, "4.0 2.0 1.0"},
      {"", {}, ""},
      {"  , ,", {}, ""},
      {"1.25 3", {1.25f, 3}, "1.2 3.0"},
      {"x,3", {0, 3}, "0.0 3.0"},  // a piece that is no number reads as 0
      {"2.5e1", {25}, "25.0"},
      {"-3", {-3}, "-3.0"},
  };
  for (const Case& c : cases) {
    KyLineSymbol line(0, 1, 0, 255);
    // The earlier pattern shows that new text replaces the old values and does not add to them.
    // The "junk" below does the same for the output string, which must be cleared even when there
    // are no dashes.
    ASSERT_TRUE(line.SetDashPattern("9 9 9"));
    EXPECT_TRUE(line.SetDashPattern(c.text)) << c.text;
    EXPECT_EQ(line.GetDashValues(), c.pattern) << c.text;
    std::string printed = "junk";
    line.GetDashPattern(&printed);
    EXPECT_EQ(printed, c.printed) << c.text;
  }
}

TEST(KyLineSymbol, DashTextLongerThanTheLimitIsRefused) {
  KyLineSymbol line(0, 1, 0, 255);
  ASSERT_TRUE(line.SetDashPattern("5 1"));
  // This text is exactly as long as the limit allows, a 7 followed by blanks, and is accepted. One
  // character more is refused, and the refused call leaves the earlier pattern in place.
  std::string longest(KyLineSymbol::kMaxDashText, ' ');
  longest[0] = '7';
  EXPECT_TRUE(line.SetDashPattern(longest));
  EXPECT_EQ(line.GetDashValues(), std::vector<float>{7});
  EXPECT_FALSE(line.SetDashPattern(longest + "3"));
  EXPECT_EQ(line.GetDashValues(), std::vector<float>{7});
}

TEST(KyLineSymbol, CloneAndCopyFromKeepTheDashPatternAndRoundEnds) {
  KyLineSymbol line(0x123456, 3, 2, 99);
  line.SetDashPattern("4 2");
  line.SetRoundingEnd(true);
  const auto expectLikeOriginal = [](const KyLineSymbol& s) {
    EXPECT_EQ(s.GetColor(), 0x123456u);
    EXPECT_EQ(s.GetWidth(), 3);
    EXPECT_EQ(s.GetStyle(), 2);
    EXPECT_EQ(s.GetAlpha(), 99);
    EXPECT_EQ(s.GetDashValues(), (std::vector<float>{4, 2}));
    EXPECT_TRUE(s.GetRoundingEnd());
  };
  KyLineSymbol* clone = line.Clone();
  expectLikeOriginal(*clone);
  // The copy starts with a different colour, width, style and alpha, so values that match
  // afterwards must have come from CopyFrom.
  KyLineSymbol copy(0, 1, 0, 255);
  copy.CopyFrom(&line);
  expectLikeOriginal(copy);
  // Copies are independent of their source.
  clone->SetDashPattern("");
  clone->SetWidth(8);
  expectLikeOriginal(line);
  delete clone;
}

TEST(KyFillSymbol, CloneAndCopyFromTakeColourAlphaAndHollow) {
  KyFillSymbol fill(0x00FF00, 77, true);
  KyFillSymbol* clone = fill.Clone();
  KyFillSymbol copy(0, 255, false);
  copy.CopyFrom(&fill);
  for (const KyFillSymbol* s : {static_cast<const KyFillSymbol*>(clone), static_cast<const KyFillSymbol*>(&copy)}) {
    EXPECT_EQ(s->GetColor(), 0x00FF00u);
    EXPECT_EQ(s->GetAlpha(), 77);
    EXPECT_TRUE(s->GetHollow());
  }
  delete clone;
}

TEST(KyPointSymbols, CloneAndCopyFromByKind) {
  // Width and height differ, so a size of 32 shows that the symbol reports the image's width.
  auto image = std::make_shared<Gdiplus::Bitmap>(32, 16);
  KyImagePointSymbol pin("pin", image);
  EXPECT_EQ(pin.GetKind(), KyPointSymbol::kImage);
  EXPECT_EQ(pin.GetSize(), 32);
  pin.SetSize(5);  // ignored
  EXPECT_EQ(pin.GetSize(), 32);

  KyCirclePointSymbol circle(9);
  circle.CopyFrom(&pin);  // a circle takes the image's width
  EXPECT_EQ(circle.GetSize(), 32);
  KyCirclePointSymbol* circleClone = circle.Clone();
  EXPECT_EQ(circleClone->GetSize(), 32);
  delete circleClone;

  KyImagePointSymbol* pinClone = pin.Clone();
  EXPECT_EQ(pinClone->GetResourceName(), "pin");
  EXPECT_EQ(pinClone->GetImage(), image);  // shared, not copied
  delete pinClone;
  KyImagePointSymbol empty("", nullptr);
  EXPECT_EQ(empty.GetSize(), 0);
  // An image symbol copies only from another image symbol, since a circle has no picture to give.
  // A circle accepts other kinds, because it needs nothing but their size: 32 from the pin above
  // and 0 from the shape below.
  empty.CopyFrom(&circle);  // another kind: unchanged
  EXPECT_EQ(empty.GetImage(), nullptr);
  empty.CopyFrom(&pin);
  EXPECT_EQ(empty.GetImage(), image);
  EXPECT_EQ(empty.GetResourceName(), "pin");

  auto resource = std::make_shared<const KyShapeResource>("shape");
  // A null painter table is enough here because this test never draws the shape.
  KyShapePointSymbol shape(nullptr);
  shape.SetShapeResource(resource);
  EXPECT_EQ(shape.GetSize(), 0);
  KyShapePointSymbol other(nullptr);
  other.CopyFrom(&shape);
  EXPECT_EQ(other.GetShapeResource(), resource);
  circle.CopyFrom(&shape);  // a shape gives 0
  EXPECT_EQ(circle.GetSize(), 0);
}

// Stands in for the graphic layer drawer, which is where the element
// painters live; records what the symbol asks of it.
class RecordingPainterTable : public KyShapePainterTable {
 public:
  void DrawShapeResource(const KyShapeResource* resource, KyDrawingSurface*, const KyViewTransform*, KyClipper*,
                         const bool*, double x, double y) const override {
    calls.push_back({resource, x, y});
  }
  struct Call {
    const KyShapeResource* resource;
    double x, y;
  };
  // Mutable because DrawShapeResource is const in the interface and still has to record its calls.
  mutable std::vector<Call> calls;
};

TEST(KyShapePointSymbol, DrawsItsResourceThroughThePainterTableOnlyWhenSet) {
  RecordingPainterTable painters;
  KyShapePointSymbol shape(&painters);
  KyDrawingSurface surface(false);
  KyViewTransform view(0, 0, 100, 100, 0, 0, 100, 100);
  // Without a resource the symbol must not call the table at all. The second Draw, with the
  // resource set, must arrive exactly once with the point passed on unchanged.
  shape.Draw(&surface, 1, 2, &view, nullptr, nullptr);
  EXPECT_TRUE(painters.calls.empty());
  auto resource = std::make_shared<const KyShapeResource>("shape");
  shape.SetShapeResource(resource);
  shape.Draw(&surface, 1, 2, &view, nullptr, nullptr);
  ASSERT_EQ(painters.calls.size(), 1u);
  EXPECT_EQ(painters.calls[0].resource, resource.get());
  EXPECT_EQ(painters.calls[0].x, 1);
  EXPECT_EQ(painters.calls[0].y, 2);
  // The clone points to the same table and shares the resource. The table is a local object here,
  // so symbols must not delete it, and it has to outlive those that draw through it.
  KyShapePointSymbol* clone = shape.Clone();
  EXPECT_EQ(clone->GetPainterTable(), &painters);
  EXPECT_EQ(clone->GetShapeResource(), resource);
  delete clone;
}

}  // namespace
