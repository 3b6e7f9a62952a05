// The road of one request through the registered control, as a host drives
// it: layers added through ILayers, their connection events, Update with its
// draw events, and the saved picture; the same members by name through
// IDispatch; the image formats of SaveMapToFile; and view members checked on
// the pictures they make.
#include <cmath>
#include <cstdio>
#include <string>

#include "tests/control/automation/KyByName.h"
#include "tests/control/host/KyMapHostFixture.h"

namespace kyhost {
namespace {

const std::string kCountries = KY_SOURCE_DIR "/data/naturalearth/naturalearth_lowres.shp";
const std::string kCities = KY_SOURCE_DIR "/data/naturalearth/naturalearth_cities.shp";

constexpr unsigned kWhite = 0xFFFFFF;

using KyMapRoadTest = KyMapHostTest;

// Pixels that are not the background.
int CountDrawn(const KyRgbaImage& image, unsigned background = kWhite) {
  int n = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) n += PixelAt(image, x, y) != background;
  return n;
}

std::u16string U(const std::string& s) { return std::u16string(s.begin(), s.end()); }

}  // namespace

TEST_F(KyMapRoadTest, OneRequestFromAddingToTheSavedPicture) {
  // Many points, so that opening them keeps the connection thread busy for a while.
  Ring dots;
  for (int i = 0; i < 100000; ++i) dots.push_back({-170 + (i % 340), -80 + (i / 340) % 160});
  const std::string busy = WritePoints(strTemp_ + "/dots", dots);
  Host();
  CComPtr<ILayers> layers = GetLayers();
  ASSERT_TRUE(layers);
  VARIANT_BOOL queued = VARIANT_FALSE;
  // Accepted at once: the sources open later, on the connection thread.
  ASSERT_EQ(layers->AddShapeMapLayer(Text("dots").Get(), Text(busy).Get(), &queued), S_OK);
  EXPECT_EQ(queued, VARIANT_TRUE);
  ASSERT_EQ(layers->AddShapeMapLayer(Text("countries").Get(), Text(kCountries).Get(), &queued), S_OK);
  EXPECT_EQ(queued, VARIANT_TRUE);
  // The same name again before the first has connected is queued too; the
  // layer list refuses it when its turn comes.
  ASSERT_EQ(layers->AddShapeMapLayer(Text("countries").Get(), Text(kCities).Get(), &queued), S_OK);
  EXPECT_EQ(queued, VARIANT_TRUE);
  ASSERT_EQ(layers->AddShapeMapLayer(Text("cities").Get(), Text(kCities).Get(), &queued), S_OK);
  // A source that does not exist is accepted, and never heard of again.
  ASSERT_EQ(layers->AddShapeMapLayer(Text("nowhere").Get(), Text(strTemp_ + "/missing.shp").Get(), &queued), S_OK);
  EXPECT_EQ(queued, VARIANT_TRUE);

  ASSERT_EQ(map_->WaitForAllConnections(), S_OK);
  Pump(100);
  EXPECT_EQ(pSink_->events, (std::vector<Event>{{Ev::OnLayerConnectionCompleted, u"dots"},
                                                {Ev::OnLayerConnectionCompleted, u"countries"},
                                                {Ev::OnLayerConnectionError, u"countries"},
                                                {Ev::OnLayerConnectionCompleted, u"cities"}}));
  LONG count = 0;
  ASSERT_EQ(layers->get_Count(&count), S_OK);
  EXPECT_EQ(count, 3);
  ASSERT_EQ(layers->RemoveLayer(Text("dots").Get()), S_OK);
  // A name now listed is refused at once, and nothing is queued.
  queued = VARIANT_TRUE;
  ASSERT_EQ(layers->AddShapeMapLayer(Text("cities").Get(), Text(kCities).Get(), &queued), S_OK);
  EXPECT_EQ(queued, VARIANT_FALSE);

  // The first layer set the view: its points all over the world, enlarged by 1/0.9.
  CComPtr<IExtent> extent;
  ASSERT_EQ(map_->get_MapExtent(&extent), S_OK);
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  extent->get_MinX(&minX);
  extent->get_MaxX(&maxX);
  extent->get_MinY(&minY);
  extent->get_MaxY(&maxY);
  EXPECT_LE(minX, -180.0);
  EXPECT_GE(maxX, 180.0);
  EXPECT_LE(minY, -80.0);
  EXPECT_GE(maxY, 79.0);

  pSink_->events.clear();
  ASSERT_TRUE(UpdateAndWait());
  EXPECT_EQ(pSink_->events, (std::vector<Event>{{Ev::OnBeforeMapDrawing, u""}, {Ev::OnMapDrawCompleted, u""}}));
  const KyRgbaImage picture = Save(strTemp_ + "/world.png");
  ASSERT_EQ(picture.width, kWidth);
  ASSERT_EQ(picture.height, kHeight);
  // Land is drawn, and the corners (open sea beyond the margin) are not.
  EXPECT_GT(CountDrawn(picture), kWidth * kHeight / 10);
  EXPECT_EQ(PixelAt(picture, 0, 0), kWhite);
  EXPECT_EQ(PixelAt(picture, kWidth - 1, kHeight - 1), kWhite);
  // Central Africa (20 E, 5 N) is land in the picture.
  CComPtr<ICoordinate> pixel;
  ASSERT_EQ(map_->MapCoordToScreen(20.0, 5.0, &pixel), S_OK);
  double px = 0, py = 0;
  pixel->get_X(&px);
  pixel->get_Y(&py);
  EXPECT_NE(PixelAt(picture, static_cast<int>(px), static_cast<int>(py)), kWhite);
}

