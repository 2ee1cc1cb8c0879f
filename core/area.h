// Ellipsoidal areas and the coverage of a user's area by standard sheets.
//
// Areas are on the datum's ellipsoid. The area of the band between the
// equator and latitude B, per radian of longitude, is (a^2 / 2) q(B), with
//   q(B) = (1 - e^2) [sin B / (1 - e^2 sin^2 B) + atanh(e sin B) / e],
// which is R_q^2 sin(xi) for the authalic latitude xi and the authalic radius
// R_q. A sheet (a trapezoid of meridians and parallels) therefore has the closed
// form (a^2 / 2) dL (q(B2) - q(B1)); a polygon whose edges are straight in
// longitude and latitude has -sum over its edges of the integral of
// (a^2 / 2) q(B) dL, which is integrated along each edge by Gauss-Legendre
// quadrature (exact to the last digits for the spans of real edges).
//
// A polygon whose edges are straight in a Gauss-Krüger plane is first
// densified until no point of an edge is more than a tolerance (1 mm) from the
// edge taken straight in longitude and latitude; then the same rule applies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/datum.h"
#include "core/sheets.h"

namespace varnolix {

// A point in degrees: east longitude, north latitude.
struct TLonLat {
  double Lon = 0;  // (degrees)
  double Lat = 0;  // (degrees)
  friend bool operator==(const TLonLat&, const TLonLat&) = default;
};

// A closed ring; the last point is not repeated (a repeated one is ignored).
using TLonLatRing = std::vector<TLonLat>;
// One polygon: the first ring is the outside, the others its holes. Any
// orientation; the inside is where an odd number of rings is crossed.
using TLonLatPolygon = std::vector<TLonLatRing>;
using TLonLatLine = std::vector<TLonLat>;

// An area on one datum: polygons that do not overlap (the union of the
// user's features), lines and points, in degrees.
struct TAreaShape {
  std::vector<TLonLatPolygon> Polygons;
  std::vector<TLonLatLine> Lines;
  std::vector<TLonLat> Points;
  bool Empty() const { return Polygons.empty() && Lines.empty() && Points.empty(); }
};

// The ellipsoid's area functions.
class TEllipsoidArea {
 public:
  // A (metres) the semi-major axis, F the flattening (0 <= F < 1).
  TEllipsoidArea(double A, double F);
  explicit TEllipsoidArea(TDatum Datum);

  // sin of the authalic latitude of LatDeg (degrees).
  double SinAuthalic(double LatDeg) const;
  double AuthalicRadiusSquared() const { return Rq2_; }
  // Area (square metres) of the trapezoid between two meridians and two
  // parallels (degrees); positive whatever the order of the edges.
  double Trapezoid(double MinLonDeg, double MinLatDeg, double MaxLonDeg, double MaxLatDeg) const;
  // The same in two steps, for a row of sheets that shares its parallels:
  // q(MaxLat) - q(MinLat), then the area of the band between two meridians.
  double BandQ(double MinLatDeg, double MaxLatDeg) const;
  double Band(double MinLonDeg, double MaxLonDeg, double BandQ) const;
  // Area (square metres) of a polygon whose edges are straight in longitude and
  // latitude; holes subtract, whatever the orientation of the rings.
  double Polygon(const TLonLatPolygon& P) const;
  // The signed area of one ring: positive when counter-clockwise (east to the
  // right, north up).
  double SignedRing(const TLonLatRing& R) const;
  // The ground distance (metres) between two nearby points, for tolerances.
  double NearbyDistance(const TLonLat& P, const TLonLat& Q) const;

