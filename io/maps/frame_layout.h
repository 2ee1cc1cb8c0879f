// The frame of a map sheet (图廓整饰): the inner frame in the plane
// coordinates of the sheet's zone, the outer frame, the kilometre grid with its
// labels, the corner coordinates, the 接图表 of the eight neighbours, the sheet
// name and number, the scale and the notes.
//
// The layout is plain geometry in metres of the zone (X easting, Y northing),
// as a CAD drawing of the sheet holds it; sizes on paper (line widths, text
// heights, spacings) are given in paper millimetres and turned into metres by
// the scale. It knows no file format and no toolkit: the DXF writer puts it
// into a drawing as it stands, the SVG writer onto a page of true paper size.
//
// Dimensions on paper (millimetres):
//   inner frame            0.15 wide, the edges densified so that the drawn
//                          chords lie within 0.1 of the true meridians and
//                          parallels
//   minute band (分度带)    standard sheets: 1.0 wide, against the inner frame,
//                          black and white by whole minutes of longitude and
//                          latitude (the black minutes are those of even
//                          count from 0°, so that the bands of adjoining
//                          sheets run on), its outer edge 0.1 wide; across it
//                          a tick every 10″ where 10″ of latitude is at least
//                          2 on paper (1:100,000 and larger scales)
//   outer frame            1.0 wide, 12 outside the inner frame
//   kilometre grid         0.15 wide: lines at 1:10,000 and smaller scales,
//                          crosses of 10 (5 each way) at larger scales and on
//                          plane sheets; every 100 on paper, every kilometre
//                          at 1:10,000 and 1:25,000
//   grid labels            2.5 high, 3.5 outside the inner frame
//   corner longitudes and latitudes   2.5 high, 8 outside the inner frame
//   neighbouring zone's grid (邻带方里网)   standard sheets near their zone's
//                          edge, when asked: ticks 0.15 wide from 9.5 to 11.5
//                          outside the inner frame (reaching the outer frame)
//                          along the other zone's kilometre lines, labelled
//                          2 high at 8 outside as the own grid is, the labels
//                          that would run into the corner coordinates left
//                          out; a line "邻带方里网：中央经线 L°" 3 high below
//                          the outer frame on the right
//   sheet name / number    7 / 5 high, above the outer frame
//   scale                  4 high, below the outer frame
//   notes                  3 high, lines 5 apart, below the outer frame on the left
//   接图表                  3 x 3 cells of 20 x 7, text 2 high, 3 above the
//                          outer frame on the left, the middle cell hatched
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/datum.h"
#include "core/records.h"
#include "core/sheets.h"

