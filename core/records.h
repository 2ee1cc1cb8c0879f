// The plain value records that every computation of Varnolix passes around.
#pragma once

#include <string>
#include <vector>

namespace varnolix {

// An angle as degrees, minutes and seconds of arc. Values typed by the user are
// kept as typed (a seconds field of 60 simply counts as one more minute); values
// made by DegreesToDMS have whole Deg and Min.
struct TDMS {
  double Deg = 0;  // (degrees)
  double Min = 0;  // (minutes of arc)
  double Sec = 0;  // (seconds of arc)
  friend bool operator==(const TDMS&, const TDMS&) = default;
};

// A geographic point: east longitude, then north latitude.
struct TGeoPoint {
  TDMS Lon;
  TDMS Lat;
  friend bool operator==(const TGeoPoint&, const TGeoPoint&) = default;
};

// A geographic rectangle. (MinLon, MinLat) is the lower-left corner and
// (MaxLon, MaxLat) the upper-right one.
struct TGeoRect {
  TDMS MinLon;  // west edge
  TDMS MinLat;  // south edge
  TDMS MaxLon;  // east edge
  TDMS MaxLat;  // north edge
  friend bool operator==(const TGeoRect&, const TGeoRect&) = default;
};

// A point of the Gauss-Krüger plane (metres). X is the easting, including the
// false easting of 500,000 m and, when a central meridian was given, the zone
// prefix times 1,000,000 m; Y is the northing from the equator.
struct TPlanePoint {
  double X = 0;  // easting (metres)
  double Y = 0;  // northing (metres)
  friend bool operator==(const TPlanePoint&, const TPlanePoint&) = default;
};

// One standard map sheet: its number, its extent and its four projected corners
// in the order upper-left, upper-right, lower-right, lower-left.
struct TStandardMapUnion {
  std::string Name;
  TDMS MinLon;
  TDMS MinLat;
  TDMS MaxLon;
  TDMS MaxLat;
  TPlanePoint UpperLeft;
  TPlanePoint UpperRight;
  TPlanePoint LowerRight;
  TPlanePoint LowerLeft;

  TGeoRect Rect() const { return {MinLon, MinLat, MaxLon, MaxLat}; }
  void SetRect(const TGeoRect& R) {
    MinLon = R.MinLon;
    MinLat = R.MinLat;
    MaxLon = R.MaxLon;
    MaxLat = R.MaxLat;
  }
  friend bool operator==(const TStandardMapUnion&, const TStandardMapUnion&) = default;
};

// One sheet of an independent plane grid (plane units, metres by convention).
struct TCustomMapUnion {
  std::string Name;
  double MinX = 0;
  double MinY = 0;
  double MaxX = 0;
  double MaxY = 0;
  friend bool operator==(const TCustomMapUnion&, const TCustomMapUnion&) = default;
};

// Standard sheets of a grid: the outer array holds the columns from west to
// east, each inner array the sheets of one column from north to south. The
// results of conversion and point look-up hold one inner array per source item.
using TStandardMapUnions = std::vector<std::vector<TStandardMapUnion>>;

// Independent-grid sheets: one inner array per row, rows by increasing Y, each
// row by increasing X.
using TCustomMapUnions = std::vector<std::vector<TCustomMapUnion>>;

// A rectangle of an independent plane system.
struct TPlaneRange {
  double MinX = 0;
  double MinY = 0;
  double MaxX = 0;
  double MaxY = 0;
  friend bool operator==(const TPlaneRange&, const TPlaneRange&) = default;
};

}  // namespace varnolix