TEST_F(KyMapRoadTest, TheSameMembersByName) {
  Host();
  KyByName control(map_);
  KyTestVariant layers;
  ASSERT_EQ(control.Get(u"layers", &layers), S_OK);  // names are not case-sensitive
  ASSERT_EQ(layers.vt, VT_DISPATCH);
  KyByName collection(layers.pdispVal);
  const KyTestBstr name(u"countries"), path(U(kCountries));
  KyTestVariant queued;
  ASSERT_EQ(collection.Method(u"AddShapeMapLayer", {KyByName::Text(name), KyByName::Text(path)}, &queued), S_OK);
  EXPECT_EQ(queued.vt, VT_BOOL);
  EXPECT_EQ(queued.boolVal, VARIANT_TRUE);
  ASSERT_EQ(control.Method(u"WaitForAllConnections", {}), S_OK);
  ASSERT_TRUE(PumpUntil([&] { return pSink_->Count(Ev::OnLayerConnectionCompleted) == 1; }));
  KyTestVariant count;
  ASSERT_EQ(collection.Get(u"Count", &count), S_OK);
  EXPECT_EQ(count.lVal, 1);

  KyTestVariant scale;
  ASSERT_EQ(control.Get(u"MapScale", &scale), S_OK);
  ASSERT_EQ(scale.vt, VT_R8);
  ASSERT_EQ(control.Method(u"ZoomInFix", {}), S_OK);
  KyTestVariant zoomed;
  ASSERT_EQ(control.Get(u"MapScale", &zoomed), S_OK);
  EXPECT_NEAR(zoomed.dblVal, scale.dblVal / 1.2, scale.dblVal * 1e-6);
  ASSERT_EQ(control.Put(u"MapScale", KyByName::Real(scale.dblVal)), S_OK);
  ASSERT_EQ(control.Get(u"MapScale", &zoomed), S_OK);
  EXPECT_NEAR(zoomed.dblVal, scale.dblVal, scale.dblVal * 1e-6);

  const int before = pSink_->Count(Ev::OnMapDrawCompleted);
  ASSERT_EQ(control.Method(u"Update", {}), S_OK);
  ASSERT_TRUE(PumpUntil([&] { return pSink_->Count(Ev::OnMapDrawCompleted) > before; }));
  const KyTestBstr file(U(strTemp_ + "/by-name.bmp"));
  KyTestVariant saved;
  ASSERT_EQ(control.Method(u"SaveMapToFile", {KyByName::Text(file)}, &saved), S_OK);
  EXPECT_EQ(saved.boolVal, VARIANT_TRUE);
  KyRgbaImage image;
  std::string format;
  ASSERT_TRUE(KyReadImage(strTemp_ + "/by-name.bmp", &image, &format));
  EXPECT_EQ(format, "BMP");
  EXPECT_GT(CountDrawn(image), 0);

  // A string coerced to the long the member takes, and the result as a variant.
  KyTestVariant list;
  const KyTestBstr x(u"200");
  ASSERT_EQ(control.Method(u"GetFIDFromMousePoint",
                           {KyByName::Text(name), KyByName::Text(x), KyByName::Long(150), KyByName::Long(0)}, &list),
            S_OK);
  EXPECT_EQ(list.vt, VT_DISPATCH);
}

