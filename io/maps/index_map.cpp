#include "io/maps/index_map.h"

#include <algorithm>
#include <cmath>

#include "core/angles.h"
#include "core/errors.h"
#include "core/numtext.h"
#include "core/scales.h"

namespace varnolix {

namespace {

constexpr double kA4Long = 297, kA4Short = 210;  // (millimetres)
constexpr double kMarginLeft = 24, kMarginRight = 24, kMarginTop = 26, kMarginBottom = 18;
constexpr double kTitleSize = 6, kSubtitleSize = 4, kEdgeLabelSize = 2.8, kTickLength = 2;
constexpr double kMaxLabelSize = 3.5;  // about 10 points
constexpr double kMinLabelSize = 1.2;  // about 3.4 points: the smallest that prints legibly

// Graticule steps (seconds of arc), the sheet sizes among them.
constexpr double kDegreeSteps[] = {1,    2,    5,    7.5,  10,    15,    30,    60,    75,     120,    150,
                                   225,  300,  450,  600,  900,   1200,  1800,  3600,  5400,   7200,   10800,
                                   14400, 21600, 36000, 72000, 108000, 216000, 324000};

// "116°26′15″", "39°55′", "120°": the seconds and minutes that the step needs.
std::string DegreeLabel(double Seconds, double StepSeconds) {
  const double rounded = std::round(Seconds * 1000) / 1000;
  const TDMS a = DegreesToDMS(rounded / 3600);
  std::string s = FormatShortest(a.Deg) + "°";
  if (std::fmod(StepSeconds, 3600) == 0) return s;
  const int minutes = static_cast<int>(a.Min);
  s += (minutes < 10 ? "0" : "") + std::to_string(minutes) + "′";
  if (std::fmod(StepSeconds, 60) == 0) return s;
  const double sec = std::round(a.Sec * 1000) / 1000;
  s += (sec < 10 ? "0" : "") + FormatShortest(sec) + "″";
  return s;
}

// 1, 2 or 5 times a power of ten (metres), at least Wanted.
double MetreStep(double Wanted) {
  double p = std::pow(10.0, std::floor(std::log10(Wanted)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * p >= Wanted) return m * p;
  return 10 * p;
}

double DegreeStep(double WantedSeconds) {
  for (double s : kDegreeSteps)
    if (s >= WantedSeconds) return s;
  return kDegreeSteps[std::size(kDegreeSteps) - 1];
}

bool Finite(const TPlaneRange& R) {
  return std::isfinite(R.MinX) && std::isfinite(R.MinY) && std::isfinite(R.MaxX) && std::isfinite(R.MaxY);
}

}  // namespace

double EstimatedTextWidth(std::string_view Text, double Size) {
  double w = 0;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const auto c = static_cast<unsigned char>(Text[i]);
    if (c < 0x80) w += 0.6;
    else if ((c & 0xC0) != 0x80) w += 1.0;  // the first byte of a character beyond ASCII
  }
  return w * Size;
}

std::string IndexMapSubtitle(std::string_view DatumCaption, int ScaleIndex, bool NewStandard) {
  return std::string(DatumCaption) + "　" + std::string(ScaleAt(ScaleIndex).Caption) + "　" +
         (NewStandard ? "新图幅号标准" : "旧图幅号标准");
}

std::optional<TPlaneRange> IndexMapBounds(const TStandardMapUnions& Sheets) {
  std::optional<TPlaneRange> b;
  for (const auto& inner : Sheets)
    for (const TStandardMapUnion& s : inner) {
      const TPlaneRange r{DMSToDegrees(s.MinLon), DMSToDegrees(s.MinLat), DMSToDegrees(s.MaxLon),
                          DMSToDegrees(s.MaxLat)};
      if (!b) b = r;
      b->MinX = std::min(b->MinX, r.MinX), b->MinY = std::min(b->MinY, r.MinY);
      b->MaxX = std::max(b->MaxX, r.MaxX), b->MaxY = std::max(b->MaxY, r.MaxY);
    }
  return b;
}

std::optional<TPlaneRange> IndexMapBounds(const TCustomMapUnions& Sheets) {
  std::optional<TPlaneRange> b;
  for (const auto& row : Sheets)
    for (const TCustomMapUnion& s : row) {
      if (!b) b = TPlaneRange{s.MinX, s.MinY, s.MaxX, s.MaxY};
      b->MinX = std::min(b->MinX, s.MinX), b->MinY = std::min(b->MinY, s.MinY);
      b->MaxX = std::max(b->MaxX, s.MaxX), b->MaxY = std::max(b->MaxY, s.MaxY);
    }
  return b;
}

TIndexMapFrame::TIndexMapFrame(const TIndexMapRequest& Request)
    : Degrees_(Request.Units == TIndexMapRequest::TUnits::Degrees) {
  TPlaneRange b = Request.Bounds;
  if (!Finite(b) || !(b.MaxX > b.MinX) || !(b.MaxY > b.MinY))
    throw TInputError("索引图的范围没有宽度或高度");
  // The requested rectangle and points are drawn in full even where they
  // reach beyond the sheets.
  auto widen = [&b](double X, double Y) {
    if (!std::isfinite(X) || !std::isfinite(Y)) return;
    b.MinX = std::min(b.MinX, X), b.MaxX = std::max(b.MaxX, X);
    b.MinY = std::min(b.MinY, Y), b.MaxY = std::max(b.MaxY, Y);
  };
  if (Request.Area) widen(Request.Area->MinX, Request.Area->MinY), widen(Request.Area->MaxX, Request.Area->MaxY);
  for (const TPlanePoint& p : Request.Points) widen(p.X, p.Y);

  // Ground units per unit of X relative to Y: the cosine of the middle
  // latitude for degrees.
  const double midLat = (b.MinY + b.MaxY) / 2;
  const double xFactor = Degrees_ ? std::max(std::cos(DegreesToRadians(std::clamp(midLat, -89.0, 89.0))), 0.05) : 1;
  const double groundW = (b.MaxX - b.MinX) * xFactor, groundH = b.MaxY - b.MinY;
  const bool landscape = groundW >= groundH;
  PageWidth_ = landscape ? kA4Long : kA4Short;
  PageHeight_ = landscape ? kA4Short : kA4Long;
  const double availW = PageWidth_ - kMarginLeft - kMarginRight;
  const double availH = PageHeight_ - kMarginTop - kMarginBottom;
  const double scale = std::min(availW / groundW, availH / groundH);  // millimetres per ground unit
  ScaleX_ = scale * xFactor;
  ScaleY_ = scale;
  const double plotW = (b.MaxX - b.MinX) * ScaleX_, plotH = groundH * ScaleY_;
  Plot_.Left = kMarginLeft + (availW - plotW) / 2;
  Plot_.Top = kMarginTop + (availH - plotH) / 2;
  Plot_.Right = Plot_.Left + plotW;
  Plot_.Bottom = Plot_.Top + plotH;
  MinX_ = b.MinX;
  MaxY_ = b.MaxY;

  Texts_.push_back({Request.Title, {PageWidth_ / 2, 9}, kTitleSize, TPageText::TAnchor::Middle, true});
  if (!Request.Subtitle.empty())
    Texts_.push_back({Request.Subtitle, {PageWidth_ / 2, 16}, kSubtitleSize, TPageText::TAnchor::Middle, false});
  AddGraticule(Request.SheetWidth, Request.SheetHeight);

  if (Request.Area) {
    const TPlaneRange& a = *Request.Area;
    Area_ = std::array<TPagePoint, 4>{ToPage(a.MinX, a.MaxY), ToPage(a.MaxX, a.MaxY), ToPage(a.MaxX, a.MinY),
                                      ToPage(a.MinX, a.MinY)};
  }
  for (const TPlanePoint& p : Request.Points)
    if (std::isfinite(p.X) && std::isfinite(p.Y)) Points_.push_back(ToPage(p.X, p.Y));
  for (const auto& line : Request.Outlines) {
    std::vector<TPagePoint> page;
    page.reserve(line.size());
    for (const TPlanePoint& p : line)
      if (std::isfinite(p.X) && std::isfinite(p.Y)) page.push_back(ToPage(p.X, p.Y));
    if (page.size() >= 2) Outlines_.push_back(std::move(page));
  }
}

void TIndexMapFrame::AddGraticule(double SheetWidth, double SheetHeight) {
  const double minX = MinX_, maxX = MinX_ + (Plot_.Right - Plot_.Left) / ScaleX_;
  const double maxY = MaxY_, minY = MaxY_ - (Plot_.Bottom - Plot_.Top) / ScaleY_;
  // Degrees are stepped in seconds of arc, metres in metres.
  const double unit = Degrees_ ? 3600 : 1;
  // Room for a label: its width along X, three label heights along Y.
  const double labelW = Degrees_ ? EstimatedTextWidth("116°26′15″", kEdgeLabelSize) : EstimatedTextWidth("1234567", kEdgeLabelSize);
  const double wantX = (labelW + 6) / ScaleX_ * unit, wantY = 3 * kEdgeLabelSize / ScaleY_ * unit;
  // A whole number of sheets when the sheet size is known, else a round step.
  auto step = [&](double Want, double Sheet) {
    if (Sheet > 0 && std::isfinite(Sheet)) return std::max(1.0, std::ceil(Want / (Sheet * unit))) * Sheet * unit;
    return Degrees_ ? DegreeStep(Want) : MetreStep(Want);
  };
  const double stepX = step(wantX, SheetWidth), stepY = step(wantY, SheetHeight);
  auto label = [&](double V, double Step) { return Degrees_ ? DegreeLabel(V, Step) : FormatShortest(V); };
  const double eps = 1e-9;
  for (double k = std::ceil(minX * unit / stepX - eps); k * stepX <= maxX * unit * (1 + eps) + eps; ++k) {
    const double v = k * stepX + 0.0;  // the origin is "0", never "-0" (k is -0 there)
    const double x = Plot_.Left + (v / unit - minX) * ScaleX_;
    Graticule_.push_back({{x, Plot_.Top}, {x, Plot_.Bottom}});
    Ticks_.push_back({{x, Plot_.Bottom}, {x, Plot_.Bottom + kTickLength}});
    Ticks_.push_back({{x, Plot_.Top}, {x, Plot_.Top - kTickLength}});
    Texts_.push_back({label(v, stepX), {x, Plot_.Bottom + kTickLength + kEdgeLabelSize}, kEdgeLabelSize,
                      TPageText::TAnchor::Middle, false});
  }
  for (double k = std::ceil(minY * unit / stepY - eps); k * stepY <= maxY * unit * (1 + eps) + eps; ++k) {
    const double v = k * stepY + 0.0;
    const double y = Plot_.Top + (maxY - v / unit) * ScaleY_;
    Graticule_.push_back({{Plot_.Left, y}, {Plot_.Right, y}});
    Ticks_.push_back({{Plot_.Left - kTickLength, y}, {Plot_.Left, y}});
    Ticks_.push_back({{Plot_.Right, y}, {Plot_.Right + kTickLength, y}});
    Texts_.push_back({label(v, stepY), {Plot_.Left - kTickLength - 1, y}, kEdgeLabelSize, TPageText::TAnchor::End,
                      false});
    Texts_.push_back({label(v, stepY), {Plot_.Right + kTickLength + 1, y}, kEdgeLabelSize,
                      TPageText::TAnchor::Start, false});
  }
}

TPagePoint TIndexMapFrame::ToPage(double X, double Y) const {
  return {Plot_.Left + (X - MinX_) * ScaleX_, Plot_.Top + (MaxY_ - Y) * ScaleY_};
}

TIndexMapSheet TIndexMapFrame::PlaceRect(std::string_view Name, double MinX, double MinY, double MaxX,
                                         double MaxY) const {
  TIndexMapSheet s;
  s.Outline = {ToPage(MinX, MaxY), ToPage(MaxX, MaxY), ToPage(MaxX, MinY), ToPage(MinX, MinY)};
  const double w = (MaxX - MinX) * ScaleX_, h = (MaxY - MinY) * ScaleY_;
  const double perUnit = std::max(EstimatedTextWidth(Name, 1), 0.6);
  double size = std::min({kMaxLabelSize, 0.3 * h, 0.85 * w / perUnit});
  if (!(size >= kMinLabelSize)) size = 0;
  s.Label = {std::string(Name), ToPage((MinX + MaxX) / 2, (MinY + MaxY) / 2), size, TPageText::TAnchor::Middle,
             false};
  return s;
}

TIndexMapSheet TIndexMapFrame::Place(const TStandardMapUnion& S) const {
  if (!Degrees_) throw TInputError("标准图幅只能画在经纬度的索引图上");
  return PlaceRect(S.Name, DMSToDegrees(S.MinLon), DMSToDegrees(S.MinLat), DMSToDegrees(S.MaxLon),
                   DMSToDegrees(S.MaxLat));
}

TIndexMapSheet TIndexMapFrame::Place(const TCustomMapUnion& S) const {
  if (Degrees_) throw TInputError("独立坐标系的图幅只能画在平面坐标的索引图上");
  return PlaceRect(S.Name, S.MinX, S.MinY, S.MaxX, S.MaxY);
}

TPageText TIndexMapFrame::Footer(std::size_t SheetCount, std::size_t Unlabelled) const {
  std::string text = "共 " + std::to_string(SheetCount) + " 幅";
  if (Unlabelled > 0) text += "；其中 " + std::to_string(Unlabelled) + " 幅在图上太小，未注图幅号";
  if (Area_) text += "；红线为所求范围";
  if (!Points_.empty()) text += "；红点为所求各点";
  if (!Outlines_.empty()) text += "；红线为范围文件的边界";
  return {text, {Plot_.Left, PageHeight_ - 6}, kEdgeLabelSize, TPageText::TAnchor::Start, false};
}

namespace {

template <typename TSheets>
TIndexMap Build(const TIndexMapRequest& Request, const TSheets& Sheets) {
  TIndexMap map{TIndexMapFrame(Request), {}, {}};
  std::size_t unlabelled = 0;
  for (const auto& inner : Sheets)
    for (const auto& s : inner) {
      map.Sheets.push_back(map.Frame.Place(s));
      if (map.Sheets.back().Label.Size == 0) ++unlabelled;
    }
  map.Footer = map.Frame.Footer(map.Sheets.size(), unlabelled);
  return map;
}

}  // namespace

TIndexMap BuildIndexMap(const TIndexMapRequest& Request, const TStandardMapUnions& Sheets) {
  return Build(Request, Sheets);
}

TIndexMap BuildIndexMap(const TIndexMapRequest& Request, const TCustomMapUnions& Sheets) {
  return Build(Request, Sheets);
}

}  // namespace varnolix
