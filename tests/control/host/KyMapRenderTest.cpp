// kymap-render run as a program against the registered component: the steps
// it prints on the road of one request, the picture it saves, and a clear
// message and exit status for each way it can fail.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/control/host/KyMapHostFixture.h"
#include "tests/core/data/tile/KyTileTestServer.h"
#include "tests/core/data/tile/KyrFixtures.h"

namespace kyhost {
namespace {

using KyMapRenderTest = KyMapHostTest;

const std::string kCountries = KY_SOURCE_DIR "/data/naturalearth/naturalearth_lowres.shp";
const std::string kCities = KY_SOURCE_DIR "/data/naturalearth/naturalearth_cities.shp";

KyProcessResult Render(const std::vector<std::string>& args) { return KyRunProcess(KY_KYMAP_RENDER_PATH, args); }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

TEST_F(KyMapRenderTest, DrawsTheSampleDataStepByStep) {
  const std::string out = strTemp_ + "/world.png";
  const KyProcessResult r = Render({"--size", "640x320", "--out", out, kCountries, kCities});
  ASSERT_EQ(r.nExitCode, 0) << r.strOutput;
  // The control's own redraw when it fits its images to the window comes
  // before any layer and may be heard; it is left out here.
  std::vector<std::string> lines = Lines(r.strOutput);
  if (lines.size() > 1 && lines[1] == "kymap-render: event OnBeforeMapDrawing") lines.erase(lines.begin() + 1);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "kymap-render: created KyMap.KyMapControl by ProgID, 640x320 pixels",
                       "kymap-render: layer \"naturalearth_lowres\" queued: " + kCountries,
                       "kymap-render: layer \"naturalearth_cities\" queued: " + kCities,
                       "kymap-render: event OnLayerConnectionCompleted(\"naturalearth_lowres\")",
                       "kymap-render: event OnLayerConnectionCompleted(\"naturalearth_cities\")",
                       "kymap-render: view fitted to the layers' full extent",
                       "kymap-render: Update",
                       "kymap-render: event OnBeforeMapDrawing",
                       "kymap-render: event OnMapDrawCompleted",
                       "kymap-render: saved " + out,
                   }));
  KyRgbaImage image;
  std::string format;
  ASSERT_TRUE(KyReadImage(out, &image, &format));
  EXPECT_EQ(format, "PNG");
  EXPECT_EQ(image.width, 640);
  EXPECT_EQ(image.height, 320);

  // One file twice gets two layer names; a name without a known extension
  // is saved as JPEG under that name with ".jpg".
  const KyProcessResult twice = Render({"--out", strTemp_ + "/plain", kCities, kCities});
  ASSERT_EQ(twice.nExitCode, 0) << twice.strOutput;
  EXPECT_NE(twice.strOutput.find("layer \"naturalearth_cities#2\" queued"), std::string::npos) << twice.strOutput;
  EXPECT_NE(twice.strOutput.find("saved " + strTemp_ + "/plain.jpg"), std::string::npos) << twice.strOutput;
  ASSERT_TRUE(KyReadImage(strTemp_ + "/plain.jpg", &image, &format));
  EXPECT_EQ(format, "JPEG");
  EXPECT_EQ(image.width, 1024);
}

// An image path goes through AddImageMapLayer and is drawn where its world
// file puts it, under the countries drawn after it.
TEST_F(KyMapRenderTest, DrawsAnImageLayer) {
  KyRgbaImage green;
  green.width = 64;
  green.height = 32;
  green.bgra.assign(64 * 32 * 4, 0);
  for (std::size_t i = 0; i < green.bgra.size(); i += 4) green.bgra[i + 1] = green.bgra[i + 3] = 255;
  const std::string image = strTemp_ + "/green.png";
  ASSERT_TRUE(KyWritePng(image, green));
  std::ofstream(strTemp_ + "/green.pgw") << "1\n0\n0\n-1\n100\n50\n";  // x 100..164, y 18..50
  const std::string out = strTemp_ + "/image.png";
  const KyProcessResult r = Render({"--size", "200x100", "--out", out, image});
  ASSERT_EQ(r.nExitCode, 0) << r.strOutput;
  EXPECT_NE(r.strOutput.find("event OnLayerConnectionCompleted(\"green\")"), std::string::npos) << r.strOutput;
  KyRgbaImage saved;
  ASSERT_TRUE(KyReadImage(out, &saved));
  const std::size_t centre = (50 * static_cast<std::size_t>(saved.width) + 100) * 4;
  EXPECT_EQ(saved.bgra[centre], 0);
  EXPECT_EQ(saved.bgra[centre + 1], 255);
  EXPECT_EQ(saved.bgra[centre + 2], 0);
}