 private:
  double A_, E2_, E_, Qp_, Rq2_;
  double Q(double SinB) const;
};

// The theoretical area (square metres) of a sheet on its datum's ellipsoid.
double SheetTheoreticalArea(TDatum Datum, const TStandardMapUnion& Sheet);

// A plane point (metres, easting then northing) back to degrees.
using TPlaneInverse = std::function<TLonLat(double Easting, double Northing)>;

// A ring whose edges are straight in a plane, as a ring in degrees whose
// straight edges stay within ToleranceM (metres) of the plane's edges.
TLonLatRing DensifyPlaneRing(const std::vector<TPlanePoint>& Ring, const TPlaneInverse& Inverse,
                             const TEllipsoidArea& Ellipsoid, double ToleranceM = 0.001);

// The same for an open line.
TLonLatLine DensifyPlaneLine(const std::vector<TPlanePoint>& Line, const TPlaneInverse& Inverse,
                             const TEllipsoidArea& Ellipsoid, double ToleranceM = 0.001);

// A point in degrees to a plane (metres, easting then northing).
using TPlaneForward = std::function<TPlanePoint(const TLonLat&)>;

// A line whose edges are straight in degrees, in a plane: each edge is cut
// until no point of it is more than ToleranceM (metres) from the plane's chords.
std::vector<TPlanePoint> ProjectLonLatLine(const TLonLatLine& Line, const TPlaneForward& Forward,
                                           double ToleranceM = 0.001);
// The same for a closed ring (the last point not repeated).
std::vector<TPlanePoint> ProjectLonLatRing(const TLonLatRing& Ring, const TPlaneForward& Forward,
                                           double ToleranceM = 0.001);

// The ellipsoidal area (square metres) of a polygon whose edges are straight in
// a Gauss-Krüger plane: the land-survey area of a parcel given in plane
// coordinates. Rings as in TLonLatPolygon.
// ToleranceM (metres) as DensifyPlaneRing's: the area is within about
// ToleranceM times the perimeter.
double PlanePolygonArea(const std::vector<std::vector<TPlanePoint>>& Rings, const TPlaneInverse& Inverse,
                        const TEllipsoidArea& Ellipsoid, double ToleranceM = 0.001);

// The densification of TPlaneCoverage's areas (metres). Its edges are no
// longer than a sheet's diagonal, along which a straight plane edge and the
// edge straight in degrees part by micrometres: the areas are then within
// 1e-10 of the limit of ever finer densification.
inline constexpr double kPlaneAreaToleranceM = 1e-4;

enum class TSheetPlace { Inner, Boundary };

// One sheet of a coverage: its index in the grid's list order, its place, its
// theoretical area and the area of the user's area inside it (square metres).
struct TCoveredSheet {
  std::uint64_t Index = 0;
  TSheetPlace Place = TSheetPlace::Boundary;
  double SheetArea = 0;
  double PartArea = 0;
};

// Consecutive list indices of a coverage: inner sheets, or one boundary sheet.
struct TCoverageRun {
  std::uint64_t First = 0;
  std::uint64_t Count = 0;
  std::int64_t Boundary = -1;  // index into the boundary parts, -1 for inner runs
};

// The sheets of a scale that an area needs, in the usual list order:
// for polygons, the sheets whose interior meets the area's interior; for lines
// and points, every sheet whose extent (edges included) holds a point of them,
// so that a line along a sheet edge gives both sheets and a point on a corner
// the four sheets that meet there. A sheet wholly inside the polygons is inner;
// every other listed sheet is a boundary sheet, whose part is the area of the
// polygons inside it (0 for a sheet reached only by lines and points).
//
// The walk never tests sheets against vertices: each edge visits the cells it
// passes through, the cells between are decided by the crossings of each
// column's centre line, and the parts come from cutting the polygons in
// halves down to single cells. Time and memory grow with the vertices, the
// boundary sheets and the columns; inner sheets are kept as runs.
class TAreaCoverage {
 public:
  // Throws TInputError for an empty area or coordinates outside the earth,
  // TSheetLimitError when more than MaxSheets sheets are listed, and the
  // grid's errors for an area off the numbering.
  TAreaCoverage(const TAreaShape& Area, int ScaleIndex, bool NewStandard, const TProjectionSettings& Settings,
                std::uint64_t MaxSheets = kDefaultMaxSheets);

