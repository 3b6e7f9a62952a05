// Graphic elements with the engine's symbols: the defaults a new element
// gets, what Clone copies, and who frees the symbols.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>

#include "core/graphic/KyCircleGraphicElement.h"
#include "core/graphic/KyEllipseGraphicElement.h"
#include "core/graphic/KyPointGraphicElement.h"
#include "core/graphic/KyPolygonGraphicElement.h"
#include "core/graphic/KyPolylineGraphicElement.h"
#include "core/graphic/KyRectangleGraphicElement.h"
#include "engine/symbols/KyCirclePointSymbol.h"
#include "engine/symbols/KyEngineElementStyle.h"
#include "engine/symbols/KyFillSymbol.h"
#include "engine/symbols/KyLineSymbol.h"
#include "engine/symbols/KySymbolSet.h"
#include "engine/symbols/KyTextSymbol.h"
#include "tests/engine/symbols/KyCountingPointSymbol.h"

namespace {

// An element gets its symbols from the style that is installed when it is constructed, so the
// style has to be in place before a test body makes one. Installing again for each test also
// undoes a test that removed the style.
class KyEngineElementStyleTest : public ::testing::Test {
 protected:
  void SetUp() override { KyEngineElementStyle::Install(); }
};

// Values other than the five named kinds fall through to a rectangle, so a wrong number gives a
// rectangle and not a failure. The loops below pass 0 to 5.
std::unique_ptr<KyGraphicElement> MakeKind(int type) {
  switch (type) {
    case KyGraphicElement::kPoint:
      return std::make_unique<KyPointGraphicElement>(1);
    case KyGraphicElement::kPolyline:
      return std::make_unique<KyPolylineGraphicElement>(1);
    case KyGraphicElement::kPolygon:
      return std::make_unique<KyPolygonGraphicElement>(1);
    case KyGraphicElement::kCircle:
      return std::make_unique<KyCircleGraphicElement>(1);
    case KyGraphicElement::kEllipse:
      return std::make_unique<KyEllipseGraphicElement>(1);
    default:
      return std::make_unique<KyRectangleGraphicElement>(1);
  }
}

TEST_F(KyEngineElementStyleTest, NewElementsHaveDefaultSymbolsAndAWhiteCaptionWithABlackHalo) {
  const KyTextSymbol plain;
  for (int type = 0; type <= 5; ++type) {
    const std::unique_ptr<KyGraphicElement> e = MakeKind(type);
    const KySymbolSet* set = e->GetSymbolSet();
    ASSERT_NE(set, nullptr) << type;
    EXPECT_EQ(set->GetPointSymbol()->GetKind(), KyPointSymbol::kCircle);
    EXPECT_EQ(set->GetPointSymbol()->GetSize(), 5);
    // Colours are COLORREF values with red in the lowest byte: 0x01B3FD is red 253, green 179,
    // blue 1, an orange, and 0xA8E8F2 is red 242, green 232, blue 168.
    EXPECT_EQ(set->GetLineSymbol()->GetColor(), 0x01B3FDu);
    EXPECT_EQ(set->GetLineSymbol()->GetWidth(), 1);
    EXPECT_EQ(set->GetFillSymbol()->GetColor(), 0xA8E8F2u);
    EXPECT_FALSE(set->GetFillSymbol()->GetHollow());

    const KyTextSymbol* caption = e->GetCaptionSymbol();
    ASSERT_NE(caption, nullptr) << type;
    EXPECT_EQ(caption->GetFontColor(), 0xFFFFFFu);
    EXPECT_EQ(caption->GetOutlineColor(), 0u);
    // Everything else as a default text symbol.
    EXPECT_EQ(caption->GetFontSize(), plain.GetFontSize());
    EXPECT_EQ(caption->GetFontName(), plain.GetFontName());
    EXPECT_EQ(caption->GetFontAlpha(), plain.GetFontAlpha());
  }
  // Each element has symbols of its own.
  EXPECT_NE(MakeKind(0)->GetSymbolSet(), MakeKind(0)->GetSymbolSet());
}

TEST_F(KyEngineElementStyleTest, CloneCopiesEverySymbolSettingAndTheCaptionStyle) {
  for (int type = 0; type <= 5; ++type) {
    const std::unique_ptr<KyGraphicElement> source = MakeKind(type);
    KySymbolSet* set = source->GetSymbolSet();
    // The values set from here on differ from the defaults, for example size 9 instead of 5 and
    // width 4 instead of 1. A clone that merely received the default symbols would fail the checks
    // below.
    set->SetPointSymbol(new KyCirclePointSymbol(9));
    KyLineSymbol* line = set->GetLineSymbol();
    line->SetColor(0x0000FF);
    line->SetWidth(4);
    line->SetStyle(1);
    line->SetAlpha(128);
    // The text mixes a comma and a blank as separators and must read as the three lengths 4, 2 and
    // 1.
    ASSERT_TRUE(line->SetDashPattern("4, 2 1"));
    line->SetRoundingEnd(true);
    KyFillSymbol* fill = set->GetFillSymbol();
    fill->SetColor(0x00FF00);
    fill->SetAlpha(64);
    fill->SetHollow(true);
    KyTextSymbol* caption = source->GetCaptionSymbol();
    caption->SetFontSize(20);
    caption->SetBold(true);
    caption->SetFontColor(0x123456);
    caption->SetFontAlpha(100);
    source->SetCaption("Pier 4");

    // Clone returns a raw pointer that the caller owns. The set and the point symbol must have new
    // addresses, since a shared one would be freed by both elements.
    const std::unique_ptr<KyGraphicElement> copy(source->Clone(2));
    const KySymbolSet* s = copy->GetSymbolSet();
    ASSERT_NE(s, nullptr);
    EXPECT_NE(s, set);
    EXPECT_NE(s->GetPointSymbol(), set->GetPointSymbol());
    EXPECT_EQ(s->GetPointSymbol()->GetSize(), 9) << type;
    EXPECT_EQ(s->GetLineSymbol()->GetColor(), 0x0000FFu);
    EXPECT_EQ(s->GetLineSymbol()->GetWidth(), 4);
    EXPECT_EQ(s->GetLineSymbol()->GetStyle(), 1);
    EXPECT_EQ(s->GetLineSymbol()->GetAlpha(), 128);
    // A dashed line stays dashed in the copy.
    EXPECT_EQ(s->GetLineSymbol()->GetDashValues(), (std::vector<float>{4, 2, 1})) << type;
    EXPECT_TRUE(s->GetLineSymbol()->GetRoundingEnd());
    EXPECT_EQ(s->GetFillSymbol()->GetColor(), 0x00FF00u);
    EXPECT_EQ(s->GetFillSymbol()->GetAlpha(), 64);
    EXPECT_TRUE(s->GetFillSymbol()->GetHollow());

    // The caption's style travels with the caption.
    const KyTextSymbol* c = copy->GetCaptionSymbol();
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, caption);
    EXPECT_EQ(c->GetFontSize(), 20) << type;
    EXPECT_TRUE(c->IsBold());
    EXPECT_EQ(c->GetFontColor(), 0x123456u);
    EXPECT_EQ(c->GetFontAlpha(), 100);
    EXPECT_EQ(copy->GetCaption(), "Pier 4");

    // The copy's symbols are its own.
    line->SetWidth(7);
    caption->SetFontSize(8);
    EXPECT_EQ(s->GetLineSymbol()->GetWidth(), 4);
    EXPECT_EQ(c->GetFontSize(), 20);
  }
}