TEST_F(KyMapRoadTest, SaveMapToFileWritesEachFormatAndDefaultsToJpeg) {
  Host();
  ASSERT_TRUE(AddLayer("countries", kCountries));
  ASSERT_TRUE(UpdateAndWait());
  struct Case {
    const char* name;
    const char* written;  // the file that appears
    const char* format;
  };
  const Case cases[] = {
      {"map.png", "map.png", "PNG"},
      {"map.bmp", "map.bmp", "BMP"},
      {"map.jpg", "map.jpg", "JPEG"},
      {"UPPER.PNG", "UPPER.PNG", "PNG"},
      {"no-extension", "no-extension.jpg", "JPEG"},
      {"map.gif", "map.gif.jpg", "JPEG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VARIANT_BOOL saved = VARIANT_FALSE;
    ASSERT_EQ(map_->SaveMapToFile(Text(strTemp_ + "/" + c.name).Get(), &saved), S_OK);
    EXPECT_EQ(saved, VARIANT_TRUE);
    KyRgbaImage image;
    std::string format;
    ASSERT_TRUE(KyReadImage(strTemp_ + "/" + c.written, &image, &format));
    EXPECT_EQ(format, c.format);
    EXPECT_EQ(image.width, kWidth);
    EXPECT_EQ(image.height, kHeight);
  }
  // A part of the map; a folder that does not exist fails without a word.
  VARIANT_BOOL saved = VARIANT_FALSE;
  ASSERT_EQ(map_->SavePartMapToFile(Text(strTemp_ + "/part.png").Get(), 10, 20, 50, 40, VARIANT_TRUE, &saved), S_OK);
  EXPECT_EQ(saved, VARIANT_TRUE);
  KyRgbaImage part;
  ASSERT_TRUE(KyReadImage(strTemp_ + "/part.png", &part));
  EXPECT_EQ(part.width, 50);
  EXPECT_EQ(part.height, 40);
  ASSERT_EQ(map_->SaveMapToFile(Text(strTemp_ + "/no/such/folder/map.png").Get(), &saved), S_OK);
  EXPECT_EQ(saved, VARIANT_FALSE);
}

TEST_F(KyMapRoadTest, APanOfTenPixelsMovesThePictureTenPixels) {
  Host();
  // A square in the middle, wholly inside the window before and after.
  ASSERT_TRUE(AddLayer("square", WritePolygons(strTemp_ + "/square", {{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}})));
  ASSERT_TRUE(UpdateAndWait());
  const KyRgbaImage before = Save(strTemp_ + "/before.png");
  ASSERT_EQ(map_->MoveMapByScreenOffset(10, 0), S_OK);
  ASSERT_TRUE(UpdateAndWait());
  const KyRgbaImage right = Save(strTemp_ + "/right.png");
  ASSERT_EQ(map_->MoveMapByScreenOffset(-10, 7), S_OK);
  ASSERT_TRUE(UpdateAndWait());
  const KyRgbaImage down = Save(strTemp_ + "/down.png");
  ASSERT_GT(CountDrawn(before), 1000);
  int differing = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      differing += x >= 10 && PixelAt(right, x, y) != PixelAt(before, x - 10, y);
      differing += y >= 7 && PixelAt(down, x, y) != PixelAt(before, x, y - 7);
    }
  EXPECT_EQ(differing, 0);
}

