// Symbol and theme automation through the registered control: the symbol
// objects' defaults and conversions, a shape layer styled and themed by
// automation and saved as a picture that shows each class in its colour,
// objects that outlive their layer or theme, and themes changed while a
// redraw runs.
#include <cstdlib>
#include <vector>

#include "tests/control/host/KyMapHostFixture.h"
#include "tests/support/KyImageFile.h"

namespace kyhost {

using KySymbolsHostTest = KyMapHostTest;

// Three 10x10 squares with gaps of 5 between them. Being equal in size, they should cover nearly
// the same number of pixels, which the themed test relies on.
const Ring kLeft = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};
const Ring kMiddle = {{15, 0}, {15, 10}, {25, 10}, {25, 0}, {15, 0}};
const Ring kRight = {{30, 0}, {30, 10}, {40, 10}, {40, 0}, {30, 0}};

// COLORREFs (0x00BBGGRR) and the picture's 0xRRGGBB of the same colours.
constexpr OLE_COLOR kRedRef = 0x0000DC, kBlueRef = 0xDC0000, kGreenRef = 0x00A000;
// Red and blue swap places between the two notations: kRedRef and kBlue are the same number,
// 0x0000DC. Mixing up the two sets therefore compiles and means another colour. Symbols take the
// Ref values, Count takes these.
constexpr unsigned kRed = 0xDC0000, kBlue = 0x0000DC, kGreen = 0x00A000;

// Counts exact matches only; a pixel blended with another colour is left out. That is why the
// tests compare with rough lower bounds and not with exact areas.
int Count(const KyRgbaImage& image, unsigned rgb) {
  int n = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) n += PixelAt(image, x, y) == rgb;
  return n;
}

// Makes a symbol that belongs to no layer. Only the colour is set; the rest keeps the defaults
// checked in the next test, opaque and not hollow.
CComPtr<IFillSymbol> Fill(OLE_COLOR colour) {
  CComPtr<IFillSymbol> fill;
  EXPECT_EQ(fill.CoCreateInstance(u"KyMap.FillSymbol"), S_OK);
  EXPECT_EQ(fill->put_Color(colour), S_OK);
  return fill;
}