TEST_F(KyEngineElementStyleTest, ElementsFreeTheirSymbolsOnce) {
  // Declared outside the block because the element's destructor still counts into it when the
  // block ends.
  int deletions = 0;
  {
    KyPolygonGraphicElement e(1);
    // The set takes ownership of the counting symbol. The default circle it replaces does not
    // count, so the total is still 0 after the clone. Freeing the clone gives 1 and the end of the
    // block gives 2; a symbol shared by both elements or leaked by one would give another total.
    e.GetSymbolSet()->SetPointSymbol(new KyCountingPointSymbol(&deletions));
    std::unique_ptr<KyGraphicElement> copy(e.Clone(2));
    EXPECT_EQ(deletions, 0);
    copy.reset();
    EXPECT_EQ(deletions, 1);
  }
  EXPECT_EQ(deletions, 2);
}

TEST_F(KyEngineElementStyleTest, ElementsMadeWithoutAStyleHaveNoSymbols) {
  // The order matters: the style is removed, the bare element is built, and the style is put back
  // before Clone runs. The clone is therefore constructed with default symbols although its source
  // has none.
  KyElementStyle::Install(nullptr);
  KyCircleGraphicElement bare(1);
  KyEngineElementStyle::Install();
  EXPECT_EQ(bare.GetSymbolSet(), nullptr);
  EXPECT_EQ(bare.GetCaptionSymbol(), nullptr);
  // With nothing to copy, a clone keeps the defaults it was made with.
  std::unique_ptr<KyGraphicElement> copy(bare.Clone(2));
  ASSERT_NE(copy->GetSymbolSet(), nullptr);
  EXPECT_EQ(copy->GetSymbolSet()->GetPointSymbol()->GetSize(), 5);
  EXPECT_EQ(copy->GetCaptionSymbol()->GetFontColor(), 0xFFFFFFu);
}

// The one instance lives in the image of the module that holds it, not on the
// heap: a heap instance was lost (8 bytes) each time the component unloaded.
TEST_F(KyEngineElementStyleTest, TheInstanceIsPartOfItsModuleNotAHeapBlock) {
  const KyEngineElementStyle& style = KyEngineElementStyle::Instance();
  EXPECT_EQ(&style, &KyEngineElementStyle::Instance());
  // SetUp installed this same object, so the base class must hand back its address.
  EXPECT_EQ(KyElementStyle::Installed(), &style);
  Dl_info info{};
  // dladdr returns 0 for an address outside the images of the loaded objects, which is what a heap
  // block would give.
  EXPECT_NE(dladdr(&style, &info), 0) << "the instance is not in any loaded object's image";
}

}  // namespace