// A raster pyramid file and a tile server go through AddTileMapLayer; each
// tile lands where it belongs (checked by its colour at the picture's centre).
TEST_F(KyMapRenderTest, DrawsPyramidAndTileServerLayers) {
  kytest::KyrSpec spec;
  spec.originX = spec.originY = 0;
  spec.pixelX = spec.pixelY = 1;
  spec.width = spec.height = 64;  // 4 x 4 tiles of 16 pixels
  const std::string pyramid = strTemp_ + "/p.kyr";
  kytest::WriteKyr(pyramid, spec);
  kytest::KyTileTestServer server({{16, 16, 0.5, 0, 0, 4, 4}});
  struct Case {
    std::string connection;
    std::uint32_t centre;  // colour at the middle of the picture
  };
  // The picture's centre is map (32, 32): row 2, column 2 from the pyramid's
  // north edge; row 2 (from the south) and column 2 on the server.
  const Case cases[] = {{pyramid, kytest::TileColour(0, 1, 2)}, {server.Connection(), kytest::TileColour(0, 2, 2)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.connection);
    const std::string out = strTemp_ + "/tiles.png";
    const KyProcessResult r = Render({"--size", "200x200", "--out", out, c.connection});
    ASSERT_EQ(r.nExitCode, 0) << r.strOutput;
    KyRgbaImage saved;
    ASSERT_TRUE(KyReadImage(out, &saved));
    const std::size_t at = (97 * static_cast<std::size_t>(saved.width) + 103) * 4;
    EXPECT_EQ(saved.bgra[at + 2], c.centre >> 16 & 0xFF);
    EXPECT_EQ(saved.bgra[at + 1], c.centre >> 8 & 0xFF);
    EXPECT_EQ(saved.bgra[at], c.centre & 0xFF);
  }
}

TEST_F(KyMapRenderTest, SaysClearlyWhatWentWrong) {
  const std::string garbage = strTemp_ + "/garbage.shp";
  std::ofstream(garbage) << "this is not a shapefile";
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string message;
  };
  const Case cases[] = {
      {{}, 1, "no connection string given"},
      {{"--size", "10x10", kCities}, 1, "--size wants WIDTHxHEIGHT"},
      {{"--size", "wide", kCities}, 1, "--size wants WIDTHxHEIGHT"},
      // Sizes that wrap around a 32-bit int, signs, blanks and trailing text are refused, not read modulo 2^32.
      {{"--size", "4294967312x4294967312", kCities}, 1, "--size wants WIDTHxHEIGHT"},
      {{"--size", "800x-600", kCities}, 1, "--size wants WIDTHxHEIGHT"},
      {{"--size", "+800x600", kCities}, 1, "--size wants WIDTHxHEIGHT"},
      {{"--size", " 800x600", kCities}, 1, "--size wants WIDTHxHEIGHT"},
      {{"--size", "800x600x", kCities}, 1, "--size wants WIDTHxHEIGHT"},
      {{"--size", "8193x600", kCities}, 1, "--size wants WIDTHxHEIGHT"},
      {{kCities, "--out"}, 1, "--out needs a value"},
      {{"--extent", "0,0,10", kCities}, 1, "--extent wants MINX,MINY,MAXX,MAXY"},
      {{"--extent", "10,0,0,10", kCities}, 1, "--extent wants MINX,MINY,MAXX,MAXY"},
      {{"--extent", "0,0,10,nan", kCities}, 1, "--extent wants MINX,MINY,MAXX,MAXY"},
      {{"--extent", "0;0;10;10", kCities}, 1, "--extent wants MINX,MINY,MAXX,MAXY"},
      {{"--colour", "red", kCities}, 1, "unknown option --colour"},
      {{strTemp_ + "/missing.shp"}, 2, "no such file: " + strTemp_ + "/missing.shp"},
      {{strTemp_}, 2, "not a file"},
      {{"ftp://example/x.shp"}, 2, "unknown scheme \"ftp://\""},
      {{kCities, garbage}, 2, "layer \"garbage\": the source could not be opened"},
      {{"--out", strTemp_ + "/no/such/folder/x.png", kCities}, 4, "could not be saved"},
  };
  for (const Case& c : cases) {
    const KyProcessResult r = Render(c.args);
    EXPECT_EQ(r.nExitCode, c.exitCode) << r.strOutput;
    EXPECT_NE(r.strOutput.find(c.message), std::string::npos) << r.strOutput;
  }
  // Nothing registered: say how to register.
  ::setenv("KYCOM_MACHINE_ROOT", (strTemp_ + "/empty-machine").c_str(), 1);
  ::setenv("KYCOM_USER_ROOT", (strTemp_ + "/empty-user").c_str(), 1);
  const KyProcessResult r = Render({kCities});
  EXPECT_EQ(r.nExitCode, 3) << r.strOutput;
  EXPECT_NE(r.strOutput.find("not registered; run kyregsvr -n -i:user"), std::string::npos) << r.strOutput;
  const KyProcessResult help = Render({"--help"});
  EXPECT_EQ(help.nExitCode, 0);
  EXPECT_NE(help.strOutput.find("usage: kymap-render"), std::string::npos);
}

}  // namespace kyhost
