// Legend layout, placement and the legend manager's passes, on real text
// measured by the drawing surface and real chart layers.
#include <gtest/gtest.h>

#include <memory>

#include "tests/engine/charts/KyChartFixture.h"
#include "tests/engine/legends/KyLegendFixture.h"
#include "tests/engine/symbols/KySymbolCanvas.h"

namespace kytest {
namespace {

// A legend whose outer size is width x height: a box inside the legend's and
// the box's own one-pixel margins.
KyLegend* SizedLegend(const std::string& name, int position, int width, int height) {
  auto* legend = new KyLegend(name);
  legend->SetPositionType(position);
  legend->SetLegendElement(Box("box", width - 4, height - 4, RGB(200, 0, 0)));
  return legend;
}

TEST(KyLegendTest, PlacedAtEachPosition) {
  struct Case {
    int position, top, left;
  };
  // 500 x 400 window, legend 120 x 80, distances 10.
  const Case cases[] = {{KyLegend::kTopLeft, 10, 10},        {KyLegend::kTopMiddle, 10, 190},
                        {KyLegend::kTopRight, 10, 370},      {KyLegend::kCenterLeft, 160, 10},
                        {KyLegend::kCenterMiddle, 160, 190}, {KyLegend::kCenterRight, 160, 370},
                        {KyLegend::kBottomLeft, 310, 10},    {KyLegend::kBottomMiddle, 310, 190},
                        {KyLegend::kBottomRight, 310, 370},  {KyLegend::kUnknownPosition, 0, 0}};
  for (const Case& c : cases) {
    LegendControl legends;
    KyLegend* legend = SizedLegend("l", c.position, 120, 80);
    ASSERT_TRUE(legends.AddLegend(legend));
    legends.UpdateLegends(nullptr, 500, 400);
    EXPECT_EQ(legend->GetBox().width, 120) << c.position;
    EXPECT_EQ(legend->GetBox().height, 80) << c.position;
    EXPECT_EQ(legend->GetBox().top, c.top) << c.position;
    EXPECT_EQ(legend->GetBox().left, c.left) << c.position;
    ASSERT_NE(legend->GetCachedBitmap(), nullptr);
    EXPECT_EQ(legend->GetCachedBitmap()->GetWidth(), 120u);
  }
}

// A text's outer size is its measured size plus the margins; a text changed
// after the first update is measured again (a first size kept would clip it).
TEST(KyLegendTest, TextIsMeasuredAtEveryUpdate) {
  KySymbolCanvas canvas(10, 10);
  auto* text = Text("t", "Short");
  text->UpdateSize(&canvas.S());
  int w = 0, h = 0;
  canvas.S().MeasureText(text->GetWideText(), &w, &h);
  ASSERT_GT(w, 0);
  std::int32_t ow = 0, oh = 0;
  text->Layout(3, 4, &ow, &oh);
  EXPECT_EQ(ow, w + 2);
  EXPECT_EQ(oh, h + 2);
  EXPECT_EQ(text->GetBox().left, 3);
  EXPECT_EQ(text->GetBox().top, 4);
  // Laid out again: the margins are not added twice.
  text->Layout(3, 4, &ow, &oh);
  EXPECT_EQ(ow, w + 2);

  LegendControl legends;
  auto* legend = new KyLegend("l");
  legend->SetLegendElement(text);
  ASSERT_TRUE(legends.AddLegend(legend));
  legends.UpdateLegends(&canvas.S(), 300, 200);
  const int first = legend->GetBox().width;
  text->SetText("A caption a good deal longer");
  legends.UpdateLegends(&canvas.S(), 300, 200);
  EXPECT_GT(legend->GetBox().width, first + 40);
  // A box resized by the host between updates takes its new size too.
  auto* box = Box("b", 10, 10, 0);
  legend->SetLegendElement(box);
  legends.UpdateLegends(nullptr, 300, 200);
  box->SetWidth(30);
  legends.UpdateLegends(nullptr, 300, 200);
  EXPECT_EQ(legend->GetBox().width, 30 + 4);
}

// The free length inside the margins is shared among the stretching children,
// placed from the inner edge; a share never goes negative.
TEST(KyLegendTest, ContainersShareTheirInnerLength) {
  auto* column = new KyVerticalLayoutLegendElement("column");
  column->SetMargin(0, 0, 0, 0);
  column->AddLegendElement(Box("wide", 198, 5, 0));  // outer 200: the column's width
  auto* row = new KyHorizontalLayoutLegendElement("row");
  auto* a = Box("a", 5, 5, 0);
  auto* b = Box("b", 5, 5, 0);
  a->SetFullClientWidth(true);
  b->SetFullClientWidth(true);
  auto* fixed = Box("fixed", 48, 5, 0);  // outer 50
  row->AddLegendElement(a);
  row->AddLegendElement(fixed);
  row->AddLegendElement(b);
  column->AddLegendElement(row);
  std::int32_t w = 0, h = 0;
  column->Layout(0, 0, &w, &h);
  EXPECT_EQ(w, 200);
  column->Arrange();
  EXPECT_EQ(row->GetBox().width, 200);  // stretched across the column
  EXPECT_EQ(a->GetBox().left, 1);
  EXPECT_EQ(a->GetBox().width, 74);  // (198 - 50) / 2
  EXPECT_EQ(fixed->GetBox().left, 75);
  EXPECT_EQ(b->GetBox().left, 125);
  EXPECT_EQ(b->GetBox().width, 74);
  // Stretched vertically to the row's inner height (the tallest child).
  EXPECT_EQ(row->GetBox().height, 9);
  // Too little room: the stretching children get nothing, not negative widths.
  fixed->SetBoxWidth(500);
  row->Arrange();
  EXPECT_EQ(a->GetBox().width, 0);
  EXPECT_EQ(b->GetBox().left, 501);
  delete column;
}

TEST(KyLegendTest, EmptyContainersRefusalsAndEmptyLegends) {
  KyHorizontalLayoutLegendElement empty("e");
  std::int32_t w = -1, h = -1;
  empty.Layout(5, 5, &w, &h);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);

