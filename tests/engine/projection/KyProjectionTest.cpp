// The coordinate converter against figures of PROJ's own cs2cs, radians at
// the engine's side, failures logged with PROJ's text.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/projection/KyProjection.h"
#include "tests/engine/support/KyLogCapture.h"

namespace {

constexpr double kRadiansPerDegree = M_PI / 180.0;
const char* const kLonLat = "+proj=longlat +datum=WGS84";
const char* const kUtm52 = "+proj=utm +zone=52 +datum=WGS84";
// A Korean transverse Mercator on the Bessel ellipsoid with its shift to WGS84.
const char* const kKoreanTm =
    "+proj=tmerc +lat_0=38 +lon_0=127.0028902777778 +k=1 +x_0=200000 +y_0=500000 +ellps=bessel +units=m "
    "+towgs84=-115.80,474.99,674.11,1.16,-2.31,-1.63,6.43";

// Geographic figures are degrees here (as cs2cs prints them), radians to the
// converter. Tolerance: 1 mm; on the ground 1e-8 degree is about 1.1 mm.
constexpr double kMetres = 0.001;
constexpr double kDegrees = 1e-8;

struct Cs2csCase {
  const char* name;
  const char* from;
  const char* to;
  double x, y;              // input
  double expectX, expectY;  // cs2cs output
};

// Made once with PROJ 9.1.1:
//   cs2cs -f "%.6f" <from> +to <to>   (metres)
//   cs2cs -f "%.10f" <from> +to <to>  (degrees)
const Cs2csCase kCases[] = {
    {"LonLatToUtm52Seoul", kLonLat, kUtm52, 127.0, 37.5, 323210.469188, 4152220.145833},
    {"LonLatToUtm52CentralMeridian", kLonLat, kUtm52, 129.0, 35.1, 500000.000000, 3884132.775920},
    {"LonLatToUtm52Jeju", kLonLat, kUtm52, 126.5, 33.5, 267757.541988, 3709516.815505},
    {"LonLatToUtm52EastOfZone", kLonLat, kUtm52, 131.9, 43.2, 735612.586789, 4787108.412914},
    {"LonLatToKoreanTm", kLonLat, kKoreanTm, 127.0, 37.5, 199930.256772, 444198.895454},
    {"LonLatToKoreanTmEast", kLonLat, kKoreanTm, 129.0, 35.1, 382293.766001, 179709.808483},
    {"LonLatToKoreanTmSouth", kLonLat, kKoreanTm, 126.5, 33.5, 153462.044233, 508.999014},
    {"KoreanTmOriginToLonLat", kKoreanTm, kLonLat, 200000, 500000, 127.0007837522, 38.0027456813},
    {"KoreanTmToLonLat", kKoreanTm, kLonLat, 185000, 460000, 126.8308314609, 37.6422425404},
    {"Utm52ToLonLat", kUtm52, kLonLat, 500000, 4000000, 129.0000000000, 36.1447180988},
    {"Utm52WestToLonLat", kUtm52, kLonLat, 300000, 3800000, 126.8262292384, 34.3220050522},
};

bool IsLonLat(const char* definition) { return std::string(definition) == kLonLat; }

class Cs2csTest : public ::testing::TestWithParam<Cs2csCase> {};

TEST_P(Cs2csTest, MatchesPROJsOwnFigures) {
  const Cs2csCase& c = GetParam();
  KyProjection projection;
  projection.SetSourceDefinition(c.from);
  projection.SetTargetDefinition(c.to);
  double x = c.x, y = c.y;
  if (IsLonLat(c.from)) {
    x *= kRadiansPerDegree;
    y *= kRadiansPerDegree;
  }
  ASSERT_TRUE(projection.Transform(&x, &y)) << projection.GetLastError();
  if (IsLonLat(c.to)) {
    EXPECT_NEAR(x / kRadiansPerDegree, c.expectX, kDegrees);
    EXPECT_NEAR(y / kRadiansPerDegree, c.expectY, kDegrees);
  } else {
    EXPECT_NEAR(x, c.expectX, kMetres);
    EXPECT_NEAR(y, c.expectY, kMetres);
  }
}

INSTANTIATE_TEST_SUITE_P(Figures, Cs2csTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KyProjectionTest, LonLatRoundTripsThroughEitherGrid) {
  // Through the datum shift the height is not carried (points have none),
  // which costs a few millimetres there and back: 1e-7 degree, about 1 cm.
  for (const auto& [grid, tolerance] : {std::pair{kUtm52, 1e-9}, {kKoreanTm, 1e-7}}) {
    KyProjection forward, back;
    forward.SetSourceDefinition(kLonLat);
    forward.SetTargetDefinition(grid);
    back.SetSourceDefinition(grid);
    back.SetTargetDefinition(kLonLat);
    for (const auto& [lon, lat] : {std::pair{127.0, 37.5}, {126.5, 33.5}, {129.3, 36.0}}) {
      double x = lon * kRadiansPerDegree, y = lat * kRadiansPerDegree;
      ASSERT_TRUE(forward.Transform(&x, &y));
      ASSERT_TRUE(back.Transform(&x, &y));
      EXPECT_NEAR(x / kRadiansPerDegree, lon, tolerance) << grid;
      EXPECT_NEAR(y / kRadiansPerDegree, lat, tolerance) << grid;
    }
  }
}

TEST(KyProjectionTest, ADefinitionSetAgainReplacesTheOldOne) {
  KyProjection projection;
  projection.SetSourceDefinition(kLonLat);
  projection.SetTargetDefinition(kUtm52);
  double x = 129.0 * kRadiansPerDegree, y = 35.1 * kRadiansPerDegree;
  ASSERT_TRUE(projection.Transform(&x, &y));
  // The same text again, then another target: the kept conversion follows.
  projection.SetTargetDefinition(kUtm52);
  EXPECT_TRUE(projection.HasTarget());
  projection.SetTargetDefinition(kKoreanTm);
  EXPECT_EQ(projection.GetTargetDefinition(), kKoreanTm);
  x = 129.0 * kRadiansPerDegree;
  y = 35.1 * kRadiansPerDegree;
  ASSERT_TRUE(projection.Transform(&x, &y));
  EXPECT_NEAR(x, 382293.766001, kMetres);
  EXPECT_NEAR(y, 179709.808483, kMetres);
}

TEST(KyProjectionTest, ARefusedOrMissingDefinitionNeverReachesPROJ) {
  kytest::LogCapture log;
  KyProjection projection;
  projection.SetSourceDefinition("+proj=nosuchprojection");
  projection.SetTargetDefinition(kUtm52);
  EXPECT_FALSE(projection.HasSource());
  EXPECT_EQ(projection.GetSourceDefinition(), "+proj=nosuchprojection");  // stored all the same
  double x = 1.5, y = 0.5;
  EXPECT_FALSE(projection.Transform(&x, &y));
  EXPECT_EQ(x, 1.5);
  EXPECT_EQ(y, 0.5);
  EXPECT_NE(log.Text().find("INPUT: 1.500000, 0.500000 ERROR: "), std::string::npos) << log.Text();

  KyProjection empty;  // nothing set at all
  EXPECT_FALSE(empty.Transform(&x, &y));
  EXPECT_EQ(x, 1.5);
}

TEST(KyProjectionTest, ALatitudeBeyondThePoleIsLoggedWithPROJsText) {
  kytest::LogCapture log;
  KyProjection projection;
  projection.SetSourceDefinition(kLonLat);
  projection.SetTargetDefinition(kUtm52);
  double x = 2.2, y = 2.0;  // radians: 114.6 degrees north
  EXPECT_FALSE(projection.Transform(&x, &y));
  EXPECT_FALSE(projection.GetLastError().empty());
  const std::string text = log.Text();
  EXPECT_EQ(text.rfind("INPUT: ", 0), 0u) << text;
  EXPECT_NE(text.find(" ERROR: " + projection.GetLastError()), std::string::npos) << text;
  EXPECT_EQ(text.back(), '\n');
}

}  // namespace
