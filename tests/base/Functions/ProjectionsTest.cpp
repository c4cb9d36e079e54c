/*
 * Checks the conversion between longitude and latitude and projected metres, for four datums and
 * up to both poles. GetGridZone derives a zone and central meridian from a position, GetLambda0 a
 * meridian from the zone alone. LatLonToUTM hands back a zone along with its coordinates, and
 * UTMToLatLon needs that zone to find the way back.
 */
#include <cmath>
#include <vector>

#include "base/ModuleFunctions.h"
#include "tests/support/Fixtures.h"

namespace korva::test {
namespace {

// Pi as rounded to a float. The expected meridians are compared to within a few units in the last
// place of a double, and a more exact pi, which differs by about 3e-8 of its value, would fail.
constexpr double Degree = 3.1415927410125732 / 180;

TEST(Projections, PositionsGetTheirZoneAndCentralMeridian) {
  const struct {
    double longitude, latitude;
    GridZone zone;
    double meridian;
  } cases[] = {{-180, 0, {1, 10}, -177}, {180, -4, {61, 10}, 183}, {-9, -4.1, {29, 9}, -9},
               {2, 60, {31, 18}, 1.5},   {3, 59, {31, 17}, 7.5},   {5, 56, {31, 17}, 3},
               {11, 64, {32, 18}, 9},    {8, 78, {32, 20}, 4.5},   {9, 73, {32, 19}, 15},
               {21, 78, {34, 20}, 27},   {33, 84, {36, 21}, 37.5}, {42, 78, {38, 20}, 45},
               {10, 72, {32, 19}, 9},    {50, 84.1, {39, 21}, 0},  {50, -80, {39, 0}, 51},
               {50, -84, {39, -1}, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.longitude << ' ' << c.latitude);
    GridZone zone;
    double lambda0 = -1;
    GetGridZone(c.longitude, c.latitude, zone, lambda0);
    EXPECT_EQ(zone, c.zone);
    EXPECT_DOUBLE_EQ(lambda0, c.meridian * Degree);
  }
}

TEST(Projections, AZoneAloneGivesTheMeridianOfItsWesternEdge) {
  // Zone 34 begins at 18 east. In band 20 that edge lies in the strip from 9 to 21, hence 15,
  // although a position at 21 east in the same zone and band got 27 above. In band 19 the regular
  // 18 + 3 = 21 holds.
  const std::pair<GridZone, double> cases[] = {{{1, 10}, -177}, {{61, 0}, 183},  {{32, 18}, 9},
                                               {{31, 20}, 3},   {{32, 20}, 4.5}, {{34, 20}, 15},
                                               {{34, 19}, 21},  {{34, 21}, 0},   {{34, -1}, 0}};
  for (const auto& [zone, meridian] : cases) {
    double lambda0 = -1;
    // Starts out true so that a successful call has to clear it.
    bool error = true;
    GetLambda0(zone, lambda0, error);
    EXPECT_FALSE(error);
    EXPECT_DOUBLE_EQ(lambda0, meridian * Degree) << zone.Number << ' ' << zone.Band;
  }
}

TEST(Projections, CoordinatesMatchPublishedExamplesToHalfAMetre) {
  const struct {
    int datum;
    double longitude, latitude, easting, northing;
  } cases[] = {{1, -73.5, 40.5, 627106.5, 4484124.4},
               {2, 0, 0, 166021.44, 0},
               {2, 3, -45, 500000, 5017049.60},
               {3, 3, 45, 500000, 4982950.40},
               {4, 3, 45, 500000, 4983043.12},
               {3, -132.24798917, 84.28723389, 1530125.78, 2426773.60},
               {3, 132.24786194, -87.28733333, 2222979.47, 1797474.90},
               {3, 10, 90, 2000000, 2000000},
               {3, 10, -90, 2000000, 2000000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.longitude << ' ' << c.latitude);
    double easting = 0, northing = 0;
    GridZone zone;
    LatLonToUTM(c.longitude, c.latitude, easting, northing, zone, c.datum);
    EXPECT_NEAR(easting, c.easting, 0.5);
    EXPECT_NEAR(northing, c.northing, 0.5);
  }
}

/// Every `step` from -`limit` to `limit`, and a millimetre to either side of each of the borders.
std::vector<double> Sweep(double limit, double step, const std::vector<double>& borders) {
  std::vector<double> angles;
  // The steps in use, 1.5 and 2, add up without rounding, so the limit itself, and with it each
  // pole, is reached.
  for (double angle = -limit; angle <= limit; angle += step) angles.push_back(angle);
  for (const double border : borders) angles.insert(angles.end(), {border - 1e-8, border + 1e-8});
  return angles;
}

TEST(Projections, TheWholeGlobeMakesTheRoundTrip) {
  const auto longitudes = Sweep(180, 1.5, {0, 3, 6, 9, 12, 21, 33, 42});
  const auto latitudes = Sweep(90, 2, {-84, -80, -4, 0, 56, 64, 72, 84});
  for (int datum = 1; datum <= 4; ++datum)
    for (const double latitude : latitudes)
      for (const double longitude : longitudes) {
        const bool polar = latitude < -80 || latitude > 84;
        const bool exceptional = (latitude > 56 && latitude < 64) || (latitude > 72 && !polar);
        if (exceptional && longitude == 0) continue;

        double easting = 0, northing = 0, longitudeBack = 0, latitudeBack = 0;
        GridZone zone;
        LatLonToUTM(longitude, latitude, easting, northing, zone, datum);
        UTMToLatLon(easting, northing, longitudeBack, latitudeBack, zone, datum);
        // A degree of longitude shrinks with the cosine of the latitude, to half at 60 degrees.
        // The difference is not wrapped: 180 handed back as -180 would count as 360 degrees.
        const double east = (longitudeBack - longitude) * std::cos(latitude * Degree);
        const double metres = 111'700 * std::hypot(east, latitudeBack - latitude);
        // Ends the test at the first failure, which spares a message for each of the many
        // remaining positions.
        ASSERT_LT(metres, polar ? 0.3 : 0.05) << longitude << ' ' << latitude << ' ' << datum;
      }
}

TEST(Projections, TheEquatorsBandIsSouthernOnlyNearTheFalseNorthing) {
  double longitude = 0, latitude = 0;
  // Band 10 spans the equator, from -4 degrees up, so the band cannot settle the hemisphere.
  // Southern positions in it have northings just below ten million; 5.1 million is far from that
  // and is read as northern.
  UTMToLatLon(5e5, 5.1e6, longitude, latitude, {31, 10}, DatumWGS84);
  EXPECT_NEAR(latitude, 46.05, 0.01);
}

TEST(Projections, ThePolarInverseFindsThePolesAndEndsForAnyInput) {
  double longitude = 0, latitude = 0;
  UTMToLatLon(2e6, 2e6, longitude, latitude, {31, 21}, DatumWGS84);
  EXPECT_DOUBLE_EQ(latitude, 90);
  UTMToLatLon(2e6, 2e6, longitude, latitude, {31, -1}, DatumWGS84);
  EXPECT_DOUBLE_EQ(latitude, -90);
  // Comparisons with NaN are false, so a loop that merely waits for a small enough change would
  // never end.
  UTMToLatLon(NAN, 2e6, longitude, latitude, {31, -1}, DatumWGS84);
  EXPECT_TRUE(std::isnan(latitude));
}

TEST(Projections, UnknownDatumsAndZonesAreReportedAndChangeNothing) {
  double first = 7, second = 7;
  // The position 50, 50 lies in zone 39, so a zone written despite the error would show.
  GridZone zone{31, 10};
  EXPECT_EQ(ScreenOf([&] { LatLonToUTM(50, 50, first, second, zone, 5); }),
            " Unknown datum:            5\n");
  EXPECT_EQ(ScreenOf([&] { UTMToLatLon(5e5, 0, first, second, zone, 0); }),
            " Unknown datum:            0\n");
  EXPECT_EQ(ScreenOf([&] {
              // Zone 61 is still accepted, for longitude 180, which makes 62 the first number too
              // high.
              UTMToLatLon(5e5, 0, first, second, {62, 10}, DatumWGS84);
            }),
            " Invalid grid zone format:           62          10\n"
            " Unable to translate UTM to LL\n");
  bool error = false;
  ScreenOf([&] { GetLambda0({0, 10}, first, error); });
  EXPECT_TRUE(error);
  EXPECT_EQ(first, 7);
  EXPECT_EQ(second, 7);
  EXPECT_EQ(zone, (GridZone{31, 10}));
}

}  // namespace
}  // namespace korva::test
