// The registration data of the type library for every one of its 72
// coclasses, built or not yet: each script run in memory writes exactly the
// keys the class registers with (ProgIDs, class key, the control's extras),
// the classes without ProgIDs only their class key, the described-only ones
// nothing; unregistering removes all of it again.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "control/KyMapLibServer.h"
#include "platform/registry/KyRegistrar.h"
#include "tests/com/host/KyClassKeys.h"

namespace {

// The kind picks the expectations in the test below. kPlain has ProgIDs but no Version key,
// kNoProgId has a Version key but no ProgIDs, kControl has both and its extra keys, and kDescribed
// has no script at all.
enum class KyKind { kPlain, kNoProgId, kDescribed, kControl };

// The name is written down separately from info, so the test can compare it with the name stored
// there. info is a reference and relies on the coclass constants living as long as the table.
struct KyCoclassCase {
  const char* pszName;
  const KyCoclassInfo& info;
  KyKind kind;
};

// Makes the text and the constant from one spelling, so the two cannot drift apart:
// KY_PLAIN(Extent) gives "Extent" and kCoclass_Extent.
#define KY_PLAIN(Name) \
  { #Name, kCoclass_##Name, KyKind::kPlain }
const KyCoclassCase kCoclasses[] = {
    {"Ky", kCoclass_Ky, KyKind::kControl},
    KY_PLAIN(AttributeRow),
    KY_PLAIN(AttributeTable),
    KY_PLAIN(BubbleChartDefine),
    KY_PLAIN(BubbleChartLegendElement),
    KY_PLAIN(ChartLayer),
    KY_PLAIN(ChartSeries),
    KY_PLAIN(CircleGraphicElement),
    KY_PLAIN(Constants),
    KY_PLAIN(Coordinate),
    KY_PLAIN(CoordinateList),
    KY_PLAIN(CoordinateListCollection),
    KY_PLAIN(Edit),
    KY_PLAIN(EllipseGraphicElement),
    KY_PLAIN(EsriShpFileHandler),
    KY_PLAIN(Extension),
    KY_PLAIN(Extensions),
    KY_PLAIN(Extent),
    KY_PLAIN(FieldSet),
    KY_PLAIN(FieldSetDefine),
    KY_PLAIN(FillSymbol),
    KY_PLAIN(GraphicLayer),
    KY_PLAIN(GridCellColorTable),
    KY_PLAIN(GridCells),
    KY_PLAIN(GridMapLayer),
    KY_PLAIN(HorizontalBarLegendElement),
    KY_PLAIN(HorizontalLayoutLegendElement),
    KY_PLAIN(ImageMapLayer),
    KY_PLAIN(Label),
    KY_PLAIN(LabelFont),
    KY_PLAIN(LabelIterator),
    KY_PLAIN(LabelTextBox),
    KY_PLAIN(LabelTextEffect),
    KY_PLAIN(LabelTextOffset),
    KY_PLAIN(LabelTextRotate),
    KY_PLAIN(Labels),
    KY_PLAIN(Layers),
    KY_PLAIN(Legend),
    KY_PLAIN(Legends),
    KY_PLAIN(LineSymbol),
    KY_PLAIN(MapTheme3D),
    KY_PLAIN(MapThemeEqual),
    KY_PLAIN(MapThemeNone),
    KY_PLAIN(MapThemeRange),
    KY_PLAIN(MapThemeSimilarity),
    KY_PLAIN(PieChartDefine),
    KY_PLAIN(PieChartLegendElement),
    KY_PLAIN(PointGraphicElement),
    KY_PLAIN(PointSymbol),
    KY_PLAIN(PolygonGraphicElement),
    KY_PLAIN(PolylineGraphicElement),
    KY_PLAIN(Projection),
    KY_PLAIN(RectangleGraphicElement),
    KY_PLAIN(ResourceIterator),
    KY_PLAIN(Resources),
    KY_PLAIN(ShapeMapLayer),
    KY_PLAIN(ShapeRow),
    KY_PLAIN(ShapeTable),
    KY_PLAIN(SolidColorFillBoxLegendElement),
    KY_PLAIN(SpatialOperator),
    KY_PLAIN(TextLegendElement),
    KY_PLAIN(Tool),
    KY_PLAIN(ValueList),
    KY_PLAIN(ValueListCollection),
    KY_PLAIN(VerticalBarLegendElement),
    KY_PLAIN(VerticalLayoutLegendElement),
    KY_PLAIN(Visiblility),
    KY_PLAIN(KyExtension),
    {"TileMapLayer", kCoclass_TileMapLayer, KyKind::kNoProgId},
    {"ShapeResource", kCoclass_ShapeResource, KyKind::kNoProgId},
    {"MapTheme", kCoclass_MapTheme, KyKind::kDescribed},
    {"GraphicElement", kCoclass_GraphicElement, KyKind::kDescribed},
};
#undef KY_PLAIN

// Only text that the scripts put in place of MODULE. The keys are written to memory, so no such
// file has to exist.
const char kModule[] = "/opt/ky/libBrellin-Ky.so";

}  // namespace

TEST(KyRegistrationScriptTest, EveryCoclassRegistersAsTheTypeLibrarySays) {
  EXPECT_EQ(std::size(kCoclasses), 72u);
  const std::string libid = KyGuidToString(LIBID_KyMapLib);
  const std::string appid = KyGuidToString(APPID_KyMapLib);
  for (const KyCoclassCase& c : kCoclasses) {
    SCOPED_TRACE(c.pszName);
    EXPECT_STREQ(c.info.pszName, c.pszName);
    // For these classes the absence of a script is the whole check; there is nothing to run.
    if (c.kind == KyKind::kDescribed) {
      EXPECT_EQ(c.info.pszScript, nullptr);
      continue;
    }
    ASSERT_NE(c.info.pszScript, nullptr);
    // The registrar and the root are new for every class, so keys or replacements of one class
    // cannot hide what another lacks.
    KyRegistrar registrar;
    registrar.AddReplacement("MODULE", kModule);
    registrar.AddReplacement("APPID", appid);
    // Set only for a class that has such a value. For the control it shows up again as the
    // MiscStatus\1 value checked below.
    if (c.info.pszOleMisc) registrar.AddReplacement("OLEMISC", c.info.pszOleMisc);
    KyRegistryKey root;
    ASSERT_TRUE(registrar.Apply(c.info.pszScript, true, root)) << registrar.GetLastError();

    // The control registers as KyMapControl.
    const std::string name = c.kind == KyKind::kControl ? "KyMapControl" : c.pszName;
    // Relative to Software\Classes, the form KyClassValue is given; the collected lines compared
    // further down carry the full path.
    const std::string key = "CLSID\\" + KyGuidToString(*c.info.pclsid);
    // KyCollectKeys gives one line for a key and another for each value, as path, name in brackets
    // and data. Empty brackets mark the default value, so Extent needs a line ending in "
    // []=Extent Class".
    std::vector<std::string> expected = {
        "\\Software",
        "\\Software\\Classes",
        "\\Software\\Classes\\CLSID",
        "\\Software\\Classes\\" + key,
        "\\Software\\Classes\\" + key + " []=" + name + " Class",
    };
    // Two ProgIDs per class. For Extent, KyMap.Extent holds the class id and a CurVer naming
    // KyMap.Extent.1, while KyMap.Extent.1 holds the class id alone. The class key points back to
    // both.
    if (c.kind != KyKind::kNoProgId) {
      const std::string prog = "\\Software\\Classes\\KyMap." + name;
      expected.insert(expected.end(),
                      {prog, prog + " []=" + name + " Class", prog + "\\CLSID",
                       prog + "\\CLSID []=" + KyGuidToString(*c.info.pclsid), prog + "\\CurVer",
                       prog + "\\CurVer []=KyMap." + name + ".1", prog + ".1", prog + ".1 []=" + name + " Class",
                       prog + ".1\\CLSID", prog + ".1\\CLSID []=" + KyGuidToString(*c.info.pclsid)});
      EXPECT_EQ(KyClassValue(root, key + "\\ProgID"), "KyMap." + name + ".1");
      EXPECT_EQ(KyClassValue(root, key + "\\VersionIndependentProgID"), "KyMap." + name);
    }
    // Only the presence of the key matters here, so the test is against "<no key>", the text
    // KyClassValue gives for a key that is not there.
    EXPECT_NE(KyClassValue(root, key + "\\Programmable"), "<no key>");
    EXPECT_EQ(KyClassValue(root, key + "\\InprocServer32"), kModule);
    EXPECT_EQ(KyClassValue(root, key + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(KyClassValue(root, key + "\\TypeLib"), libid);
    // Plain classes must not have the key at all, so a Version added to their scripts would fail
    // here.
    EXPECT_EQ(KyClassValue(root, key + "\\Version"), c.kind == KyKind::kPlain ? "<no key>" : "1.0");
    if (c.kind == KyKind::kControl) {
      EXPECT_EQ(KyClassValue(root, key, "AppID"), appid);
      EXPECT_NE(KyClassValue(root, key + "\\Control"), "<no key>");
      // The module path followed by a resource number, so this value also depends on the MODULE
      // replacement.
      EXPECT_EQ(KyClassValue(root, key + "\\ToolboxBitmap32"), std::string(kModule) + ", 102");
      EXPECT_EQ(KyClassValue(root, key + "\\MiscStatus"), "0");
      EXPECT_EQ(KyClassValue(root, key + "\\MiscStatus\\1"), "131473");
    }

    // Nothing else: the class root holds the class key and the ProgIDs only.
    std::vector<std::string> written;
    KyCollectKeys(root, "", written);
    std::vector<std::string> outside;
    for (const std::string& line : written) {
      // rfind with position 0 matches at the start only, which makes it a prefix test. Anything
      // below the class key passes here because its values were checked one by one above; a line
      // elsewhere must equal an expected one exactly.
      const bool known = line.rfind("\\Software\\Classes\\" + key, 0) == 0 ||
                         std::find(expected.begin(), expected.end(), line) != expected.end();
      if (!known) outside.push_back(line);
    }
    // Compared with an empty list rather than counted, so a failure prints the stray lines.
    EXPECT_EQ(outside, std::vector<std::string>());
    for (const std::string& line : expected)
      EXPECT_NE(std::find(written.begin(), written.end(), line), written.end()) << line;

    // Runs the same script the other way on the root it has just filled. The three containers that
    // remain are shared between classes, so removing one class must not take them along.
    ASSERT_TRUE(registrar.Apply(c.info.pszScript, false, root)) << registrar.GetLastError();
    // Emptied first, so that lines from before the removal are not compared again.
    written.clear();
    KyCollectKeys(root, "", written);
    EXPECT_EQ(written, (std::vector<std::string>{"\\Software", "\\Software\\Classes", "\\Software\\Classes\\CLSID"}));
  }
}