TEST_F(KyMapRoadTest, ZoomsStepBackAndForthThroughTheViewHistory) {
  Host();
  ASSERT_TRUE(AddLayer("countries", kCountries));
  auto near = [](const std::vector<double>& a, const std::vector<double>& b) {
    for (std::size_t i = 0; i < 4; ++i)
      if (std::fabs(a[i] - b[i]) > 1e-4 * (std::fabs(b[2] - b[0]) + 1)) return false;
    return true;
  };
  auto extent = [&] {
    CComPtr<IExtent> e;
    EXPECT_EQ(map_->get_MapExtent(&e), S_OK);
    double v[4] = {};
    e->get_MinX(&v[0]);
    e->get_MinY(&v[1]);
    e->get_MaxX(&v[2]);
    e->get_MaxY(&v[3]);
    return std::vector<double>(v, v + 4);
  };
  // A single zoom on a fresh control leaves nothing to go back to.
  const std::vector<double> first = extent();
  ASSERT_EQ(map_->ZoomInFix(), S_OK);
  const std::vector<double> once = extent();
  EXPECT_LT(once[2] - once[0], first[2] - first[0]);
  ASSERT_EQ(map_->UndoView(), S_OK);
  EXPECT_EQ(extent(), once);  // untouched

  ASSERT_EQ(map_->ZoomFullExtent(), S_OK);
  const std::vector<double> full = extent();
  ASSERT_EQ(map_->ZoomInFix(), S_OK);
  const std::vector<double> zoomed = extent();
  ASSERT_EQ(map_->UndoView(), S_OK);
  EXPECT_TRUE(near(extent(), full));
  ASSERT_EQ(map_->RedoView(), S_OK);
  EXPECT_TRUE(near(extent(), zoomed));
  ASSERT_EQ(map_->ZoomOutFix(), S_OK);
  const std::vector<double> out = extent();
  EXPECT_NEAR((out[2] - out[0]) * 0.8, zoomed[2] - zoomed[0], 1e-3);
}

TEST_F(KyMapRoadTest, ViewMembersAgreeWithEachOther) {
  Host();
  ASSERT_TRUE(AddLayer("countries", kCountries));
  double mpp = 0, dx = 0, dy = 0;
  ASSERT_EQ(map_->get_MetersPerPixel(&mpp), S_OK);
  ASSERT_EQ(map_->GetMapXLengthFromPixel(10, &dx), S_OK);
  ASSERT_EQ(map_->GetMapYLengthFromPixel(10, &dy), S_OK);
  EXPECT_GT(mpp, 0);
  EXPECT_NEAR(dx, 10 * mpp, 1e-9);
  EXPECT_NEAR(dy, 10 * mpp, 1e-9);  // rows grow downwards, map y upwards
  ASSERT_EQ(map_->GetMapXLengthFromPixel(-10, &dx), S_OK);
  EXPECT_NEAR(dx, -10 * mpp, 1e-9);

  // Pixel -> map -> pixel.
  CComPtr<ICoordinate> point, back;
  ASSERT_EQ(map_->ScreenCoordToMap(123, 45, &point), S_OK);
  double x = 0, y = 0;
  point->get_X(&x);
  point->get_Y(&y);
  ASSERT_EQ(map_->MapCoordToScreen(x, y, &back), S_OK);
  double sx = 0, sy = 0;
  back->get_X(&sx);
  back->get_Y(&sy);
  EXPECT_EQ(sx, 123.0);
  EXPECT_EQ(sy, 45.0);

  // The centre moves where it is put.
  CComPtr<ICoordinate> centre;
  ASSERT_EQ(point.CoCreateInstance(u"KyMap.Coordinate"), S_OK);
  point->put_X(10.0);
  point->put_Y(20.0);
  ASSERT_EQ(map_->put_MapCenter(point), S_OK);
  ASSERT_EQ(map_->get_MapCenter(&centre), S_OK);
  centre->get_X(&x);
  centre->get_Y(&y);
  EXPECT_NEAR(x, 10.0, 1e-6);
  EXPECT_NEAR(y, 20.0, 1e-6);
  EXPECT_EQ(map_->put_MapCenter(nullptr), E_POINTER);
}

