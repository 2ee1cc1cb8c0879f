// The layout of an index map (索引图): a picture of a result on one A4 page,
// every sheet outlined with its number, the requested rectangle or points
// drawn over the sheets, the graticule labelled at the edges of the plot (in
// degrees and minutes, or in metres for an independent grid) and a title with
// the datum, the scale and the standard.
//
// The layout is plain geometry in page millimetres, measured from the page's
// top-left corner with Y downwards; it knows no file format and no toolkit. The
// SVG writer serialises it, and a painter of the window can draw the same
// layout element by element. A frame is made once from the result's bounds;
// sheets are then placed one at a time, so a picture of any number of sheets
// is drawn in constant memory.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"

namespace varnolix {

// A point of the page (millimetres from the top-left corner, Y downwards).
struct TPagePoint {
  double X = 0;
  double Y = 0;
  friend bool operator==(const TPagePoint&, const TPagePoint&) = default;
};

struct TPageRect {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;  // (millimetres)
};

// A line of text. At is the middle of its left end (Start), of its centre
// (Middle) or of its right end (End); Size is the height of the font
// (millimetres). A text of Size 0 is not drawn.
struct TPageText {
  enum class TAnchor { Start, Middle, End };
  std::string Text;
  TPagePoint At;
  double Size = 0;
  TAnchor Anchor = TAnchor::Middle;
  bool Bold = false;
};

struct TPageLine {
  TPagePoint From, To;
};

// One sheet on the page: its outline (upper-left, upper-right, lower-right,
// lower-left) and its number inside it. Label.Size is 0 when the sheet is too
// small on the page for a readable number.
struct TIndexMapSheet {
  std::array<TPagePoint, 4> Outline;
  TPageText Label;
};

// What the picture shows. Coordinates are degrees (X longitude, Y latitude)
// for standard sheets and metres (X, Y of the independent system) for an
// independent grid.
struct TIndexMapRequest {
  enum class TUnits { Degrees, Metres };
  TUnits Units = TUnits::Degrees;
  TPlaneRange Bounds;                // what the sheets cover; must have width and height
  std::optional<TPlaneRange> Area;   // the requested rectangle
  std::vector<TPlanePoint> Points;   // the requested points
  std::vector<std::vector<TPlanePoint>> Outlines;  // the rings and lines of a user's area
  // The sheet size (request units; 0 for none): the graticule then follows
  // the sheet lines, one line every so many sheets.
  double SheetWidth = 0;
  double SheetHeight = 0;
  std::string Title = "图幅索引图";
  std::string Subtitle;              // datum, scale and standard (IndexMapSubtitle)
};

// "北京54坐标系　1:1万　新图幅号标准" from the datum's caption, the scale index
// (0 to 7) and the standard.
std::string IndexMapSubtitle(std::string_view DatumCaption, int ScaleIndex, bool NewStandard);

// The least rectangle that holds every sheet (degrees, or metres for an
// independent grid); nullopt when the result holds no sheet.
std::optional<TPlaneRange> IndexMapBounds(const TStandardMapUnions& Sheets);
std::optional<TPlaneRange> IndexMapBounds(const TCustomMapUnions& Sheets);

// The page, the plot and the transform into it, the graticule, the title and
// the overlay of the request. Degrees are drawn with the east-west scale
// shortened by the cosine of the middle latitude, so that sheets keep their
// shape on the ground; metres at one scale both ways.
class TIndexMapFrame {
 public:
  // Throws TInputError when Bounds has no width or height or is not finite.
  explicit TIndexMapFrame(const TIndexMapRequest& Request);

  double PageWidth() const { return PageWidth_; }    // (millimetres) 297 landscape, 210 portrait
  double PageHeight() const { return PageHeight_; }  // (millimetres)
  const TPageRect& Plot() const { return Plot_; }    // the drawn part of Bounds, framed
  bool InDegrees() const { return Degrees_; }

  // A point of the request's units on the page.
  TPagePoint ToPage(double X, double Y) const;
  // Page millimetres per unit along X and along Y.
  double ScaleX() const { return ScaleX_; }
  double ScaleY() const { return ScaleY_; }

  const std::vector<TPageText>& Texts() const { return Texts_; }        // title and graticule labels
  const std::vector<TPageLine>& Ticks() const { return Ticks_; }        // short marks outside the plot
  const std::vector<TPageLine>& Graticule() const { return Graticule_; }  // thin lines across the plot
  const std::optional<std::array<TPagePoint, 4>>& Area() const { return Area_; }
  const std::vector<TPagePoint>& Points() const { return Points_; }
  const std::vector<std::vector<TPagePoint>>& Outlines() const { return Outlines_; }

  // A standard sheet by its extent (degrees frames only).
  TIndexMapSheet Place(const TStandardMapUnion& Sheet) const;
  // An independent-grid sheet by its rectangle (metres frames only).
  TIndexMapSheet Place(const TCustomMapUnion& Sheet) const;

  // The line under the plot that gives the count of sheets, and says so when
  // some numbers were too small to print.
  TPageText Footer(std::size_t SheetCount, std::size_t Unlabelled) const;

 private:
  TIndexMapSheet PlaceRect(std::string_view Name, double MinX, double MinY, double MaxX, double MaxY) const;
  void AddGraticule(double SheetWidth, double SheetHeight);

  bool Degrees_;
  double PageWidth_ = 0, PageHeight_ = 0;
  TPageRect Plot_;
  double MinX_ = 0, MaxY_ = 0;  // the request's units at the plot's top-left corner
  double ScaleX_ = 0, ScaleY_ = 0;
  std::vector<TPageText> Texts_;
  std::vector<TPageLine> Ticks_, Graticule_;
  std::optional<std::array<TPagePoint, 4>> Area_;
  std::vector<TPagePoint> Points_;
  std::vector<std::vector<TPagePoint>> Outlines_;
};

// A whole picture, for painters that hold it.
struct TIndexMap {
  TIndexMapFrame Frame;
  std::vector<TIndexMapSheet> Sheets;
  TPageText Footer;
};
TIndexMap BuildIndexMap(const TIndexMapRequest& Request, const TStandardMapUnions& Sheets);
TIndexMap BuildIndexMap(const TIndexMapRequest& Request, const TCustomMapUnions& Sheets);

// The width of Text on the page at font height Size (millimetres), as the
// layout estimates it: 0.6 of the height for a character of ASCII, a full
// height for any other (Chinese characters are square).
double EstimatedTextWidth(std::string_view Text, double Size);

}  // namespace varnolix