  const TStandardGrid& Grid() const { return Grid_; }
  std::uint64_t Count() const { return Count_; }
  // Calls Visit for every listed sheet, in list order.
  void ForEach(const std::function<void(const TCoveredSheet&)>& Visit) const;
  // Every listed sheet, in list order (memory in proportion to the count).
  std::vector<TCoveredSheet> Sheets() const;
  // The runs of consecutive list indices, for walking the grid in blocks: each
  // run is either inner sheets or one boundary sheet.
  using TRun = TCoverageRun;
  const std::vector<TRun>& Runs() const { return Runs_; }
  TCoveredSheet At(const TRun& Run, std::uint64_t Index) const;
  // The sum of the parts (square metres): the area's own ellipsoidal area.
  double TotalArea() const { return Total_; }

 private:
  TStandardGrid Grid_;
  TEllipsoidArea Ellipsoid_;
  std::vector<double> RowAreas_;  // theoretical area of a sheet of each row (its first column)
  std::vector<double> RowQ_;      // q(north) - q(south) of each row
  std::vector<TRun> Runs_;
  std::vector<double> Parts_;
  std::uint64_t Count_ = 0;
  double Total_ = 0;
};

// An area in plane coordinates (metres, easting then northing): the user's
// boundary, lines and points in the plane of a grid of plane sheets.
struct TPlaneAreaShape {
  std::vector<std::vector<std::vector<TPlanePoint>>> Polygons;  // rings as in TLonLatPolygon
  std::vector<std::vector<TPlanePoint>> Lines;
  std::vector<TPlanePoint> Points;
  bool Empty() const { return Polygons.empty() && Lines.empty() && Points.empty(); }
};

// The plane sheets (Width x Height metres, laid from OriginX, OriginY) that an
// area needs, by the rules of TAreaCoverage: the sheets whose interior meets
// the polygons, and every sheet whose extent holds a point of the lines and
// points; each inner or boundary. With Inverse the areas are ellipsoidal, the
// edges of sheets and polygons straight in the plane (the land-survey rule
// for parcels given in plane coordinates), densified to kPlaneAreaToleranceM;
// without it they are plane areas.
// The walk is TAreaCoverage's: no sheet is tested against every vertex.
class TPlaneCoverage {
 public:
  // Throws TInputError for an empty area, a coordinate or a size that is not
  // finite (or a size not above 0), an area more than 1,000,000 sheets
  // across; TSheetLimitError when more than MaxSheets sheets are listed.
  TPlaneCoverage(const TPlaneAreaShape& Area, double OriginX, double OriginY, double Width, double Height,
                 const TPlaneInverse& Inverse, std::optional<TEllipsoidArea> Ellipsoid,
                 std::uint64_t MaxSheets = kDefaultMaxSheets);

  std::uint64_t Count() const { return Count_; }
  // The extent of the listed sheets (metres); nullopt when none is listed.
  std::optional<TPlaneRange> Bounds() const;
  // The sheet whose south-west corner is (MinX, MinY), if it is listed.
  std::optional<TCoveredSheet> Find(double MinX, double MinY) const;
  // The same without its areas.
  bool Lists(double MinX, double MinY) const { return RunOf(MinX, MinY) != nullptr; }
  // Every listed sheet in the coverage's order (columns from the west, each
  // from the north), with its south-west corner.
  void ForEach(const std::function<void(double MinX, double MinY, const TCoveredSheet&)>& Visit) const;
  // The sum of the parts (square metres): the area's own area.
  double TotalArea() const { return Total_; }
  // The theoretical area (square metres) of the sheet at (MinX, MinY).
  double SheetArea(double MinX, double MinY) const;

 private:
  double West_ = 0, North_ = 0, Width_ = 1, Height_ = 1;
  std::size_t Columns_ = 0, Rows_ = 0;
  TPlaneInverse Inverse_;
  std::optional<TEllipsoidArea> Ellipsoid_;
  std::vector<TCoverageRun> Runs_;
  std::vector<double> Parts_;
  std::uint64_t Count_ = 0;
  double Total_ = 0;
  TCoveredSheet At(const TCoverageRun& Run, std::uint64_t Index) const;
  const TCoverageRun* RunOf(double MinX, double MinY, std::uint64_t* Index = nullptr) const;
};

}  // namespace varnolix
