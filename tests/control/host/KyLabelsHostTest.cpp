// Label automation through the registered control: labels added, found,
// walked and removed (also with their layer), the style objects' conversions,
// each effect and a scale range changing the saved picture, a label removed
// while a redraw runs, and objects that outlive their label or were made by a
// client.
#include <cstdlib>
#include <utility>
#include <vector>

#include "tests/control/host/KyMapHostFixture.h"

namespace kyhost {
namespace {

using KyLabelsHostTest = KyMapHostTest;

// Closed rings, 10 by 10 units each; the second lies 20 units to the right, so the two layers made
// from them do not overlap.
const Ring kSquare = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};
const Ring kRight = {{20, 0}, {20, 10}, {30, 10}, {30, 0}, {20, 0}};

// Returns a value, so it can only use EXPECT; a failed call is reported and the walk or comparison
// using it goes on.
std::u16string Expression(ILabel* label) {
  KyTestBstr text;
  EXPECT_EQ(label->get_ExpressionString(text.Out()), S_OK);
  return text.Text();
}

// Pixels whose colour is close to rgb (0xRRGGBB).
int Near(const KyRgbaImage& image, unsigned rgb) {
  int n = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const unsigned p = PixelAt(image, x, y);
      int d = 0;
      // Adds up the differences of the three channels. Against 0xFF0000, the pixel 0xF01010
      // differs by 15 + 16 + 16 = 47 and counts, while 0xE61414 differs by 65 and does not. The
      // casts to int come before the subtraction because unsigned values would wrap below zero.
      for (int shift : {0, 8, 16}) d += std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((rgb >> shift) & 0xFF));
      n += d < 60;
    }
  return n;
}

// Pixels where the channel (16 red, 8 green, 0 blue of 0xRRGGBB) stands out
// over both others: text and effects blended over the layer's fill.
int Dominant(const KyRgbaImage& image, int shift) {
  int n = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const unsigned p = PixelAt(image, x, y);
      const int c = static_cast<int>((p >> shift) & 0xFF);
      // The channel has to lead each of the others by at least 60. For green, 0x50A050 counts,
      // since 160 is not below 80 + 60; 0x80A080 does not, since 160 is below 128 + 60.
      bool stands = true;
      for (int other : {0, 8, 16})
        if (other != shift && c < static_cast<int>((p >> other) & 0xFF) + 60) stands = false;
      n += stands;
    }
  return n;
}

// A COLORREF keeps red in its lowest byte, the reverse of the 0xRRGGBB that Near takes. Red is
// thus 0x0000FF when set on a font and 0xFF0000 when counted in a picture.
constexpr OLE_COLOR kRedColorRef = 0x0000FF;   // COLORREF of pure red
constexpr OLE_COLOR kBlueColorRef = 0xFF0000;  // COLORREF of pure blue

}  // namespace