TEST_F(KyMapRoadTest, MapExtentPutShowsAllOfTheRequestedExtent) {
  Host();
  ASSERT_TRUE(AddLayer("countries", kCountries));
  struct Case {
    double minX, minY, maxX, maxY;
  };
  // Wider and taller than the window's shape (400 x 300).
  const Case cases[] = {{0, 0, 100, 10}, {0, 0, 10, 100}, {-50, -30, 50, 30}, {5, 5, 45, 35}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.maxX - c.minX) + " x " + std::to_string(c.maxY - c.minY));
    CComPtr<IExtent> wanted, shown;
    ASSERT_EQ(wanted.CoCreateInstance(u"KyMap.Extent"), S_OK);
    wanted->put_MinX(c.minX);
    wanted->put_MinY(c.minY);
    wanted->put_MaxX(c.maxX);
    wanted->put_MaxY(c.maxY);
    ASSERT_EQ(map_->put_MapExtent(wanted), S_OK);
    ASSERT_EQ(map_->get_MapExtent(&shown), S_OK);
    double v[4] = {};
    shown->get_MinX(&v[0]);
    shown->get_MinY(&v[1]);
    shown->get_MaxX(&v[2]);
    shown->get_MaxY(&v[3]);
    const double tolerance = 1e-3 * (c.maxX - c.minX + c.maxY - c.minY);
    EXPECT_LE(v[0], c.minX + tolerance);
    EXPECT_LE(v[1], c.minY + tolerance);
    EXPECT_GE(v[2], c.maxX - tolerance);
    EXPECT_GE(v[3], c.maxY - tolerance);
    // ... and no more than it takes to fill the window's shape.
    const double w = v[2] - v[0], h = v[3] - v[1];
    EXPECT_NEAR(h / w, double(kHeight) / kWidth, 0.01);
    EXPECT_TRUE(std::fabs(w - (c.maxX - c.minX)) < tolerance || std::fabs(h - (c.maxY - c.minY)) < tolerance);
    EXPECT_NEAR((v[0] + v[2]) / 2, (c.minX + c.maxX) / 2, tolerance);
  }
  // A point extent leaves the view as it was.
  CComPtr<IExtent> before, point, after;
  ASSERT_EQ(map_->get_MapExtent(&before), S_OK);
  ASSERT_EQ(point.CoCreateInstance(u"KyMap.Extent"), S_OK);
  ASSERT_EQ(map_->put_MapExtent(point), S_OK);
  ASSERT_EQ(map_->get_MapExtent(&after), S_OK);
  double a = 0, b = 0;
  before->get_MaxX(&a);
  after->get_MaxX(&b);
  EXPECT_EQ(a, b);
}

