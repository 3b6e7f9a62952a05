// Reference images of legends: every element kind, one legend at each of the
// nine places of a window, and a legend whose content changed after its
// first update.
#include <gtest/gtest.h>

#include "tests/engine/charts/KyChartFixture.h"
#include "tests/engine/legends/KyLegendFixture.h"
#include "tests/engine/symbols/KySymbolCanvas.h"
#include "tests/support/KyVisualTest.h"

namespace kytest {
namespace {

constexpr COLORREF kMap = RGB(215, 225, 205);

// The child names "key" and "caption" repeat in every row, which works because names must differ
// only within one container. The second test finds the children by these names and casts them to
// the types made here, so names and types have to change together.
KyHorizontalLayoutLegendElement* KeyRow(const std::string& name, COLORREF colour, const std::string& caption) {
  auto* row = new KyHorizontalLayoutLegendElement(name);
  row->AddLegendElement(Box("key", 16, 10, colour));
  row->AddLegendElement(Text("caption", caption));
  return row;
}

// Takes over the content and hands the legend to the manager. Nothing is measured yet: sizes and
// places come from UpdateLegends. Legend names must differ within one manager, or the add is
// refused and the check here fails.
KyLegend* Place(LegendControl& legends, const std::string& name, int position, KyLegendElement* content) {
  auto* legend = new KyLegend(name);
  legend->SetPositionType(position);
  legend->SetLegendElement(content);
  EXPECT_TRUE(legends.AddLegend(legend));
  return legend;
}

TEST(KyLegendVisualTest, EveryKindAtEveryPosition) {
  KySymbolCanvas canvas(520, 480, kMap);
  LegendControl legends;
  ChartLayer pies(MakeDefine<KyPieChartDefine>(0));
  ChartLayer pies3d(MakeDefine<KyPieChartDefine>(2));
  ChartLayer bubbles(MakeDefine<KyBubbleChartDefine>(0));
  // The key draws from the chart layer's own settings, so the size range is set before the update
  // renders it.
  bubbles->GetChartDefine()->SetChartSize(10, 40, 10, 40);

  Place(legends, "text", KyLegend::kTopLeft, Text("title", "Land use"));

  // Margins add up from the inside: each 14 pixel box is 16 with its own, three make 48, the row
  // makes it 50 and the legend 52. Centred in the 520 pixel window, the legend starts at (520 -
  // 52) / 2 = 234.
  auto* boxes = new KyHorizontalLayoutLegendElement("boxes");
  boxes->AddLegendElement(Box("red", 14, 14, RGB(220, 60, 50)));
  boxes->AddLegendElement(Box("green", 14, 14, RGB(60, 170, 80)));
  boxes->AddLegendElement(Box("blue", 14, 14, RGB(50, 90, 220)));
  Place(legends, "boxes", KyLegend::kTopMiddle, boxes);

  auto* titled = new KyVerticalLayoutLegendElement("titled");
  titled->AddLegendElement(Text("title", "Roads"));
  auto* bar = new KyHorizontalBarLegendElement("bar");
  bar->SetLineWidth(2);
  titled->AddLegendElement(bar);
  titled->AddLegendElement(Text("note", "Paved and unpaved"));
  Place(legends, "hbar", KyLegend::kTopRight, titled);

  auto* split = new KyHorizontalLayoutLegendElement("split");
  split->AddLegendElement(Text("left", "North"));
  split->AddLegendElement(new KyVerticalBarLegendElement("bar"));
  split->AddLegendElement(Text("right", "South"));
  Place(legends, "vbar", KyLegend::kCenterLeft, split);

  auto* pie = new KyPieChartLegendElement("pie");
  pie->SetWidth(170);
  pie->SetHeight(125);
  // A chart key draws only for a layer of its own chart type, so without a matching layer this
  // legend would come out blank.
  pie->SetChartLayer(pies.get());
  Place(legends, "pie", KyLegend::kCenterMiddle, pie);

  auto* bubble = new KyBubbleChartLegendElement("bubble");
  bubble->SetWidth(80);
  bubble->SetHeight(70);
  bubble->SetChartLayer(bubbles.get());
  Place(legends, "bubble", KyLegend::kCenterRight, bubble);

  auto* rows = new KyVerticalLayoutLegendElement("rows");
  rows->AddLegendElement(KeyRow("a", RGB(240, 200, 60), "Fields"));
  rows->AddLegendElement(KeyRow("b", RGB(90, 150, 70), "Forest"));
  rows->AddLegendElement(KeyRow("c", RGB(120, 170, 230), "Water"));
  Place(legends, "rows", KyLegend::kBottomLeft, rows);

  auto* pie3d = new KyPieChartLegendElement("pie3d");
  pie3d->SetWidth(170);
  pie3d->SetHeight(135);
  pie3d->SetChartLayer(pies3d.get());
  Place(legends, "pie3d", KyLegend::kBottomMiddle, pie3d);

  auto* nested = new KyVerticalLayoutLegendElement("nested");
  nested->AddLegendElement(Text("title", "Zones"));
  nested->AddLegendElement(new KyHorizontalBarLegendElement("bar"));
  // Rows inside a row inside a column: sizes have to pass up through each level before the legend
  // can be placed from its right and bottom edges.
  auto* pair = new KyHorizontalLayoutLegendElement("pair");
  pair->AddLegendElement(KeyRow("x", RGB(200, 80, 160), "Core"));
  pair->AddLegendElement(KeyRow("y", RGB(250, 150, 60), "Edge"));
  nested->AddLegendElement(pair);
  Place(legends, "nested", KyLegend::kBottomRight, nested);

  // The update measures text on this surface, lays out, places and renders each legend into its
  // own bitmap; only then does drawing have something to present.
  legends.UpdateLegends(&canvas.S(), canvas.Width(), canvas.Height());
  legends.DrawLegends(&canvas.S());
  EXPECT_TRUE(KyMatchesReference("legend-every-kind", canvas.View(), 0));
}

// Content changed after the first update: the second update sizes the legend
// to the new text and box, nothing is clipped to the first sizes.
TEST(KyLegendVisualTest, ContentChangedAfterTheFirstUpdate) {
  KySymbolCanvas canvas(260, 90, kMap);
  LegendControl legends;
  auto* rows = new KyVerticalLayoutLegendElement("rows");
  auto* row = KeyRow("a", RGB(220, 60, 50), "Old");
  rows->AddLegendElement(row);
  Place(legends, "changing", KyLegend::kTopLeft, rows);
  // This first pass is needed so that there are old sizes and an old picture which the second
  // could wrongly keep.
  legends.UpdateLegends(&canvas.S(), canvas.Width(), canvas.Height());
  static_cast<KyTextLegendElement*>(row->FindChildByName("caption"))->SetText("A caption grown longer");
  // The box grows from 10 to 30 pixels. With the margins of box, row, column and legend, two
  // pixels each, the legend must be at least 38 high.
  static_cast<KySolidColorFillBoxLegendElement*>(row->FindChildByName("key"))->SetHeight(30);
  // A legend keeps its rendered bitmap between updates, so without this pass the old caption and
  // box would be drawn.
  legends.UpdateLegends(&canvas.S(), canvas.Width(), canvas.Height());
  legends.DrawLegends(&canvas.S());
  EXPECT_TRUE(KyMatchesReference("legend-changed-content", canvas.View(), 0));
}

}  // namespace
}  // namespace kytest
