// Longitude and latitude to and from UTM coordinates (Snyder 1987), or universal polar
// stereographic ones north of 84 and south of -80 degrees.
//
// Positions are in degrees, with longitudes from -180 to 180; eastings and northings are in metres.
// Three peculiarities are kept because stored coordinates may rely on them. Pi has its
// single-precision value and the axes of the ellipsoids are rounded to half a metre, which together
// move a point by some decimetres. And the zones are not the standard ones: see
// `GridZone`.
#pragma once

namespace korva {

inline constexpr int DatumClarke1866 = 1;
inline constexpr int DatumGRS80 = 2;
inline constexpr int DatumWGS84 = 3;  ///< The same as `DatumGRS80`, once rounded.
inline constexpr int DatumInternational1924 = 4;

struct GridZone {
  /// The strip of 6 degrees of longitude: 1 from -180 on, and 61 for 180 itself. The two exception
  /// areas, from 0 to 12 east between 56 and 64 north and from 0 to 42 east beyond 72 north, have
  /// central meridians of their own but keep these numbers.
  int Number = 0;
  /// The band of 8 degrees of latitude that is centred on 8 x `Band` - 80: from -1 to 21, with the
  /// equator in the middle of band 10.
  int Band = 0;

  bool operator==(const GridZone&) const = default;
};

/// The zone of a position, and the central meridian of its projection in radians.
void GetGridZone(double Longitude, double Latitude, GridZone& Zone, double& Lambda0);

/// The central meridian, in radians, at the western edge of a zone and the middle of its band. In a
/// zone that reaches into an exception area or a polar cap, a position may have another one. A zone
/// number outside 1 to 61 gives a line on the screen, sets `Error` and leaves `Lambda0` alone.
void GetLambda0(GridZone Zone, double& Lambda0, bool& Error);

/// An unknown datum gives a line on the screen and leaves the results alone.
void LatLonToUTM(double Longitude, double Latitude, double& Easting, double& Northing,
                 GridZone& Zone, int Datum);

/// The position that `LatLonToUTM` started from, to within 5 cm, or 35 cm in the polar caps. The
/// western border of the exception areas, at longitude 0, does not come back: it shares its
/// coordinates with points inside. An unknown datum or zone number gives lines on the screen and
/// leaves the results alone.
void UTMToLatLon(double Easting, double Northing, double& Longitude, double& Latitude,
                 GridZone Zone, int Datum);

}  // namespace korva