  auto* first = Box("same", 1, 1, 0);
  EXPECT_TRUE(empty.AddLegendElement(first));
  auto second = std::unique_ptr<KyLegendElement>(Box("same", 1, 1, 0));
  EXPECT_FALSE(empty.AddLegendElement(second.get()));
  EXPECT_EQ(empty.GetChildCount(), 1u);
  EXPECT_EQ(empty.FindChildByName("same"), first);
  EXPECT_EQ(empty.FindChildByName("SAME"), nullptr);

  LegendControl legends;
  legends.UpdateLegends(nullptr, 100, 100);  // nothing to do
  auto* legend = new KyLegend("l");
  ASSERT_TRUE(legends.AddLegend(legend));
  auto twin = std::make_unique<KyLegend>("l");
  EXPECT_FALSE(legends.AddLegend(twin.get()));
  EXPECT_EQ(legends.GetCount(), 1u);
  EXPECT_EQ(legends.FindLegend("l"), legend);
  // Without content a legend takes no part and draws nothing.
  legend->SetPositionType(KyLegend::kBottomRight);
  legends.UpdateLegends(nullptr, 100, 100);
  EXPECT_EQ(legend->GetCachedBitmap(), nullptr);
  EXPECT_EQ(legend->GetBox().top, 0);
  // A legend of no area keeps no bitmap.
  auto* none = new KyVerticalLayoutLegendElement("none");
  none->SetMargin(0, 0, 0, 0);
  legend->SetMargin(0, 0, 0, 0);
  legend->SetLegendElement(none);
  legends.UpdateLegends(nullptr, 100, 100);
  EXPECT_EQ(legend->GetCachedBitmap(), nullptr);
  legends.RemoveAllLegends();
  EXPECT_EQ(legends.FindLegend("l"), nullptr);
}

// After a resize only the places change; sizes and pictures stay.
TEST(KyLegendTest, PlaceLegendsMovesWithoutRendering) {
  LegendControl legends;
  KyLegend* legend = SizedLegend("l", KyLegend::kBottomRight, 40, 30);
  ASSERT_TRUE(legends.AddLegend(legend));
  legends.UpdateLegends(nullptr, 200, 100);
  Gdiplus::Bitmap* picture = legend->GetCachedBitmap();
  static_cast<KySolidColorFillBoxLegendElement*>(legend->GetLegendElement())->SetWidth(100);
  legends.PlaceLegends(300, 150);
  EXPECT_EQ(legend->GetCachedBitmap(), picture);
  EXPECT_EQ(legend->GetBox().width, 40);
  EXPECT_EQ(legend->GetBox().left, 300 - 10 - 40);
  EXPECT_EQ(legend->GetBox().top, 150 - 10 - 30);
}

// Chart keys draw only for a layer of their own chart type, and forget a
// layer that is removed.
TEST(KyLegendTest, ChartKeysFollowTheirLayer) {
  ChartLayer bubbles(MakeDefine<KyBubbleChartDefine>(0));
  ChartLayer pies(MakeDefine<KyPieChartDefine>(0));
  KySymbolCanvas canvas(120, 120);
  int box[4];
  auto* key = new KyPieChartLegendElement("pie");
  key->SetWidth(100);
  key->SetHeight(100);
  std::int32_t w = 0, h = 0;
  key->Layout(0, 0, &w, &h);
  key->SetChartLayer(bubbles.get());
  key->Draw(&canvas.S());
  canvas.InkBox(RGB(255, 255, 255), box);
  EXPECT_EQ(box[0], -1);  // a bubble layer: nothing
  key->SetChartLayer(pies.get());
  key->Draw(&canvas.S());
  canvas.InkBox(RGB(255, 255, 255), box);
  EXPECT_NE(box[0], -1);

  LegendControl legends;
  auto* legend = new KyLegend("l");
  auto* column = new KyVerticalLayoutLegendElement("c");
  column->AddLegendElement(key);
  auto* bubbleKey = new KyBubbleChartLegendElement("bubbles");
  bubbleKey->SetChartLayer(bubbles.get());
  column->AddLegendElement(bubbleKey);
  legend->SetLegendElement(column);
  ASSERT_TRUE(legends.AddLegend(legend));
  legends.LayerRemoved(pies.get());
  EXPECT_EQ(key->GetChartLayer(), nullptr);
  EXPECT_EQ(bubbleKey->GetChartLayer(), bubbles.get());
  legends.LayerRemoved(bubbles.get());
  EXPECT_EQ(bubbleKey->GetChartLayer(), nullptr);
  legends.UpdateLegends(nullptr, 200, 200);  // draws no key, reads no layer
  EXPECT_NE(legend->GetCachedBitmap(), nullptr);
}

// The text keeps at most 79 UTF-16 units.
TEST(KyLegendTest, LongTextIsCut) {
  KyTextLegendElement text("t");
  text.SetText(std::string(200, 'x'));
  EXPECT_EQ(std::u16string(text.GetWideText()).size(), 79u);
  EXPECT_EQ(text.GetText().size(), 200u);
  text.SetText("");
  EXPECT_EQ(text.GetWideText()[0], 0);
}

}  // namespace
}  // namespace kytest