namespace varnolix {

enum class TFrameLayer { InnerFrame, OuterFrame, Grid, Notes, Neighbours, MinuteBand, NeighbourZoneGrid };
inline constexpr int kFrameLayerCount = 7;

// "内图廓", "外图廓", "方里网", "注记", "接图表", "分度带", "邻带方里网".
std::string_view FrameLayerName(TFrameLayer Layer);

struct TFramePolyline {
  TFrameLayer Layer = TFrameLayer::InnerFrame;
  std::vector<TPlanePoint> Points;  // (metres of the zone)
  bool Closed = false;
  double WidthMm = 0.15;  // line width on paper (millimetres)
};

// A line of text. At is the point of the text's alignment: the left end, the
// centre or the right end of the line, halfway up the letters.
struct TFrameText {
  enum class TAlign { Left, Centre, Right };
  TFrameLayer Layer = TFrameLayer::Notes;
  std::string Text;  // UTF-8
  TPlanePoint At;    // (metres of the zone)
  double HeightMm = 2.5;
  TAlign Align = TAlign::Centre;
  double AngleDeg = 0;  // anticlockwise from the X axis
};

// One sheet to frame. A standard sheet has a number that the national grids
// know (Standard set); a plane sheet is a rectangle of the zone's plane (the
// urban sheets, Plane set).
struct TFrameRequest {
  std::string Number;
  std::string Name;  // the sheet's name; "" for none
  int ScaleIndex = 6;
  // A standard sheet, its datum and zone. CentralMeridian 0: the zone of the
  // sheet's centre, eastings without the zone prefix.
  std::optional<TGeoRect> Standard;
  TDatum Datum = TDatum::Beijing1954;
  bool IsThreeDegree = true;
  double CentralMeridian = 0;  // (degrees)
  // A plane sheet (metres of the zone).
  std::optional<TPlaneRange> Plane;
  // The 3 x 3 接图表, rows from the north, columns from the west; the middle
  // cell is the sheet itself and stays blank. "" for a neighbour off the grid.
  std::array<std::array<std::string, 3>, 3> Neighbours;
  std::vector<std::string> Notes;  // lines under the frame on the left
  // The neighbouring zone's kilometre ticks (邻带方里网) on a standard sheet
  // near its zone's edge; nothing is drawn for a sheet further in.
  bool NeighbourZoneGrid = false;
};

struct TFrameLayout {
  std::string Number;
  double MetresPerMm = 0;                  // ground metres per paper millimetre (the scale / 1000)
  std::array<TPlanePoint, 4> InnerCorners;  // upper-left, upper-right, lower-right, lower-left
  std::vector<TFramePolyline> Lines;
  std::vector<TFrameText> Texts;
  TPlaneRange Extent;  // everything drawn, the texts by their estimated size (metres)
};

// "1:10 000": the scale's denominator in groups of three digits.
std::string ScaleText(int ScaleIndex);

// The scale's denominator: 10000 for 1:10,000.
double ScaleDenominator(int ScaleIndex);

// The spacing of the kilometre grid (metres) at a scale: 100 mm on paper,
// 1,000 m at 1:10,000 and 1:25,000.
double GridSpacing(int ScaleIndex, bool Standard);

// The default notes: the datum's name, "1985国家高程基准", "3°分带" or "6°分带"
// (the zone only for standard sheets or when ZoneKnown).
std::vector<std::string> DefaultFrameNotes(TDatum Datum, bool IsThreeDegree, bool ZoneKnown);

// "116°22′30″" from degrees, to the whole second.
std::string DmsText(double Degrees);

// The central meridian a standard sheet is drawn on: the given one, else the
// meridian of the zone of the sheet's centre. Throws TInputError when a part
// of the sheet lies more than 6° of longitude from it, or beyond 84° of
// latitude, where the projection of the sheet would not hold; the message
// names the sheet and the reason.
double FrameMeridian(const TFrameRequest& Request);

// How near its zone's edge a standard sheet must come to carry the
// neighbouring zone's grid: 30′ of longitude in 6° zones, 15′ in 3° zones
// (degrees).
double NeighbourZoneBand(bool IsThreeDegree);

// The central meridian (degrees) of the zone whose kilometre grid the sheet
// carries beside its own: the zone east of the sheet's when the sheet comes
// within NeighbourZoneBand of its zone's east edge, the zone west when of the
// west edge; nullopt when it comes near neither. Throws TInputError naming
// the sheet for a plane sheet, a sheet smaller in scale than 1:100,000 and a
// given central meridian that is no meridian of a 3° or 6° zone as the
// request counts them: there is then no neighbouring zone to draw.
std::optional<double> NeighbourZoneMeridian(const TFrameRequest& Request);

// The point of a standard sheet's plane at longitude and latitude (degrees)
// on the central meridian L0 (degrees) with the false easting the request's
// eastings carry (the zone prefix when a central meridian was given).
TPlanePoint FramePointOnMeridian(const TFrameRequest& Request, double L0, double LonDeg, double LatDeg);

// The request of a standard sheet by its number, projected as Projection
// says, its 接图表 the eight neighbours' numbers. Throws TInputError naming
// the number when it is not a sheet of the grids.
TFrameRequest StandardFrameRequest(std::string_view Number, const TProjectionSettings& Projection);

// The request of a plane sheet at ScaleIndex; NeighbourName(Dx, Dy) names the
// sheet Dx sheets east and Dy sheets north of it ("" for none).
TFrameRequest PlaneFrameRequest(const TCustomMapUnion& Sheet, int ScaleIndex,
                                const std::function<std::string(int Dx, int Dy)>& NeighbourName);

// The layout of one sheet. Throws TInputError as FrameMeridian, and for a
// request with neither or both of Standard and Plane.
TFrameLayout BuildFrameLayout(const TFrameRequest& Request);

// The points of the kilometre grid (Spacing metres apart) that lie inside the
// inner frame of Layout, rows from the north, each from the west.
std::vector<TPlanePoint> FrameGridIntersections(const TFrameLayout& Layout, double Spacing);

// The point of the standard sheet's plane at longitude and latitude (degrees)
// as the layout projects it (the same meridian and easting for the whole sheet).
TPlanePoint FramePoint(const TFrameRequest& Request, double LonDeg, double LatDeg);

}  // namespace varnolix