TEST_F(KyMapRoadTest, ImageSizeAutoRefreshScaleBarAndColours) {
  Host();
  ASSERT_TRUE(AddLayer("countries", kCountries));
  VARIANT_BOOL ok = VARIANT_TRUE;
  ASSERT_EQ(map_->SetMapImageSize(800, 200, &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_FALSE);  // the images follow the window while AutoRefreshMode is on

  // Putting the value it has changes nothing: no resize, so no redraw.
  ASSERT_EQ(map_->put_AutoRefreshMode(VARIANT_TRUE), S_OK);
  Pump(700);
  EXPECT_EQ(pSink_->Count(Ev::OnMapDrawCompleted), 0);

  ASSERT_EQ(map_->put_AutoRefreshMode(VARIANT_FALSE), S_OK);
  VARIANT_BOOL on = VARIANT_TRUE;
  ASSERT_EQ(map_->get_AutoRefreshMode(&on), S_OK);
  EXPECT_EQ(on, VARIANT_FALSE);
  ASSERT_EQ(map_->put_MapBackgoundColor(0x00FF00), S_OK);  // green (0x00BBGGRR)
  ASSERT_EQ(map_->SetMapImageSize(800, 200, &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_TRUE);
  ASSERT_TRUE(PumpUntil([&] { return pSink_->Count(Ev::OnMapDrawCompleted) == 1; }));
  const KyRgbaImage big = Save(strTemp_ + "/big.png");
  EXPECT_EQ(big.width, 800);
  EXPECT_EQ(big.height, 200);
  EXPECT_EQ(PixelAt(big, 0, 0), 0x00FF00u);
  ASSERT_EQ(map_->SetMapImageSize(0, 200, &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_FALSE);

  // Switched on again: 500 ms later the images are fitted to the window and redrawn.
  ASSERT_EQ(map_->put_AutoRefreshMode(VARIANT_TRUE), S_OK);
  ASSERT_TRUE(PumpUntil([&] { return pSink_->Count(Ev::OnMapDrawCompleted) == 2; }));
  const KyRgbaImage fitted = Save(strTemp_ + "/fitted.png");
  EXPECT_EQ(fitted.width, kWidth);

  // A system colour is stored as the colour it stands for.
  OLE_COLOR colour = 0;
  ASSERT_EQ(map_->put_MapOutlineColor(0x80000005), S_OK);  // COLOR_WINDOW
  ASSERT_EQ(map_->get_MapOutlineColor(&colour), S_OK);
  EXPECT_EQ(colour, 0xFFFFFFu);
  ASSERT_EQ(map_->get_MapBackgoundColor(&colour), S_OK);
  EXPECT_EQ(colour, 0x00FF00u);

  VARIANT_BOOL visible = VARIANT_FALSE;
  ASSERT_EQ(map_->get_ScaleBarVisible(&visible), S_OK);
  EXPECT_EQ(visible, VARIANT_TRUE);
  ASSERT_EQ(map_->put_ScaleBarVisible(1), S_OK);  // only VARIANT_TRUE (-1) is true
  ASSERT_EQ(map_->get_ScaleBarVisible(&visible), S_OK);
  EXPECT_EQ(visible, VARIANT_FALSE);
}

TEST_F(KyMapRoadTest, FeaturesAtAPixelAndTheFullExtent) {
  Host();
  CComPtr<IExtent> full;
  ASSERT_EQ(map_->get_MapFullExtent(&full), S_OK);
  double minX = 0, maxX = 0;
  full->get_MinX(&minX);
  full->get_MaxX(&maxX);
  EXPECT_EQ(minX, 1.7014117331926443e38);  // the empty box: no layer
  EXPECT_EQ(maxX, -1.7014117331926443e38);

  ASSERT_TRUE(
      AddLayer("squares", WritePolygons(strTemp_ + "/squares", {{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}},
                                                                {{20, 0}, {20, 10}, {30, 10}, {30, 0}, {20, 0}}})));
  full.Release();
  ASSERT_EQ(map_->get_MapFullExtent(&full), S_OK);
  full->get_MinX(&minX);
  full->get_MaxX(&maxX);
  EXPECT_EQ(minX, 0.0);  // not enlarged
  EXPECT_EQ(maxX, 30.0);
  ASSERT_TRUE(UpdateAndWait());

  auto idsAt = [&](const char* layer, double x, double y, bool onlyOne) {
    CComPtr<ICoordinate> pixel;
    EXPECT_EQ(map_->MapCoordToScreen(x, y, &pixel), S_OK);
    double px = 0, py = 0;
    pixel->get_X(&px);
    pixel->get_Y(&py);
    CComPtr<IValueList> list;
    EXPECT_EQ(map_->GetFIDFromMousePoint(Text(layer).Get(), static_cast<LONG>(px), static_cast<LONG>(py),
                                         onlyOne ? VARIANT_TRUE : VARIANT_FALSE, &list),
              S_OK);
    std::vector<LONG> ids;
    LONG n = 0;
    list->get_Count(&n);
    for (LONG i = 0; i < n; ++i) {
      LONG id = -1;
      list->GetValueAsInteger(i, &id);
      ids.push_back(id);
    }
    return ids;
  };
  EXPECT_EQ(idsAt("squares", 5, 5, false), (std::vector<LONG>{0}));
  EXPECT_EQ(idsAt("squares", 25, 5, true), (std::vector<LONG>{1}));
  EXPECT_EQ(idsAt("squares", 15, 5, false), (std::vector<LONG>{}));
  EXPECT_EQ(idsAt("no such layer", 5, 5, false), (std::vector<LONG>{}));
}

}  // namespace kyhost

namespace kyhost {

TEST_F(KyMapRoadTest, BeforeActivationViewMembersChangeNothingAndReadZeros) {
  CComPtr<IKyMapControl> map;
  ASSERT_EQ(map.CoCreateInstance(u"KyMap.KyMapControl"), S_OK);  // never activated: no window, no images
  double value = -1;
  EXPECT_EQ(map->get_MapScale(&value), S_OK);
  EXPECT_EQ(value, 0.0);
  EXPECT_EQ(map->put_MapScale(5000), S_OK);
  EXPECT_EQ(map->ZoomInFix(), S_OK);
  EXPECT_EQ(map->ZoomFullExtent(), S_OK);
  EXPECT_EQ(map->UndoView(), S_OK);
  EXPECT_EQ(map->MoveMapByScreenOffset(10, 10), S_OK);
  EXPECT_EQ(map->GetMapXLengthFromPixel(10, &value), S_OK);
  EXPECT_EQ(value, 0.0);
  CComPtr<IExtent> extent;
  ASSERT_EQ(map->get_MapExtent(&extent), S_OK);
  EXPECT_EQ(map->put_MapExtent(extent), S_OK);
  EXPECT_EQ(map->StopMapDrawing(), S_OK);
  VARIANT_BOOL ok = VARIANT_TRUE;
  EXPECT_EQ(map->SaveMapToFile(Text(strTemp_ + "/never.png").Get(), &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_FALSE);
  EXPECT_EQ(map->put_AutoRefreshMode(VARIANT_FALSE), S_OK);
  ok = VARIANT_TRUE;
  EXPECT_EQ(map->SetMapImageSize(100, 100, &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_FALSE);
  EXPECT_EQ(map->put_AutoRefreshMode(VARIANT_TRUE), S_OK);  // no window to resize
  CComPtr<IValueList> ids;
  ASSERT_EQ(map->GetFIDFromMousePoint(Text("x").Get(), 1, 1, VARIANT_TRUE, &ids), S_OK);
  LONG n = -1;
  ids->get_Count(&n);
  EXPECT_EQ(n, 0);
  CComPtr<ILayers> layers, again;
  ASSERT_EQ(map->get_Layers(&layers), S_OK);
  ASSERT_EQ(layers->get_Count(&n), S_OK);
  EXPECT_EQ(n, 0);
  ASSERT_EQ(map->get_Layers(&again), S_OK);
  EXPECT_NE(again.Get(), layers.Get());  // a new collection on every get
  CComPtr<IConstants> constants;
  ASSERT_EQ(map->get_Constants(&constants), S_OK);
  EXPECT_TRUE(constants);
  // A null out-pointer is refused by every member that hands something out.
  EXPECT_EQ(map->get_Layers(nullptr), E_POINTER);
  EXPECT_EQ(map->SaveMapToFile(nullptr, nullptr), E_POINTER);
  EXPECT_EQ(map->GetFIDFromMousePoint(nullptr, 0, 0, 0, nullptr), E_POINTER);
  EXPECT_EQ(map->put_MapExtent(nullptr), E_POINTER);
}

}  // namespace kyhost