// The variables start with values that differ from most of the expected defaults, such as alpha 0
// before 255, so a getter that writes nothing is noticed.
TEST_F(KySymbolsHostTest, NewSymbolObjectsAndTheirConversions) {
  CComPtr<IFillSymbol> fill;
  ASSERT_EQ(fill.CoCreateInstance(u"KyMap.FillSymbol"), S_OK);
  OLE_COLOR colour = 0;
  BYTE alpha = 0;
  VARIANT_BOOL flag = VARIANT_TRUE;
  ASSERT_EQ(fill->get_Color(&colour), S_OK);
  EXPECT_EQ(colour, 0xFFFFFFu);
  ASSERT_EQ(fill->get_Alpha(&alpha), S_OK);
  EXPECT_EQ(alpha, 255);
  ASSERT_EQ(fill->get_Hollow(&flag), S_OK);
  EXPECT_EQ(flag, VARIANT_FALSE);
  ASSERT_EQ(fill->put_Hollow(1), S_OK);  // only -1 is true
  ASSERT_EQ(fill->get_Hollow(&flag), S_OK);
  EXPECT_EQ(flag, VARIANT_FALSE);
  // The set top byte marks an index into the system's colours instead of an RGB value. Which
  // colour it gives depends on the system, so only the cleared top byte is checked.
  ASSERT_EQ(fill->put_Color(0x80000005), S_OK);  // a system colour
  ASSERT_EQ(fill->get_Color(&colour), S_OK);
  EXPECT_EQ(colour & 0xFF000000u, 0u) << "stored as the RGB value it stands for";

  CComPtr<ILineSymbol> line;
  ASSERT_EQ(line.CoCreateInstance(u"KyMap.LineSymbol"), S_OK);
  LONG width = 0;
  // 9 is only a filler that differs from the expected 0.
  KyLineStyleEnum style = static_cast<KyLineStyleEnum>(9);
  KyTestBstr dashes;
  ASSERT_EQ(line->get_Color(&colour), S_OK);
  EXPECT_EQ(colour, 0u);
  ASSERT_EQ(line->get_Width(&width), S_OK);
  EXPECT_EQ(width, 1);
  ASSERT_EQ(line->get_Style(&style), S_OK);
  EXPECT_EQ(static_cast<int>(style), 0);
  ASSERT_EQ(line->get_Alpha(&alpha), S_OK);
  EXPECT_EQ(alpha, 255);
  ASSERT_EQ(line->get_DashPattern(dashes.Out()), S_OK);
  EXPECT_EQ(dashes.Text(), u"");
  ASSERT_EQ(line->get_RoundingEnd(&flag), S_OK);
  EXPECT_EQ(flag, VARIANT_FALSE);

  CComPtr<IPointSymbol> point;
  ASSERT_EQ(point.CoCreateInstance(u"KyMap.PointSymbol"), S_OK);
  LONG size = 0;
  ASSERT_EQ(point->get_Size(&size), S_OK);
  EXPECT_EQ(size, 5);
  KyTestBstr image;
  ASSERT_EQ(point->get_ImageName(image.Out()), S_OK);
  EXPECT_EQ(image.Text(), u"") << "a circle has no image";
  VARIANT_BOOL set = VARIANT_TRUE;
  // Without a resources object there is nowhere to find the name. That is reported through the
  // flag, while the call itself returns S_OK.
  ASSERT_EQ(point->SetImage(Text("none").Get(), nullptr, &set), S_OK);
  EXPECT_EQ(set, VARIANT_FALSE);

  // Theme objects a client made have no theme behind them.
  CComPtr<IMapThemeEqual> orphan;
  // Creating the object succeeds; it is the use that fails. The out flag is still written, so it
  // reads false and not its preset true.
  ASSERT_EQ(orphan.CoCreateInstance(u"KyMap.MapThemeEqual"), S_OK);
  VARIANT_BOOL added = VARIANT_TRUE;
  EXPECT_EQ(orphan->AddValue(Text("x").Get(), nullptr, nullptr, nullptr, &added), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(added, VARIANT_FALSE);
}

// The steps build on each other: the layer's own red, an equal theme above it, one class removed,
// a range theme in place of the equal one, and at last the layer removed while its objects are
// still held. Moving a step changes what the later ones see.
TEST_F(KySymbolsHostTest, ALayerStyledAndThemedShowsEachClassInItsColour) {
  Host();
  ASSERT_TRUE(AddLayer("parcels", WritePolygons(strTemp_ + "/parcels", {kLeft, kMiddle, kRight})));
  CComPtr<IShapeMapLayer> layer;
  ASSERT_EQ(GetLayers()->GetLayerAsShapeMap(Text("parcels").Get(), &layer), S_OK);
  ASSERT_TRUE(layer);

  // The layer's own symbols, edited in place.
  CComPtr<IFillSymbol> own;
  // This object is tied to the layer: putting a colour changes the layer at once, with no call to
  // hand the symbol back. Symbols given to a theme class behave otherwise and are copied.
  ASSERT_EQ(layer->get_FillSymbol(&own), S_OK);
  ASSERT_EQ(own->put_Color(kRedRef), S_OK);
  CComPtr<ILineSymbol> outline;
  ASSERT_EQ(layer->get_LineSymbol(&outline), S_OK);
  // The outline gets the same red, so that its pixels count as well.
  ASSERT_EQ(outline->put_Color(kRedRef), S_OK);
  ASSERT_TRUE(UpdateAndWait());
  const int allRed = Count(Save(strTemp_ + "/red.png"), kRed);
  EXPECT_GT(allRed, 3000);

  // An equal theme on NAME: f0 blue, f1 green, f2 in the layer's red.
  CComPtr<IMapThemeEqual> equal;
  ASSERT_EQ(layer->SetEqualTheme(&equal), S_OK);
  ASSERT_TRUE(equal);
  // An unknown field name returns S_OK and is dropped, so a caller learns of it only by reading
  // the name back.
  ASSERT_EQ(equal->put_ValueFieldName(Text("MISSING").Get()), S_OK);
  KyTestBstr field;
  ASSERT_EQ(equal->get_ValueFieldName(field.Out()), S_OK);
  EXPECT_EQ(field.Text(), u"") << "not a field: ignored";
  ASSERT_EQ(equal->put_ValueFieldName(Text("NAME").Get()), S_OK);
  VARIANT_BOOL added = VARIANT_FALSE;
  CComPtr<IFillSymbol> blue = Fill(kBlueRef), green = Fill(kGreenRef);
  ASSERT_EQ(equal->AddValue(Text("f0").Get(), blue, nullptr, nullptr, &added), S_OK);
  EXPECT_EQ(added, VARIANT_TRUE);
  // The first class stays in force. Had the second call replaced it, f0 would be green and the
  // count of blue pixels below would be 0.
  ASSERT_EQ(equal->AddValue(Text("f0").Get(), green, nullptr, nullptr, &added), S_OK);
  EXPECT_EQ(added, VARIANT_FALSE) << "a value twice";
  ASSERT_EQ(equal->AddValue(Text("f1").Get(), green, nullptr, nullptr, &added), S_OK);
  EXPECT_EQ(added, VARIANT_TRUE);
  // Done after AddValue and before the redraw on purpose: if the class shared this object, f1
  // would be drawn red and no green would be found.
  ASSERT_EQ(green->put_Color(kRedRef), S_OK);  // the class keeps its copy
  ASSERT_TRUE(UpdateAndWait());
  const KyRgbaImage themed = Save(strTemp_ + "/themed.png");
  const int blues = Count(themed, kBlue), greens = Count(themed, kGreen), reds = Count(themed, kRed);
  EXPECT_GT(blues, 1000);
  EXPECT_GT(greens, 1000);
  EXPECT_GT(reds, 1000) << "f2 has no class: the layer's own symbols";
  // f0 and f1 are squares of equal size, so their counts may differ by a fifth at most: 300 for
  // 1500 blue pixels.
  EXPECT_NEAR(blues, greens, blues / 5);

  // The type is read in two ways, from the layer and through the theme's common interface, and
  // both must agree.
  KyShapeMapThemeTypeEnum type = KyShapeMapNoneTheme;
  ASSERT_EQ(layer->get_MapThemeType(&type), S_OK);
  CComPtr<IMapTheme> common;
  ASSERT_EQ(layer->get_MapTheme(&common), S_OK);
  LONG commonType = -1;
  ASSERT_EQ(common->get_ThemeType(&commonType), S_OK);
  EXPECT_EQ(commonType, static_cast<LONG>(type));
  EXPECT_EQ(commonType, 1);

  ASSERT_EQ(equal->RemoveValue(Text("f0").Get()), S_OK);
  // Removing a value that has no class is no error and changes nothing.
  ASSERT_EQ(equal->RemoveValue(Text("absent").Get()), S_OK);
  ASSERT_TRUE(UpdateAndWait());
  // With its class gone f0 falls back to the layer's red, so not one blue pixel may remain.
  EXPECT_EQ(Count(Save(strTemp_ + "/removed.png"), kBlue), 0);

  // A range theme refuses empty and overlapping ranges; NAME is text, so it
  // is no range field.
  CComPtr<IMapThemeRange> range;
  // Replaces the equal theme, which cuts off the object held in equal; that is checked further
  // down.
  ASSERT_EQ(layer->SetRangeTheme(&range), S_OK);
  ASSERT_EQ(range->put_ValueFieldName(Text("NAME").Get()), S_OK);
  KyTestBstr rangeField;
  ASSERT_EQ(range->get_ValueFieldName(rangeField.Out()), S_OK);
  EXPECT_EQ(rangeField.Text(), u"");
  // Tried in this order against the ranges already taken: 10..5 runs backwards, 0..10 is the first
  // one in, 5..20 cuts into it, and 10..20 only shares the bound 10 and is accepted.
  struct {
    double from, to;
    VARIANT_BOOL added;
  } ranges[] = {{10, 5, VARIANT_FALSE}, {0, 10, VARIANT_TRUE}, {5, 20, VARIANT_FALSE}, {10, 20, VARIANT_TRUE}};
  for (const auto& r : ranges) {
    ASSERT_EQ(range->AddRange(r.from, r.to, blue, nullptr, nullptr, &added), S_OK);
    EXPECT_EQ(added, r.added) << r.from << ".." << r.to;
  }

  // The equal theme object outlived its theme; the layer's symbol objects
  // outlive the layer.
  EXPECT_EQ(equal->AddValue(Text("f2").Get(), nullptr, nullptr, nullptr, &added), CO_E_OBJNOTCONNECTED);
  ASSERT_EQ(GetLayers()->RemoveLayer(Text("parcels").Get()), S_OK);
  OLE_COLOR colour = 1;
  EXPECT_EQ(own->get_Color(&colour), CO_E_OBJNOTCONNECTED);
  // The getter clears its result even when it fails, so the caller does not keep the preset 1.
  EXPECT_EQ(colour, 0u);
  // 30..40 meets none of the ranges added before, so only the lost layer can be the reason for the
  // refusal.
  EXPECT_EQ(range->AddRange(30, 40, nullptr, nullptr, nullptr, &added), CO_E_OBJNOTCONNECTED);
}

// Both themes are set on one layer in turn, so the second replaces the first, whose object is kept
// to see what it answers then.
TEST_F(KySymbolsHostTest, ThreeDAndSimilarityThemes) {
  Host();
  ASSERT_TRUE(AddLayer("parcels", WritePolygons(strTemp_ + "/parcels", {kLeft, kMiddle, kRight})));
  CComPtr<IShapeMapLayer> layer;
  ASSERT_EQ(GetLayers()->GetLayerAsShapeMap(Text("parcels").Get(), &layer), S_OK);

  CComPtr<IMapTheme3D> blocks;
  ASSERT_EQ(layer->Set3DTheme(&blocks), S_OK);
  DOUBLE weight = 0;
  ASSERT_EQ(blocks->get_HeightWeight(&weight), S_OK);
  EXPECT_EQ(weight, 1.0);
  ASSERT_EQ(blocks->put_HeightWeight(2.5), S_OK);
  ASSERT_EQ(blocks->get_HeightWeight(&weight), S_OK);
  EXPECT_EQ(weight, 2.5);
  ASSERT_EQ(blocks->put_HeightFieldName(Text("MISSING").Get()), S_OK);
  KyTestBstr field;
  ASSERT_EQ(blocks->get_HeightFieldName(field.Out()), S_OK);
  EXPECT_EQ(field.Text(), u"") << "not a field: ignored";
  CComPtr<IMapTheme> common;
  // The theme object itself also offers the common interface, so the type can be read without
  // going back to the layer. It is 4 here and was 1 for an equal theme.
  ASSERT_EQ(blocks->QueryInterface(IID_IMapTheme, reinterpret_cast<void**>(&common)), S_OK);
  LONG type = -1;
  ASSERT_EQ(common->get_ThemeType(&type), S_OK);
  EXPECT_EQ(type, 4);

  CComPtr<IMapThemeSimilarity> similar;
  ASSERT_EQ(layer->SetSimilarityTheme(&similar), S_OK);
  ASSERT_EQ(similar->put_ValueFieldName(Text("NAME").Get()), S_OK);
  VARIANT_BOOL added = VARIANT_FALSE;
  CComPtr<IFillSymbol> blue = Fill(kBlueRef);
  ASSERT_EQ(similar->AddStandard(Text("%f").Get(), blue, nullptr, nullptr, &added), S_OK);
  EXPECT_EQ(added, VARIANT_TRUE);
  ASSERT_EQ(similar->AddStandard(Text("%f").Get(), blue, nullptr, nullptr, &added), S_OK);
  EXPECT_EQ(added, VARIANT_FALSE) << "a standard twice";
  ASSERT_TRUE(UpdateAndWait());
  // All three squares fall under the one standard, so the bound is the same 3000 as for the whole
  // layer in red, against 1000 for a single class.
  EXPECT_GT(Count(Save(strTemp_ + "/similar.png"), kBlue), 3000) << "every NAME starts with f (the % stands on the other side)";
  ASSERT_EQ(similar->RemoveStandard(Text("%f").Get()), S_OK);
  EXPECT_EQ(blocks->put_HeightWeight(1.0), CO_E_OBJNOTCONNECTED) << "the 3D theme was replaced";
}

// Tries the refusals first and the valid image last, so the name read at the end can only come
// from the one call that succeeded.
TEST_F(KySymbolsHostTest, PointSymbolsTakeImageAndShapeResources) {
  Host();
  ASSERT_TRUE(AddLayer("wells", WritePoints(strTemp_ + "/wells", {{1, 1}, {5, 5}})));
  CComPtr<IShapeMapLayer> layer;
  ASSERT_EQ(GetLayers()->GetLayerAsShapeMap(Text("wells").Get(), &layer), S_OK);
  CComPtr<IPointSymbol> point;
  ASSERT_EQ(layer->get_PointSymbol(&point), S_OK);
  ASSERT_EQ(point->put_Size(9), S_OK);
  LONG size = 0;
  ASSERT_EQ(point->get_Size(&size), S_OK);
  EXPECT_EQ(size, 9);

  CComPtr<IResources> resources;
  ASSERT_EQ(map_->get_Resources(&resources), S_OK);
  const std::string png = strTemp_ + "/marker.png";
  KyRgbaImage marker;
  marker.width = marker.height = 4;
  // 4 x 4 pixels of 4 bytes each, all 0x80: a half-transparent grey.
  marker.bgra.assign(4 * 4 * 4, 0x80);
  ASSERT_TRUE(KyWritePng(png, marker));
  VARIANT_BOOL ok = VARIANT_FALSE;
  ASSERT_EQ(resources->AddImageResource(Text("marker").Get(), Text(png).Get(), &ok), S_OK);
  ASSERT_EQ(ok, VARIANT_TRUE);

  // The name exists but the kind is wrong. SetShape looks at the kind of the resource as well as
  // its name.
  ASSERT_EQ(point->SetShape(Text("marker").Get(), resources, &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_FALSE) << "an image resource is no shape";
  ASSERT_EQ(point->SetImage(Text("missing").Get(), resources, &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_FALSE);
  // A good name does not help without the resources object to look it up in.
  ASSERT_EQ(point->SetImage(Text("marker").Get(), nullptr, &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_FALSE);
  ASSERT_EQ(point->SetImage(Text("marker").Get(), resources, &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_TRUE);
  KyTestBstr name;
  ASSERT_EQ(point->get_ImageName(name.Out()), S_OK);
  EXPECT_EQ(name.Text(), u"marker");
  ASSERT_TRUE(UpdateAndWait());  // the layer draws with the image symbol now
}

// Swaps and edits the theme of a layer again and again without waiting for the redraws to end.
// What is tested is mainly that this neither crashes nor hangs; the picture at the end shows that
// the last state was drawn.
TEST_F(KySymbolsHostTest, ThemesChangedWhileARedrawRuns) {
  Host();
  std::vector<Ring> rings;
  for (int i = 0; i < 300; ++i) {
    // Rows of 20 squares, 1.5 wide at a step of 2, so none touch: number 37 is in column 17 of row
    // 1, at (34, 2).
    const double x = (i % 20) * 2.0, y = (i / 20) * 2.0;
    rings.push_back({{x, y}, {x, y + 1.5}, {x + 1.5, y + 1.5}, {x + 1.5, y}, {x, y}});
  }
  ASSERT_TRUE(AddLayer("many", WritePolygons(strTemp_ + "/many", rings)));
  CComPtr<IShapeMapLayer> layer;
  ASSERT_EQ(GetLayers()->GetLayerAsShapeMap(Text("many").Get(), &layer), S_OK);
  CComPtr<IFillSymbol> blue = Fill(kBlueRef);
  // The two pump arguments run through 0 to 3 and 0 to 2, so the theme changes come at varying
  // moments of a redraw. The theme object is released after each round, while the theme stays on
  // the layer until the next round replaces it.
  for (int round = 0; round < 15; ++round) {
    CComPtr<IMapThemeEqual> equal;
    ASSERT_EQ(layer->SetEqualTheme(&equal), S_OK);
    ASSERT_EQ(equal->put_ValueFieldName(Text("NAME").Get()), S_OK);
    VARIANT_BOOL added = VARIANT_FALSE;
    // Adds 43 classes, f0, f7 and so on up to f294.
    for (int i = 0; i < 300; i += 7) equal->AddValue(Text("f" + std::to_string(i)).Get(), blue, nullptr, nullptr, &added);
    ASSERT_EQ(map_->Update(), S_OK);
    Pump(round % 4);
    // Takes every second class away again, f0, f14 up to f294, while the redraw just asked for may
    // still be reading them. 22 go and 21 stay.
    for (int i = 0; i < 300; i += 14) ASSERT_EQ(equal->RemoveValue(Text("f" + std::to_string(i)).Get()), S_OK);
    ASSERT_EQ(map_->Update(), S_OK);
    Pump(round % 3);
  }
  // Only here is a redraw awaited. The 21 classes left by the last round, f7, f21 up to f287, must
  // show as blue squares.
  ASSERT_TRUE(UpdateAndWait());
  EXPECT_GT(Count(Save(strTemp_ + "/end.png"), kBlue), 100);
}

}  // namespace kyhost