TEST_F(KyLabelsHostTest, AddsFindsWalksAndRemovesLabels) {
  Host();
  ASSERT_TRUE(AddLayer("a", WritePolygons(strTemp_ + "/a", {kSquare})));
  ASSERT_TRUE(AddLayer("b", WritePolygons(strTemp_ + "/b", {kRight})));
  CComPtr<ILabels> labels;
  ASSERT_EQ(map_->get_Labels(&labels), S_OK);
  ASSERT_TRUE(labels);

  // One layer may carry several labels as long as their expressions differ. The refused rows try
  // an unknown layer, another field name and a layer name in the wrong case, and each still
  // returns S_OK.
  struct {
    const char* layer;
    const char* expression;
    VARIANT_BOOL added;
  } adds[] = {{"a", "{NAME}", VARIANT_TRUE},      {"b", "{NAME}", VARIANT_TRUE}, {"a", "[{NAME}]", VARIANT_TRUE},
              {"missing", "{NAME}", VARIANT_FALSE}, {"a", "{X}", VARIANT_FALSE},  {"A", "{NAME}", VARIANT_FALSE}};
  for (const auto& add : adds) {
    VARIANT_BOOL added = VARIANT_FALSE;
    ASSERT_EQ(labels->AddLabel(Text(add.layer).Get(), Text(add.expression).Get(), &added), S_OK);
    EXPECT_EQ(added, add.added) << add.layer << " " << add.expression;
  }

  CComPtr<ILabel> found, missing;
  ASSERT_EQ(labels->GetLabel(Text("a").Get(), Text("{NAME}").Get(), &found), S_OK);
  ASSERT_TRUE(found);
  EXPECT_EQ(Expression(found), u"{NAME}");
  // Only the case differs from the stored expression, and the lookup succeeds with a null label.
  ASSERT_EQ(labels->GetLabel(Text("a").Get(), Text("{name}").Get(), &missing), S_OK);
  EXPECT_FALSE(missing) << "expressions compare exactly";

  // Collects the expressions of one layer's labels until NextIterator succeeds with a null label,
  // then asks once more past the end. A layer name that is no longer there still has to give an
  // iterator, with nothing to walk.
  auto walk = [&](const char* layer) {
    CComPtr<ILabelIterator> it;
    EXPECT_EQ(labels->ResetIterator(Text(layer).Get(), &it), S_OK);
    std::vector<std::u16string> out;
    for (;;) {
      CComPtr<ILabel> next;
      EXPECT_EQ(labels->NextIterator(it, &next), S_OK);
      if (!next) break;
      out.push_back(Expression(next));
    }
    CComPtr<ILabel> after;
    EXPECT_EQ(labels->NextIterator(it, &after), S_OK);
    EXPECT_FALSE(after) << "the end stays the end";
    return out;
  };
  // The labels come in the order they were added, and the label on "b" added between them does not
  // appear.
  EXPECT_EQ(walk("a"), (std::vector<std::u16string>{u"{NAME}", u"[{NAME}]"}));
  EXPECT_EQ(walk("b"), (std::vector<std::u16string>{u"{NAME}"}));

  // Removed: the kept objects answer CO_E_OBJNOTCONNECTED and a second
  // removal, a null or a foreign object do nothing.
  CComPtr<ILabelFont> font;
  // Fetched while the label still exists, so that a style object outliving its label can be tried
  // below.
  ASSERT_EQ(found->get_Font(&font), S_OK);
  ASSERT_EQ(labels->RemoveLabel(found), S_OK);
  EXPECT_EQ(walk("a"), (std::vector<std::u16string>{u"[{NAME}]"}));
  KyTestBstr gone;
  EXPECT_EQ(found->get_ExpressionString(gone.Out()), CO_E_OBJNOTCONNECTED);
  LONG size = -1;
  EXPECT_EQ(font->get_Size(&size), CO_E_OBJNOTCONNECTED);
  // The size went in as -1, so 0 shows that the failing call still resets its result.
  EXPECT_EQ(size, 0);
  EXPECT_EQ(labels->RemoveLabel(found), S_OK);
  EXPECT_EQ(labels->RemoveLabel(nullptr), S_OK);
  CComPtr<ILabel> made;
  ASSERT_EQ(made.CoCreateInstance(u"KyMap.Label"), S_OK);
  EXPECT_EQ(labels->RemoveLabel(made), S_OK);
  // The label left on "a" is "[{NAME}]"; the three removals above must not have taken it.
  EXPECT_EQ(walk("a").size(), 1u);

  // Removing a layer removes its labels.
  ASSERT_EQ(GetLayers()->RemoveLayer(Text("a").Get()), S_OK);
  EXPECT_TRUE(walk("a").empty());
  EXPECT_EQ(walk("b").size(), 1u);
}

