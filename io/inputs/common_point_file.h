// The common-point file: points known in two datums, from which the
// transformation parameters are solved.
//
// A text file (GBK or UTF-8, as TTextLineReader decides), one point a line:
//
//   name, source first, source second[, source height], target first, target second[, target height]
//
// Fields are separated by commas (CSV) or by blanks and tabs. Geodetic
// coordinates are longitude then latitude, each in decimal degrees
// (116.391) or D:M:S (116:23:27.6); plane coordinates are easting X then
// northing Y in metres, as the rest of the tool writes them. Heights
// (metres) are either on every point or on none: five fields a line without
// heights, seven with. Blank lines and lines starting with "#" are skipped;
// a first line whose coordinate fields are all not numbers is a header.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace varnolix {

enum class TCoordinateKind { Geodetic, Plane };

// One coordinate of a common point: longitude and latitude (degrees) or
// easting and northing (metres), and the height (metres; 0 when not given).
struct TPointCoordinates {
  double First = 0;
  double Second = 0;
  double Height = 0;
  friend bool operator==(const TPointCoordinates&, const TPointCoordinates&) = default;
};

struct TCommonPoint {
  std::string Name;
  TPointCoordinates Source;
  TPointCoordinates Target;
  std::size_t Line = 0;  // 1-based line of the file
  friend bool operator==(const TCommonPoint&, const TCommonPoint&) = default;
};

struct TCommonPointSet {
  std::vector<TCommonPoint> Points;
  bool HasHeights = false;
};

// Reads the lines of a common-point file. Every fault throws TFileFormatError
// naming FileName, the line and the text: a wrong number of fields, a field
// that is not a number or angle, an empty name, a latitude beyond ±90° or a
// longitude beyond ±180° for geodetic points (with a hint that plane
// points need the plane kind), heights on some lines only, a name used twice.
TCommonPointSet ParseCommonPointLines(const std::vector<std::string>& Lines, TCoordinateKind Kind,
                                      const std::string& FileName);

// Reads Path by ParseCommonPointLines.
TCommonPointSet ReadCommonPointFile(const std::string& Path, TCoordinateKind Kind);

// The lines of a common-point file in CSV with a header line; numbers in
// shortest round-trip form, so that reading them back gives the same values.
std::vector<std::string> CommonPointLines(const TCommonPointSet& Set, TCoordinateKind Kind);

}  // namespace varnolix
