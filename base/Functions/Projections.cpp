#include "base/Functions/Projections.h"

#include <array>
#include <cmath>
#include <numbers>
#include <optional>

#include "base/ModuleGlobalData.h"
#include "platform/Screen.h"

namespace korva {
namespace {

constexpr double Pi = std::numbers::pi_v<float>;

constexpr double MercatorScale = 0.9996f;
constexpr double FalseEasting = 500'000;
constexpr double SouthernFalseNorthing = 10'000'000;
constexpr double PolarScale = 0.994f;
constexpr double PoleOffset = 2'000'000;  // both the easting and the northing of a pole

// The latitudes beyond which the projection is polar.
constexpr double SouthernLimit = -80, NorthernLimit = 84;

double Radians(double degrees) { return degrees * Pi / 180; }
double Degrees(double radians) { return radians * 180 / Pi; }
double Squared(double value) { return value * value; }

/// Radians east of the central meridian and north of the equator.
struct Angles {
  double lambda, phi;
};

/// Metres east and north of the origin of a projection.
struct Point {
  double x, y;
};

struct Ellipsoid {
  Ellipsoid(double semiMajor, double semiMinor) : a(semiMajor) {
    const double flattening = 1 - semiMinor / semiMajor;
    e2 = 2 * flattening - Squared(flattening);
    e = std::sqrt(e2);
    e4 = e2 * e2;
    e6 = e4 * e2;
    secondE2 = e2 / (1 - e2);
  }

  double a;              ///< The semi-major axis.
  double e, e2, e4, e6;  ///< The eccentricity and its powers.
  double secondE2;       ///< The square of the second eccentricity.
};

std::optional<Ellipsoid> EllipsoidOf(int datum) {
  constexpr double axes[][2] = {{6378206.5, 6356584.0},
                                {6378137.0, 6356752.5},
                                {6378137.0, 6356752.5},
                                {6378388.0, 6356912.0}};
  if (datum < DatumClarke1866 || datum > DatumInternational1924) {
    Print("Unknown datum: ", datum);
    return {};
  }
  return Ellipsoid(axes[datum - 1][0], axes[datum - 1][1]);
}

/// The sum of the coefficients times the sines of 2, 4, 6 and 8 times the angle.
double SineSeries(const std::array<double, 4>& coefficients, double angle) {
  double sum = 0;
  for (int n = 0; n < 4; ++n) sum += coefficients[n] * std::sin(2 * (n + 1) * angle);
  return sum;
}

// Transverse Mercator, with its origin on the equator.

/// The mean length of a radian of meridian, over the semi-major axis.
double MeridianFactor(const Ellipsoid& earth) {
  return 1 - earth.e2 / 4 - 3 * earth.e4 / 64 - 5 * earth.e6 / 256;
}

/// What both directions of the projection need to know about a parallel.
struct Parallel {
  Parallel(const Ellipsoid& earth, double phi)
      : w2(1 - earth.e2 * Squared(std::sin(phi))),
        N(earth.a / std::sqrt(w2)),
        T(Squared(std::tan(phi))),
        C(earth.secondE2 * Squared(std::cos(phi))) {}