TEST_F(KyLabelsHostTest, StyleObjectsStoreWhatTheyAreGiven) {
  Host();
  ASSERT_TRUE(AddLayer("a", WritePolygons(strTemp_ + "/a", {kSquare})));
  CComPtr<ILabels> labels;
  ASSERT_EQ(map_->get_Labels(&labels), S_OK);
  VARIANT_BOOL added = VARIANT_FALSE;
  ASSERT_EQ(labels->AddLabel(Text("a").Get(), Text("{NAME}").Get(), &added), S_OK);
  CComPtr<ILabel> label;
  ASSERT_EQ(labels->GetLabel(Text("a").Get(), Text("{NAME}").Get(), &label), S_OK);
  // GetLabel can succeed with a null pointer, so the HRESULT alone would not protect the calls
  // below.
  ASSERT_TRUE(label);

  CComPtr<ILabelTextEffect> effect;
  ASSERT_EQ(label->get_Effect(&effect), S_OK);
  VARIANT_BOOL on = VARIANT_TRUE;
  ASSERT_EQ(effect->get_Enable(&on), S_OK);
  EXPECT_EQ(on, VARIANT_FALSE) << "a new label draws plain text";
  ASSERT_EQ(effect->put_Enable(VARIANT_TRUE), S_OK);
  ASSERT_EQ(effect->get_Enable(&on), S_OK);
  EXPECT_EQ(on, VARIANT_TRUE);
  ASSERT_EQ(effect->put_Enable(1), S_OK);  // only -1 is true
  ASSERT_EQ(effect->get_Enable(&on), S_OK);
  EXPECT_EQ(on, VARIANT_FALSE);

  CComPtr<ILabelFont> font;
  ASSERT_EQ(label->get_Font(&font), S_OK);
  // Set to true first, so the false read below is the effect of storing 1 and not just the
  // default.
  ASSERT_EQ(font->put_Bold(VARIANT_TRUE), S_OK);
  ASSERT_EQ(font->put_Bold(1), S_OK);
  ASSERT_EQ(font->get_Bold(&on), S_OK);
  EXPECT_EQ(on, VARIANT_FALSE);
  ASSERT_EQ(font->put_Name(Text("DejaVu Sans").Get()), S_OK);
  KyTestBstr face;
  ASSERT_EQ(font->get_Name(face.Out()), S_OK);
  EXPECT_EQ(face.Text(), u"DejaVu Sans");
  BYTE alpha = 0;
  // The variable starts at 0, so 255 is the value a new label's font really reports.
  ASSERT_EQ(font->get_Alpha(&alpha), S_OK);
  EXPECT_EQ(alpha, 255);

  CComPtr<ILabelTextBox> box;
  ASSERT_EQ(label->get_TextBox(&box), S_OK);
  OLE_COLOR colour = 0;
  ASSERT_EQ(box->put_FillColor(0x80000005), S_OK);  // the window colour, a system colour
  ASSERT_EQ(box->get_FillColor(&colour), S_OK);
  // Only the top byte is checked, because the colour that a system colour stands for depends on
  // the system. A stored 0x80000005 would fail here.
  EXPECT_EQ(colour & 0xFF000000u, 0u) << "stored as the RGB value it stands for";
  LONG margin = 0;
  ASSERT_EQ(box->get_MarginX(&margin), S_OK);
  // This margin, like the word spacing of 100 and the smart label flag below, is read before
  // anything sets it, so these checks pin down the defaults.
  EXPECT_EQ(margin, 4);

  CComPtr<ILabelTextRotate> rotate;
  ASSERT_EQ(label->get_Rotate(&rotate), S_OK);
  LONG word = 0;
  ASSERT_EQ(rotate->get_SpaceBetweenWord(&word), S_OK);
  EXPECT_EQ(word, 100);
  CComPtr<ILabelTextOffset> offset;
  ASSERT_EQ(label->get_Offset(&offset), S_OK);
  // A negative value shows that the offset keeps its sign.
  ASSERT_EQ(offset->put_YPixelUnit(-7), S_OK);
  LONG y = 0;
  ASSERT_EQ(offset->get_YPixelUnit(&y), S_OK);
  EXPECT_EQ(y, -7);
  ASSERT_EQ(label->get_SmartLabel(&on), S_OK);
  EXPECT_EQ(on, VARIANT_TRUE);

  // A label's scale switch answers about the current map scale.
  CComPtr<IVisibility> v;
  ASSERT_EQ(label->get_Visibility(&v), S_OK);
  ASSERT_EQ(v->put_UseMapScale(VARIANT_TRUE), S_OK);
  ASSERT_EQ(v->put_MinMapScale(1000), S_OK);
  ASSERT_EQ(v->put_MaxMapScale(5000), S_OK);
  // The lower limit belongs to the range and the upper one does not: 1000 is visible, 5000 no
  // longer is. No redraw is needed between setting the scale and asking.
  for (const auto& [scale, visible] : {std::pair{1000.0, VARIANT_TRUE}, std::pair{5000.0, VARIANT_FALSE}}) {
    ASSERT_EQ(map_->put_MapScale(scale), S_OK);
    ASSERT_EQ(v->get_Visible(&on), S_OK);
    EXPECT_EQ(on, visible) << scale;
  }

  // Objects a client made have no label behind them.
  CComPtr<ILabelFont> madeFont;
  ASSERT_EQ(madeFont.CoCreateInstance(u"KyMap.LabelFont"), S_OK);
  EXPECT_EQ(madeFont->put_Size(20), CO_E_OBJNOTCONNECTED);
  CComPtr<ILabels> madeLabels;
  ASSERT_EQ(madeLabels.CoCreateInstance(u"KyMap.Labels"), S_OK);
  // Starts true, so the false below shows that the failing call resets it.
  added = VARIANT_TRUE;
  EXPECT_EQ(madeLabels->AddLabel(Text("a").Get(), Text("{NAME}").Get(), &added), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(added, VARIANT_FALSE);
}

TEST_F(KyLabelsHostTest, EffectsAndScaleRangesChangeThePicture) {
  Host();
  ASSERT_TRUE(AddLayer("a", WritePolygons(strTemp_ + "/a", {kSquare})));
  CComPtr<ILabels> labels;
  ASSERT_EQ(map_->get_Labels(&labels), S_OK);
  VARIANT_BOOL added = VARIANT_FALSE;
  ASSERT_EQ(labels->AddLabel(Text("a").Get(), Text("Label {NAME}").Get(), &added), S_OK);
  ASSERT_EQ(added, VARIANT_TRUE);
  CComPtr<ILabel> label;
  ASSERT_EQ(labels->GetLabel(Text("a").Get(), Text("Label {NAME}").Get(), &label), S_OK);
  CComPtr<ILabelFont> font;
  ASSERT_EQ(label->get_Font(&font), S_OK);
  ASSERT_EQ(font->put_Color(kRedColorRef), S_OK);
  ASSERT_EQ(font->put_Size(24), S_OK);

  ASSERT_TRUE(UpdateAndWait());
  // Counted before any effect is on, so the red here comes from the text itself.
  const int plainRed = Near(Save(strTemp_ + "/plain.png"), 0xFF0000);
  EXPECT_GT(plainRed, 40) << "the red label text";

  // Each effect leaves its own colour in the picture.
  CComPtr<ILabelTextEffect> effect;
  ASSERT_EQ(label->get_Effect(&effect), S_OK);
  ASSERT_EQ(effect->put_Enable(VARIANT_TRUE), S_OK);
  // Leaves the glow as the effect to be seen; the master switch above has to be on as well, since
  // a new label has it off.
  ASSERT_EQ(effect->put_OutlineEnable(VARIANT_FALSE), S_OK);
  ASSERT_EQ(effect->put_GlowEnable(VARIANT_TRUE), S_OK);
  ASSERT_EQ(effect->put_GlowColor(0x00FF00), S_OK);  // green
  ASSERT_TRUE(UpdateAndWait());
  const KyRgbaImage glow = Save(strTemp_ + "/glow.png");
  // A glow blends with the fill beneath, so few pixels may come near pure green, and Dominant is
  // used instead. The fill 0xF2E8A8 adds nothing to the count, as its green of 232 is below its
  // red of 242.
  EXPECT_GT(Dominant(glow, 8), 40) << "the green glow";
  // Switched off again so that the next picture shows the box without the glow.
  ASSERT_EQ(effect->put_GlowEnable(VARIANT_FALSE), S_OK);
  ASSERT_EQ(effect->put_Enable(VARIANT_FALSE), S_OK);

  CComPtr<ILabelTextBox> box;
  ASSERT_EQ(label->get_TextBox(&box), S_OK);
  ASSERT_EQ(box->put_Enable(VARIANT_TRUE), S_OK);
  ASSERT_EQ(box->put_FillColor(kBlueColorRef), S_OK);
  ASSERT_TRUE(UpdateAndWait());
  EXPECT_GT(Near(Save(strTemp_ + "/box.png"), 0x0000FF), 200) << "the blue box";
  ASSERT_EQ(box->put_Enable(VARIANT_FALSE), S_OK);

  // A scale range the map is not at hides the label; the layer still draws.
  CComPtr<IVisibility> v;
  ASSERT_EQ(label->get_Visibility(&v), S_OK);
  DOUBLE scale = 0;
  // The limits are built from the scale the map has now. For a scale s the range runs from 2s to
  // 4s, which leaves s out.
  ASSERT_EQ(map_->get_MapScale(&scale), S_OK);
  ASSERT_EQ(v->put_UseMapScale(VARIANT_TRUE), S_OK);
  ASSERT_EQ(v->put_MinMapScale(scale * 2), S_OK);
  ASSERT_EQ(v->put_MaxMapScale(scale * 4), S_OK);
  ASSERT_TRUE(UpdateAndWait());
  const KyRgbaImage hidden = Save(strTemp_ + "/hidden.png");
  // Exactly none can be demanded, since the fill is 413 away from pure red by the sum Near uses,
  // far beyond its limit of 60.
  EXPECT_EQ(Near(hidden, 0xFF0000), 0);
  EXPECT_GT(Near(hidden, 0xF2E8A8), 1000) << "the layer's fill";
  // Only the lower limit moves. The range is now s / 2 to 4s and takes in the current scale, so
  // the text must return.
  ASSERT_EQ(v->put_MinMapScale(scale / 2), S_OK);
  ASSERT_TRUE(UpdateAndWait());
  EXPECT_GT(Near(Save(strTemp_ + "/shown.png"), 0xFF0000), 40);

  ASSERT_EQ(labels->RemoveLabel(label), S_OK);
  ASSERT_TRUE(UpdateAndWait());
  // The wrapper is still held here, yet the label must be gone from the picture.
  EXPECT_EQ(Near(Save(strTemp_ + "/removed.png"), 0xFF0000), 0);
}

// The label pass walks the label list on the rendering thread; removing and
// adding labels meanwhile waits for the renderer to stop, never frees what
// the pass holds.
TEST_F(KyLabelsHostTest, LabelsChangedWhileARedrawRuns) {
  Host();
  Ring many;
  // A grid of 20 by 20 points one unit apart: i = 0 gives (0, 0), i = 25 gives (5, 1) and i = 399
  // gives (19, 19). The integer division picks the row.
  for (int i = 0; i < 400; ++i) many.push_back({(i % 20) * 1.0, (i / 20) * 1.0});
  ASSERT_TRUE(AddLayer("p", WritePoints(strTemp_ + "/p", many)));
  CComPtr<ILabels> labels;
  ASSERT_EQ(map_->get_Labels(&labels), S_OK);
  for (int round = 0; round < 20; ++round) {
    VARIANT_BOOL added = VARIANT_FALSE;
    ASSERT_EQ(labels->AddLabel(Text("p").Get(), Text("{NAME}").Get(), &added), S_OK);
    CComPtr<ILabel> label;
    ASSERT_EQ(labels->GetLabel(Text("p").Get(), Text("{NAME}").Get(), &label), S_OK);
    // Starts a redraw without waiting for it, unlike UpdateAndWait, so the removal below can meet
    // a renderer still at work.
    ASSERT_EQ(map_->Update(), S_OK);
    // The argument runs through 0 to 4, so the removal comes at different moments of the redraw
    // from round to round.
    Pump(round % 5);
    ASSERT_EQ(labels->RemoveLabel(label), S_OK);
  }
  // After 20 rounds of interrupted redraws, one has to run to its end; a renderer left stopped or
  // stuck would show here.
  ASSERT_TRUE(UpdateAndWait());
}

}  // namespace kyhost