  double w2, N, T, C;  // Snyder's symbols; N is the radius of curvature across the meridian.
};

Point ToMercator(const Ellipsoid& earth, Angles position) {
  const auto [lambda, phi] = position;
  const double e2 = earth.e2, e4 = earth.e4, e6 = earth.e6, second = earth.secondE2;
  const double meridianArc =
      earth.a * (MeridianFactor(earth) * phi +
                 SineSeries({-(3 * e2 / 8 + 3 * e4 / 32 + 45 * e6 / 1024),
                             15 * e4 / 256 + 45 * e6 / 1024, -35 * e6 / 3072, 0},
                            phi));
  const auto [w2, N, T, C] = Parallel(earth, phi);
  const double A = lambda * std::cos(phi);
  const double east = A + (1 - T + C) * std::pow(A, 3) / 6 +
                      (5 - 18 * T + T * T + 72 * C - 58 * second) * std::pow(A, 5) / 120;
  const double north = A * A / 2 + (5 - T + 9 * C + 4 * C * C) * std::pow(A, 4) / 24 +
                       (61 - 58 * T + T * T + 600 * C - 330 * second) * std::pow(A, 6) / 720;
  return {MercatorScale * N * east, MercatorScale * (meridianArc + N * std::tan(phi) * north)};
}

Angles FromMercator(const Ellipsoid& earth, Point point) {
  const double mu = point.y / MercatorScale / (earth.a * MeridianFactor(earth));
  const double axisRatio = std::sqrt(1 - earth.e2);
  const double e1 = (1 - axisRatio) / (1 + axisRatio);
  const double e1Cubed = std::pow(e1, 3), e1Fourth = std::pow(e1, 4);
  const double footpoint =
      mu + SineSeries({3 * e1 / 2 - 27 * e1Cubed / 32, 21 * e1 * e1 / 16 - 55 * e1Fourth / 32,
                       151 * e1Cubed / 96, 1097 * e1Fourth / 512},
                      mu);
  const auto [w2, N, T, C] = Parallel(earth, footpoint);
  const double second = earth.secondE2;
  const double R = earth.a * (1 - earth.e2) / std::pow(w2, 1.5);
  const double D = point.x / (N * MercatorScale);
  const double east =
      D - (1 + 2 * T + C) * std::pow(D, 3) / 6 +
      (5 - 2 * C + 28 * T - 3 * C * C + 8 * second + 24 * T * T) * std::pow(D, 5) / 120;
  const double south =
      D * D / 2 - (5 + 3 * T + 10 * C - 4 * C * C - 9 * second) * std::pow(D, 4) / 24 +
      (61 + 90 * T + 298 * C + 45 * T * T - 252 * second - 3 * C * C) * std::pow(D, 6) / 720;
  return {east / std::cos(footpoint), footpoint - N * std::tan(footpoint) / R * south};
}

// Polar stereographic, with its origin at the pole. `hemisphere` is 1 for north, -1 for south.

/// The distance from the pole, over the tangent of half the conformal colatitude.
double PolarRadius(const Ellipsoid& earth) {
  const double e = earth.e;
  return 2 * earth.a * PolarScale / std::sqrt(std::pow(1 + e, 1 + e) * std::pow(1 - e, 1 - e));
}

Point ToPolar(const Ellipsoid& earth, Angles position, double hemisphere) {
  const double e = earth.e, sine = std::sin(hemisphere * position.phi);
  const double t =
      std::sqrt((1 - sine) / (1 + sine) * std::pow((1 + e * sine) / (1 - e * sine), e));
  const double rho = PolarRadius(earth) * t;
  return {rho * std::sin(position.lambda), -hemisphere * rho * std::cos(position.lambda)};
}

Angles FromPolar(const Ellipsoid& earth, Point point, double hemisphere) {
  const double e = earth.e, e2 = earth.e2, e4 = earth.e4, e6 = earth.e6, e8 = e4 * e4;
  const double t = std::hypot(point.x, point.y) / PolarRadius(earth);
  const double chi = Pi / 2 - 2 * std::atan(t);
  double phi = chi + SineSeries({e2 / 2 + 5 * e4 / 24 + e6 / 12 + 13 * e8 / 360,
                                 7 * e4 / 48 + 29 * e6 / 240 + 811 * e8 / 11520,
                                 7 * e6 / 120 + 81 * e8 / 1120, 4279 * e8 / 161280},
                                chi);
  // Every round gains two digits or more, so only a NaN uses them all.
  constexpr int mostRounds = 20;
  for (int round = 0; round < mostRounds; ++round) {
    const double previous = phi, eSine = e * std::sin(phi);
    phi = Pi / 2 - 2 * std::atan(t * std::pow((1 - eSine) / (1 + eSine), e / 2));
    if (std::abs(phi - previous) <= 1e-14) break;
  }
  return {std::atan2(point.x, -hemisphere * point.y), hemisphere * phi};
}

// Zones. Their angles are in degrees.

bool IsPolar(double latitude) { return latitude < SouthernLimit || latitude > NorthernLimit; }
double WesternEdge(GridZone zone) { return 6 * (zone.Number - 1.0) - 180; }
double BandLatitude(GridZone zone) { return 8.0 * zone.Band - 80; }

/// Truncates; what no integer can hold, as from a null position, gives `NullInteger`.
int ZoneIndex(double value) {
  return std::abs(value) < 1e9 ? static_cast<int>(value) : NullInteger;
}

/// The central meridian of the transverse Mercator projection for a position in `zone`.
double MercatorMeridian(GridZone zone, double longitude, double latitude) {
  if (longitude > 0 && longitude < 42 && latitude > 72)
    return longitude < 9 ? 4.5 : longitude < 21 ? 15 : longitude < 33 ? 27 : 37.5;
  if (longitude > 0 && longitude < 12 && latitude > 56 && latitude < 64)
    return longitude < 3 ? 1.5 : 7.5;
  return WesternEdge(zone) + 3;
}

double CentralMeridian(GridZone zone, double longitude, double latitude) {
  return IsPolar(latitude) ? 0 : MercatorMeridian(zone, longitude, latitude);
}

// A band may hold both projections, both hemispheres or several central meridians. What follows
// finds out from the coordinates which of them a position was given.

bool HasPolarCoordinates(GridZone zone, Point fromPole) {
  const double latitude = BandLatitude(zone);
  if (latitude != SouthernLimit && latitude != NorthernLimit + 4) return IsPolar(latitude);
  // The caps reach 1113 km from the pole; Mercator coordinates of these bands stay 1480 km away.
  return std::hypot(fromPole.x, fromPole.y) < 1'300'000;
}

bool HasFalseNorthing(GridZone zone, double northing) {
  const double latitude = BandLatitude(zone);
  // The equator's band reaches 4 degrees south, which is less than 500 km.
  return latitude == 0 ? northing > SouthernFalseNorthing - 500'000 : latitude < 0;
}

/// `Pi` is a little more than half a turn, so the longitudes next to 180 and those next to -180
/// share their polar coordinates. Returns the one on the side of the zone.
double OnSideOfZone(GridZone zone, double lambda) {
  const double otherSide = lambda - std::copysign(2 * std::numbers::pi, lambda);
  const bool shared = std::abs(otherSide) < Pi + 1e-8;
  return shared && (otherSide > 0) == (WesternEdge(zone) >= 0) ? otherSide : lambda;
}

/// The central meridian under which a position in `zone` has the Mercator angles `found`.
double MeridianOfMercator(const Ellipsoid& earth, GridZone zone, Angles found) {
  // The two series disagree by centimetres, enough to cross the border of an exception area.
  // Another round trip shows by how much; the rounding keeps a position on a border there.
  const Angles again = FromMercator(earth, ToMercator(earth, found));
  const double offset = Degrees(2 * found.lambda - again.lambda);
  const double latitude = std::round(Degrees(2 * found.phi - again.phi) * 1e10) / 1e10;

  // The meridian changes only in the middle of a zone, and the offsets of its halves never overlap.
  const double westHalf = WesternEdge(zone) + 1.5, eastHalf = westHalf + 3;
  const double west = MercatorMeridian(zone, westHalf, latitude);
  const double east = MercatorMeridian(zone, eastHalf, latitude);
  return std::abs(west + offset - westHalf) < std::abs(east + offset - eastHalf) ? west : east;
}

}  // namespace

void GetGridZone(double Longitude, double Latitude, GridZone& Zone, double& Lambda0) {
  Zone = {ZoneIndex(std::trunc((Longitude + 180) / 6) + 1),
          ZoneIndex(std::round((Latitude + 80) / 8))};
  Lambda0 = Radians(CentralMeridian(Zone, Longitude, Latitude));
}

void GetLambda0(GridZone Zone, double& Lambda0, bool& Error) {
  Error = Zone.Number < 1 || Zone.Number > 61;
  if (Error)
    Print("Invalid grid zone format: ", Zone.Number, Zone.Band);
  else
    Lambda0 = Radians(CentralMeridian(Zone, WesternEdge(Zone), BandLatitude(Zone)));
}

void LatLonToUTM(double Longitude, double Latitude, double& Easting, double& Northing,
                 GridZone& Zone, int Datum) {
  const auto earth = EllipsoidOf(Datum);
  if (!earth) return;
  double lambda0 = 0;
  GetGridZone(Longitude, Latitude, Zone, lambda0);
  const Angles position{Radians(Longitude) - lambda0, Radians(Latitude)};

  if (IsPolar(Latitude)) {
    const Point point = ToPolar(*earth, position, std::copysign(1.0, Latitude));
    Easting = PoleOffset + point.x;
    Northing = PoleOffset + point.y;
  } else {
    const Point point = ToMercator(*earth, position);
    Easting = point.x + FalseEasting;
    Northing = point.y < 0 ? point.y + SouthernFalseNorthing : point.y;
  }
}

void UTMToLatLon(double Easting, double Northing, double& Longitude, double& Latitude,
                 GridZone Zone, int Datum) {
  const auto earth = EllipsoidOf(Datum);
  if (!earth) return;
  double lambda0 = 0;
  bool invalidZone = false;
  GetLambda0(Zone, lambda0, invalidZone);
  if (invalidZone) return Print("Unable to translate UTM to LL");

  const Point fromPole{Easting - PoleOffset, Northing - PoleOffset};
  Angles position;
  if (HasPolarCoordinates(Zone, fromPole)) {
    position = FromPolar(*earth, fromPole, std::copysign(1.0, BandLatitude(Zone)));
    Longitude = Degrees(OnSideOfZone(Zone, position.lambda));
  } else {
    const double falseNorthing = HasFalseNorthing(Zone, Northing) ? SouthernFalseNorthing : 0;
    position = FromMercator(*earth, {Easting - FalseEasting, Northing - falseNorthing});
    const bool mayBeException = BandLatitude(Zone) >= 56;
    if (mayBeException) lambda0 = Radians(MeridianOfMercator(*earth, Zone, position));
    Longitude = Degrees(lambda0 + position.lambda);
  }
  Latitude = Degrees(position.phi);
}

}  // namespace korva
