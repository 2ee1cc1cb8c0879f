#include "io/maps/frame_layout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/angles.h"
#include "core/errors.h"
#include "core/neighbours.h"
#include "core/numtext.h"
#include "core/projection.h"
#include "core/scales.h"
#include "io/maps/index_map.h"

namespace varnolix {

namespace {

// Paper dimensions (millimetres); see the header.
constexpr double kInnerWidth = 0.15;
constexpr double kOuterWidth = 1.0;
constexpr double kOuterGap = 12;
constexpr double kGridWidth = 0.15;
constexpr double kCrossArm = 5;
constexpr double kDensifyTolerance = 0.05;  // half the 0.1 mm the drawing must hold, for a margin
constexpr double kLabelHeight = 2.5;
constexpr double kLabelOffset = 3.5;
constexpr double kCornerOffset = 8;
constexpr double kNumberHeight = 5;
constexpr double kNameHeight = 7;
constexpr double kScaleHeight = 4;
constexpr double kNoteHeight = 3;
constexpr double kNoteSpacing = 5;
constexpr double kCellWidth = 20;
constexpr double kCellHeight = 7;
constexpr double kCellText = 2;
constexpr double kTableGap = 3;
constexpr double kHatchSpacing = 2;
constexpr double kMaxLatitude = 84;
constexpr double kMaxLongitudeFromMeridian = 6;
constexpr double kBandWidth = 1.0;
constexpr double kBandEdgeWidth = 0.1;
constexpr double kBandTickSeconds = 10;
constexpr double kBandLeastTick = 2;   // the shortest spacing of the band's ticks
constexpr double kBandSample = 5;      // the bars' points apart at most; their chords stay within 0.001 of the curve
constexpr double kZoneTickFrom = 9.5;
constexpr double kZoneTickTo = 11.5;
constexpr double kZoneLabelOffset = 8;
constexpr double kZoneLabelHeight = 2;
constexpr double kZoneNoteHeight = 3;
constexpr int kSmallestZoneGridScale = 3;  // 1:100,000
constexpr double kMetresPerDegree = 111'000;  // of latitude, near enough to bracket a search

// The root of F between A and B, where F changes sign, to the last bits of
// the argument (Illinois' false position: a few steps for a smooth F).
template <class F>
double Root(F f, double A, double B) {
  double fa = f(A), fb = f(B);
  if (fa == 0) return A;
  if (fb == 0) return B;
  int side = 0;
  double c = A;
  for (int i = 0; i < 100 && std::fabs(B - A) > 1e-13 * std::max(1.0, std::fabs(A)); ++i) {
    c = (A * fb - B * fa) / (fb - fa);
    const double fc = f(c);
    if (fc == 0) return c;
    if ((fc < 0) == (fb < 0)) {
      B = c, fb = fc;
      if (side == -1) fa /= 2;
      side = -1;
    } else {
      A = c, fa = fc;
      if (side == 1) fb /= 2;
      side = 1;
    }
  }
  return c;
}

TPlanePoint Add(TPlanePoint A, double X, double Y) { return {A.X + X, A.Y + Y}; }

double DistanceToChord(TPlanePoint P, TPlanePoint A, TPlanePoint B) {
  const double dx = B.X - A.X, dy = B.Y - A.Y;
  const double len = std::hypot(dx, dy);
  if (len == 0) return std::hypot(P.X - A.X, P.Y - A.Y);
  return std::fabs((P.X - A.X) * dy - (P.Y - A.Y) * dx) / len;
}

// The point where the lines through A along Da and through B along Db meet;
// A itself when they are parallel.
TPlanePoint Meet(TPlanePoint A, TPlanePoint Da, TPlanePoint B, TPlanePoint Db) {
  const double det = Da.X * Db.Y - Da.Y * Db.X;
  if (std::fabs(det) < 1e-300) return A;
  const double t = ((B.X - A.X) * Db.Y - (B.Y - A.Y) * Db.X) / det;
  return {A.X + t * Da.X, A.Y + t * Da.Y};
}

// Kilometres of a grid value (metres) with the decimals the spacing needs;
// abbreviated to the last two whole kilometres.
std::string GridLabel(double Metres, double Spacing, bool Full) {
  const int decimals = Spacing >= 1000 ? 0 : Spacing >= 100 ? 1 : 2;
  double km = Metres / 1000;
  if (!Full) km = km - std::floor(km / 100) * 100;
  return FormatFixed(km + 0.0, decimals);
}

class TBuilder {
 public:
  explicit TBuilder(const TFrameRequest& R) : R_(R) {
    L_.Number = R.Number;
    L_.MetresPerMm = ScaleDenominator(R.ScaleIndex) / 1000;
    K_ = L_.MetresPerMm;
  }

  TFrameLayout Build() {
    if (R_.Standard.has_value() == R_.Plane.has_value())
      throw TInputError("图幅 " + R_.Number + " 应为标准图幅或平面图幅之一");
    if (R_.Standard) {
      Meridian_ = FrameMeridian(R_);
      InnerStandard();
    } else {
      InnerPlane();
    }
    Outer();
    Grid();
    if (R_.Standard) {
      MinuteBand();
      CornerDegrees();
      if (R_.NeighbourZoneGrid) NeighbourZoneGrid();
    } else if (R_.NeighbourZoneGrid) {
      NeighbourZoneMeridian(R_);  // refuses the plane sheet with its reason
    }
    Titles();
    NeighbourTable();
    Notes();
    FindExtent();
    return std::move(L_);
  }

 private:
  TPlanePoint Project(double Lon, double Lat) const { return FramePoint(R_, Lon, Lat); }

  void Line(TFrameLayer Layer, std::vector<TPlanePoint> Points, bool Closed, double Width) {
    L_.Lines.push_back({Layer, std::move(Points), Closed, Width});
  }
  void Text(TFrameLayer Layer, std::string S, TPlanePoint At, double Height, TFrameText::TAlign Align,
            double Angle = 0) {
    if (S.empty()) return;
    L_.Texts.push_back({Layer, std::move(S), At, Height, Align, Angle});
  }

  // Appends the points of the curve from (Lon0, Lat0) to (Lon1, Lat1) along a
  // meridian or parallel after A, ending with B, so that no chord strays
  // further than the tolerance from the curve.
  void Densify(double Lon0, double Lat0, double Lon1, double Lat1, TPlanePoint A, TPlanePoint B, int Depth,
               std::vector<TPlanePoint>& Out) const {
    const double lonM = (Lon0 + Lon1) / 2, latM = (Lat0 + Lat1) / 2;
    const TPlanePoint m = Project(lonM, latM);
    if (Depth < 24 && DistanceToChord(m, A, B) > kDensifyTolerance * K_) {
      Densify(Lon0, Lat0, lonM, latM, A, m, Depth + 1, Out);
      Densify(lonM, latM, Lon1, Lat1, m, B, Depth + 1, Out);
      return;
    }
    // A chord whose middle is close may still bulge in its quarters when
    // the curve turns: check them too before taking it.
    if (Depth < 24) {
      const TPlanePoint q1 = Project((Lon0 + lonM) / 2, (Lat0 + latM) / 2);
      const TPlanePoint q3 = Project((lonM + Lon1) / 2, (latM + Lat1) / 2);
      if (DistanceToChord(q1, A, B) > kDensifyTolerance * K_ || DistanceToChord(q3, A, B) > kDensifyTolerance * K_) {
        Densify(Lon0, Lat0, lonM, latM, A, m, Depth + 1, Out);
        Densify(lonM, latM, Lon1, Lat1, m, B, Depth + 1, Out);
        return;
      }
    }
    Out.push_back(B);
  }

  void InnerStandard() {
    const TGeoRect& g = *R_.Standard;
    const double w = DMSToDegrees(g.MinLon), e = DMSToDegrees(g.MaxLon);
    const double s = DMSToDegrees(g.MinLat), n = DMSToDegrees(g.MaxLat);
    const TPlanePoint ul = Project(w, n), ur = Project(e, n), lr = Project(e, s), ll = Project(w, s);
    L_.InnerCorners = {ul, ur, lr, ll};
    std::vector<TPlanePoint> ring{ul};
    Densify(w, n, e, n, ul, ur, 0, ring);
    Densify(e, n, e, s, ur, lr, 0, ring);
    Densify(e, s, w, s, lr, ll, 0, ring);
    Densify(w, s, w, n, ll, ul, 0, ring);
    ring.pop_back();  // back at the upper-left corner: the ring closes itself
    Inner_ = ring;
    Line(TFrameLayer::InnerFrame, std::move(ring), true, kInnerWidth);
  }

  // The sides of a standard sheet clockwise from the upper-left corner: the
  // north side from the west, the east side from the north, the south side
  // from the east, the west side from the south.
  struct TSide {
    double Lon0, Lat0, Lon1, Lat1;
    bool Parallel() const { return Lat0 == Lat1; }
  };
  std::array<TSide, 4> Sides() const {
    const TGeoRect& g = *R_.Standard;
    const double w = DMSToDegrees(g.MinLon), e = DMSToDegrees(g.MaxLon);
    const double s = DMSToDegrees(g.MinLat), n = DMSToDegrees(g.MaxLat);
    return {TSide{w, n, e, n}, TSide{e, n, e, s}, TSide{e, s, w, s}, TSide{w, s, w, n}};
  }
  static double SideLon(const TSide& S, double F) { return S.Lon0 + F * (S.Lon1 - S.Lon0); }
  static double SideLat(const TSide& S, double F) { return S.Lat0 + F * (S.Lat1 - S.Lat0); }
  TPlanePoint SidePoint(const TSide& S, double F) const { return Project(SideLon(S, F), SideLat(S, F)); }
  // The unit normal of the side at the point of longitude and latitude
  // (degrees), pointing out of the sheet: to the left of the clockwise sides.
  TPlanePoint Outward(const TSide& S, double Lon, double Lat) const {
    const double h = 1e-7 * std::max(std::fabs(S.Lon1 - S.Lon0), std::fabs(S.Lat1 - S.Lat0));
    const double dLon = S.Parallel() ? (S.Lon1 > S.Lon0 ? h : -h) : 0;
    const double dLat = S.Parallel() ? 0 : (S.Lat1 > S.Lat0 ? h : -h);
    const TPlanePoint a = Project(Lon - dLon, Lat - dLat), b = Project(Lon + dLon, Lat + dLat);
    const double dx = b.X - a.X, dy = b.Y - a.Y, len = std::hypot(dx, dy);
    return {-dy / len, dx / len};
  }
  double PaperLength(const TSide& S) const {
    const TPlanePoint a = SidePoint(S, 0), b = SidePoint(S, 1);
    return std::hypot(b.X - a.X, b.Y - a.Y) / K_;
  }
  // Points of the side from fraction F0 to F1, Offset metres outside it, no
  // more than kBandSample apart on paper.
  std::vector<TPlanePoint> Offset(const TSide& S, double F0, double F1, double Offset) const {
    const int n = std::max(1, static_cast<int>(std::ceil(PaperLength(S) * std::fabs(F1 - F0) / kBandSample)));
    std::vector<TPlanePoint> points;
    for (int i = 0; i <= n; ++i) {
      const double f = F0 + (F1 - F0) * i / n;
      const TPlanePoint p = SidePoint(S, f), o = Outward(S, SideLon(S, f), SideLat(S, f));
      points.push_back({p.X + Offset * o.X, p.Y + Offset * o.Y});
    }
    return points;
  }

  // The minute band: its outer edge, the black minutes as bars as wide as
  // the band, and the ticks of every 10″ across it.
  void MinuteBand() {
    const std::array<TSide, 4> sides = Sides();
    const double band = kBandWidth * K_;
    std::vector<TPlanePoint> edge;
    for (int i = 0; i < 4; ++i) {
      const TSide& side = sides[static_cast<std::size_t>(i)];
      const TSide& before = sides[static_cast<std::size_t>((i + 3) % 4)];
      // Meridians and parallels meet at right angles (the projection is
      // conformal): the corner of the edge lies a band out along both normals.
      const TPlanePoint c = SidePoint(side, 0);
      const TPlanePoint a = Outward(side, side.Lon0, side.Lat0), b = Outward(before, side.Lon0, side.Lat0);
      edge.push_back({c.X + band * (a.X + b.X), c.Y + band * (a.Y + b.Y)});
      std::vector<TPlanePoint> along = Offset(side, 0, 1, band);
      edge.insert(edge.end(), along.begin() + 1, along.end() - 1);
    }
    Line(TFrameLayer::MinuteBand, std::move(edge), true, kBandEdgeWidth);

    const bool ticks = kBandTickSeconds / 3600 * kMetresPerDegree / K_ >= kBandLeastTick;
    for (const TSide& side : sides) {
      const double v0 = side.Parallel() ? side.Lon0 : side.Lat0, v1 = side.Parallel() ? side.Lon1 : side.Lat1;
      const double lo = std::min(v0, v1), hi = std::max(v0, v1);
      const double eps = 1e-9 * (hi - lo);
      // The whole minutes inside the side cut it into the band's bars.
      std::vector<double> cuts{lo};
      for (double m = std::ceil(lo * 60); m / 60 < hi; ++m)
        if (m / 60 > lo + eps && m / 60 < hi - eps) cuts.push_back(m / 60);
      cuts.push_back(hi);
      for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const long long minute = static_cast<long long>(std::floor((cuts[i] + cuts[i + 1]) / 2 * 60));
        if (minute % 2 != 0) continue;
        Line(TFrameLayer::MinuteBand, Offset(side, (cuts[i] - v0) / (v1 - v0), (cuts[i + 1] - v0) / (v1 - v0), band / 2),
             false, kBandWidth);
      }
      if (!ticks) continue;
      const double step = kBandTickSeconds / 3600;
      for (double k = std::ceil(lo / step); k * step < hi; ++k) {
        const double v = k * step;
        if (v <= lo + eps || v >= hi - eps || std::fmod(k, 6) == 0) continue;  // whole minutes end the bars
        const double f = (v - v0) / (v1 - v0);
        const TPlanePoint p = SidePoint(side, f), o = Outward(side, SideLon(side, f), SideLat(side, f));
        Line(TFrameLayer::MinuteBand, {p, {p.X + band * o.X, p.Y + band * o.Y}}, false, kBandEdgeWidth);
      }
    }
  }

  // The neighbouring zone's kilometre lines where they leave the sheet: a
  // tick along each line between kZoneTickFrom and kZoneTickTo outside the
  // inner frame, labelled beyond it. Eastings cross the north and south
  // sides, northings the west and east sides, as the own grid's labels do.
  void NeighbourZoneGrid() {
    const std::optional<double> other = NeighbourZoneMeridian(R_);
    if (!other) return;
    const double l0 = *other;
    const double spacing = GridSpacing(R_.ScaleIndex, true);
    const std::array<TSide, 4> sides = Sides();
    const TGeoRect& g = *R_.Standard;
    const double w = DMSToDegrees(g.MinLon), e = DMSToDegrees(g.MaxLon);
    const double s = DMSToDegrees(g.MinLat), n = DMSToDegrees(g.MaxLat);
    // Far enough beyond the sides to hold every tick, in degrees.
    const double reachLat = 3 * kZoneTickTo * K_ / kMetresPerDegree;
    const double reachLon = reachLat / std::cos(DegreesToRadians(std::max(std::fabs(s), std::fabs(n))));
    for (int i = 0; i < 4; ++i) {
      const TSide& side = sides[static_cast<std::size_t>(i)];
      const bool parallel = side.Parallel();
      // The other zone's easting along the north and south sides, its northing along the others.
      const auto value = [&](double Lon, double Lat) {
        const TPlanePoint p = FramePointOnMeridian(R_, l0, Lon, Lat);
        return parallel ? p.X : p.Y;
      };
      // Where the other zone's line of value C crosses the parallel (or
      // meridian) T: its longitude and latitude.
      const auto onLine = [&](double C, double T) -> std::pair<double, double> {
        if (parallel) return {Root([&](double L) { return value(L, T) - C; }, w - reachLon - 1, e + reachLon + 1), T};
        return {T, Root([&](double B) { return value(T, B) - C; }, s - reachLat - 1, n + reachLat + 1)};
      };
      const double fixed = parallel ? side.Lat0 : side.Lon0;
      const double v0 = parallel ? value(w, fixed) : value(fixed, s), v1 = parallel ? value(e, fixed) : value(fixed, n);
      std::vector<double> values;
      for (double k = std::ceil(std::min(v0, v1) / spacing); k * spacing < std::max(v0, v1); ++k)
        if (k * spacing > std::min(v0, v1)) values.push_back(k * spacing);
      // North and east lie towards greater latitudes and longitudes.
      const double outward = i == 0 || i == 1 ? 1 : -1;
      const double reach = outward * (parallel ? reachLat : reachLon);
      // The corner coordinates run from both corners along the side.
      const std::string cornerA = DmsText(parallel ? w : s), cornerB = DmsText(parallel ? e : n);
      const double corner = std::max(EstimatedTextWidth(cornerA, kLabelHeight), EstimatedTextWidth(cornerB, kLabelHeight));
      const TPlanePoint end0 = SidePoint(side, 0), end1 = SidePoint(side, 1);
      for (std::size_t k = 0; k < values.size(); ++k) {
        const double c = values[k];
        const auto [lon, lat] = onLine(c, fixed);
        const TPlanePoint p = Project(lon, lat), o = Outward(side, lon, lat);
        const auto at = [&](double Distance) {
          const auto past = [&](double T) {
            const auto [x, y] = onLine(c, T);
            const TPlanePoint q = Project(x, y);
            return (q.X - p.X) * o.X + (q.Y - p.Y) * o.Y - Distance;
          };
          const auto [x, y] = onLine(c, Root(past, fixed, fixed + reach));
          return Project(x, y);
        };
        const TPlanePoint a = at(kZoneTickFrom * K_), b = at(kZoneTickTo * K_);
        Line(TFrameLayer::NeighbourZoneGrid, {a, b}, false, kGridWidth);
        const std::string label = GridLabel(c, spacing, k == 0 || k + 1 == values.size());
        const double room = (corner + EstimatedTextWidth(label, kZoneLabelHeight) / 2 + 1) * K_;
        if (std::hypot(p.X - end0.X, p.Y - end0.Y) < room || std::hypot(p.X - end1.X, p.Y - end1.Y) < room) continue;
        const double back = (kZoneTickFrom - kZoneLabelOffset) / (kZoneTickTo - kZoneTickFrom);
        Text(TFrameLayer::NeighbourZoneGrid, label, {a.X + (a.X - b.X) * back, a.Y + (a.Y - b.Y) * back},
             kZoneLabelHeight, TFrameText::TAlign::Centre, parallel ? 0 : 90);
      }
    }
    const double right = std::max(Outer_[1].X, Outer_[2].X), bottom = std::min(Outer_[3].Y, Outer_[2].Y);
    Text(TFrameLayer::NeighbourZoneGrid, "邻带方里网：中央经线 " + FormatShortest(l0) + "°",
         {right, bottom - (4 + kZoneNoteHeight / 2) * K_}, kZoneNoteHeight, TFrameText::TAlign::Right);
  }

  void InnerPlane() {
    const TPlaneRange& p = *R_.Plane;
    L_.InnerCorners = {TPlanePoint{p.MinX, p.MaxY}, TPlanePoint{p.MaxX, p.MaxY}, TPlanePoint{p.MaxX, p.MinY},
                       TPlanePoint{p.MinX, p.MinY}};
    Inner_.assign(L_.InnerCorners.begin(), L_.InnerCorners.end());
    Line(TFrameLayer::InnerFrame, Inner_, true, kInnerWidth);
  }

  // The outer frame: each side of the corner quadrilateral moved outward by
  // the gap, the new corners where the moved sides meet.
  void Outer() {
    const auto& c = L_.InnerCorners;
    std::array<TPlanePoint, 4> base, dir;
    for (int i = 0; i < 4; ++i) {
      const TPlanePoint a = c[i], b = c[(i + 1) % 4];
      const double dx = b.X - a.X, dy = b.Y - a.Y, len = std::hypot(dx, dy);
      // Corners run clockwise: outward is to the left of each side.
      const double g = kOuterGap * K_ / (len > 0 ? len : 1);
      base[i] = {a.X - dy * g, a.Y + dx * g};
      dir[i] = {dx, dy};
    }
    for (int i = 0; i < 4; ++i) {
      const int prev = (i + 3) % 4;
      Outer_[i] = Meet(base[prev], dir[prev], base[i], dir[i]);
    }
    Line(TFrameLayer::OuterFrame, {Outer_.begin(), Outer_.end()}, true, kOuterWidth);
  }

  // A label centred on its line, unless it would reach past the corner at
  // From or To (the ends of its side): then it starts at its line and runs
  // along the side away from that corner, clear of the other side's labels.
  TFrameText::TAlign AwayFrom(std::string_view Label, double At, double From, double To) const {
    const double half = (EstimatedTextWidth(Label, kLabelHeight) / 2 + 1) * K_;
    if (std::fabs(At - From) < half) return From < To ? TFrameText::TAlign::Left : TFrameText::TAlign::Right;
    if (std::fabs(At - To) < half) return From < To ? TFrameText::TAlign::Right : TFrameText::TAlign::Left;
    return TFrameText::TAlign::Centre;
  }

  // Where the line X = V (Vertical) or Y = V crosses the inner frame: the
  // lowest and highest crossing, if it crosses.
  std::optional<std::pair<double, double>> Clip(double V, bool Vertical) const {
    double lo = INFINITY, hi = -INFINITY;
    for (std::size_t i = 0; i < Inner_.size(); ++i) {
      const TPlanePoint a = Inner_[i], b = Inner_[(i + 1) % Inner_.size()];
      const double a0 = Vertical ? a.X : a.Y, b0 = Vertical ? b.X : b.Y;
      const double a1 = Vertical ? a.Y : a.X, b1 = Vertical ? b.Y : b.X;
      if ((a0 - V) * (b0 - V) > 0 || a0 == b0) continue;
      const double t = (V - a0) / (b0 - a0);
      const double u = a1 + t * (b1 - a1);
      lo = std::min(lo, u), hi = std::max(hi, u);
    }
    if (!(hi > lo)) return std::nullopt;
    return std::make_pair(lo, hi);
  }

  void Grid() {
    const double spacing = GridSpacing(R_.ScaleIndex, R_.Standard.has_value());
    const bool lines = R_.Standard && R_.ScaleIndex <= 6;
    double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    for (const TPlanePoint& p : Inner_)
      minX = std::min(minX, p.X), maxX = std::max(maxX, p.X), minY = std::min(minY, p.Y), maxY = std::max(maxY, p.Y);
    const auto values = [&](double Lo, double Hi) {
      std::vector<double> v;
      for (double x = std::ceil(Lo / spacing - 1e-9) * spacing; x <= Hi + 1e-6; x += spacing) v.push_back(x);
      return v;
    };
    const std::vector<double> xs = values(minX, maxX), ys = values(minY, maxY);
    const double arm = kCrossArm * K_;
    const auto& c = L_.InnerCorners;

    std::vector<std::optional<std::pair<double, double>>> xClip, yClip;
    for (double x : xs) xClip.push_back(Clip(x, true));
    for (double y : ys) yClip.push_back(Clip(y, false));

    const auto firstLast = [](const std::vector<std::optional<std::pair<double, double>>>& Clips, std::size_t I) {
      std::size_t first = Clips.size(), last = 0;
      for (std::size_t j = 0; j < Clips.size(); ++j)
        if (Clips[j]) first = std::min(first, j), last = j;
      return I == first || I == last;
    };

    for (std::size_t i = 0; i < xs.size(); ++i) {
      if (!xClip[i]) continue;
      const auto [lo, hi] = *xClip[i];
      const double x = xs[i];
      if (lines) {
        Line(TFrameLayer::Grid, {{x, lo}, {x, hi}}, false, kGridWidth);
      } else if (hi - lo > 2 * arm) {
        Line(TFrameLayer::Grid, {{x, lo}, {x, lo + arm}}, false, kGridWidth);
        Line(TFrameLayer::Grid, {{x, hi - arm}, {x, hi}}, false, kGridWidth);
      }
      const std::string label = GridLabel(x, spacing, firstLast(xClip, i));
      // Labelled where the line meets the south and north sides.
      if (x >= std::min(c[3].X, c[2].X) - 1e-6 && x <= std::max(c[3].X, c[2].X) + 1e-6)
        Text(TFrameLayer::Grid, label, {x, lo - kLabelOffset * K_}, kLabelHeight, AwayFrom(label, x, c[3].X, c[2].X));
      if (x >= std::min(c[0].X, c[1].X) - 1e-6 && x <= std::max(c[0].X, c[1].X) + 1e-6)
        Text(TFrameLayer::Grid, label, {x, hi + kLabelOffset * K_}, kLabelHeight, AwayFrom(label, x, c[0].X, c[1].X));
    }
    for (std::size_t i = 0; i < ys.size(); ++i) {
      if (!yClip[i]) continue;
      const auto [lo, hi] = *yClip[i];
      const double y = ys[i];
      if (lines) {
        Line(TFrameLayer::Grid, {{lo, y}, {hi, y}}, false, kGridWidth);
      } else if (hi - lo > 2 * arm) {
        Line(TFrameLayer::Grid, {{lo, y}, {lo + arm, y}}, false, kGridWidth);
        Line(TFrameLayer::Grid, {{hi - arm, y}, {hi, y}}, false, kGridWidth);
      }
      const std::string label = GridLabel(y, spacing, firstLast(yClip, i));
      if (y >= std::min(c[3].Y, c[0].Y) - 1e-6 && y <= std::max(c[3].Y, c[0].Y) + 1e-6)
        Text(TFrameLayer::Grid, label, {lo - kLabelOffset * K_, y}, kLabelHeight, AwayFrom(label, y, c[3].Y, c[0].Y), 90);
      if (y >= std::min(c[2].Y, c[1].Y) - 1e-6 && y <= std::max(c[2].Y, c[1].Y) + 1e-6)
        Text(TFrameLayer::Grid, label, {hi + kLabelOffset * K_, y}, kLabelHeight, AwayFrom(label, y, c[2].Y, c[1].Y), 90);
    }
    if (lines) return;
    // Crosses where the lines meet inside the sheet, whole arms only.
    for (std::size_t i = 0; i < xs.size(); ++i) {
      if (!xClip[i]) continue;
      for (std::size_t j = 0; j < ys.size(); ++j) {
        if (!yClip[j]) continue;
        const double x = xs[i], y = ys[j];
        if (y - xClip[i]->first < arm || xClip[i]->second - y < arm || x - yClip[j]->first < arm ||
            yClip[j]->second - x < arm)
          continue;
        Line(TFrameLayer::Grid, {{x - arm, y}, {x + arm, y}}, false, kGridWidth);
        Line(TFrameLayer::Grid, {{x, y - arm}, {x, y + arm}}, false, kGridWidth);
      }
    }
  }

  // Longitudes along the south and north sides, latitudes along the west and
  // east sides, each starting at its corner and running along the side.
  void CornerDegrees() {
    const TGeoRect& g = *R_.Standard;
    const std::string w = DmsText(DMSToDegrees(g.MinLon)), e = DmsText(DMSToDegrees(g.MaxLon));
    const std::string s = DmsText(DMSToDegrees(g.MinLat)), n = DmsText(DMSToDegrees(g.MaxLat));
    const auto& c = L_.InnerCorners;
    const double d = kCornerOffset * K_;
    using A = TFrameText::TAlign;
    Text(TFrameLayer::Notes, w, Add(c[0], 0, d), kLabelHeight, A::Left);
    Text(TFrameLayer::Notes, e, Add(c[1], 0, d), kLabelHeight, A::Right);
    Text(TFrameLayer::Notes, w, Add(c[3], 0, -d), kLabelHeight, A::Left);
    Text(TFrameLayer::Notes, e, Add(c[2], 0, -d), kLabelHeight, A::Right);
    Text(TFrameLayer::Notes, n, Add(c[0], -d, 0), kLabelHeight, A::Right, 90);
    Text(TFrameLayer::Notes, s, Add(c[3], -d, 0), kLabelHeight, A::Left, 90);
    Text(TFrameLayer::Notes, n, Add(c[1], d, 0), kLabelHeight, A::Right, 90);
    Text(TFrameLayer::Notes, s, Add(c[2], d, 0), kLabelHeight, A::Left, 90);
  }

  void Titles() {
    const TPlanePoint top{(Outer_[0].X + Outer_[1].X) / 2, std::max(Outer_[0].Y, Outer_[1].Y)};
    const TPlanePoint bottom{(Outer_[3].X + Outer_[2].X) / 2, std::min(Outer_[3].Y, Outer_[2].Y)};
    const double numberY = top.Y + (3 + kNumberHeight / 2) * K_;
    Text(TFrameLayer::Notes, R_.Number, {top.X, numberY}, kNumberHeight, TFrameText::TAlign::Centre);
    Text(TFrameLayer::Notes, R_.Name, {top.X, numberY + (kNumberHeight / 2 + 3 + kNameHeight / 2) * K_}, kNameHeight,
         TFrameText::TAlign::Centre);
    Text(TFrameLayer::Notes, ScaleText(R_.ScaleIndex), {bottom.X, bottom.Y - (4 + kScaleHeight / 2) * K_},
         kScaleHeight, TFrameText::TAlign::Centre);
  }

  void NeighbourTable() {
    const double left = std::min(Outer_[0].X, Outer_[3].X);
    const double bottom = std::max(Outer_[0].Y, Outer_[1].Y) + kTableGap * K_;
    const double cw = kCellWidth * K_, ch = kCellHeight * K_;
    for (int i = 0; i <= 3; ++i) {
      Line(TFrameLayer::Neighbours, {{left, bottom + i * ch}, {left + 3 * cw, bottom + i * ch}}, false, kInnerWidth);
      Line(TFrameLayer::Neighbours, {{left + i * cw, bottom}, {left + i * cw, bottom + 3 * ch}}, false, kInnerWidth);
    }
    // The middle cell, the sheet itself, hatched at 45°.
    const double x0 = left + cw, y0 = bottom + ch;
    const double step = kHatchSpacing * K_;
    for (double t = step; t < cw + ch; t += step) {
      // The line x - x0 + y - y0 = t clipped to the cell.
      const double ax = x0 + std::max(0.0, t - ch), ay = y0 + std::min(t, ch);
      const double bx = x0 + std::min(t, cw), by = y0 + std::max(0.0, t - cw);
      Line(TFrameLayer::Neighbours, {{ax, ay}, {bx, by}}, false, kInnerWidth);
    }
    for (int r = 0; r < 3; ++r)
      for (int col = 0; col < 3; ++col) {
        if (r == 1 && col == 1) continue;
        const std::string& t = R_.Neighbours[static_cast<std::size_t>(r)][static_cast<std::size_t>(col)];
        if (t.empty()) continue;
        // The estimate is of a narrow face; wider faces get a quarter more room.
        const double fit = (kCellWidth - 3) / std::max(1.25 * EstimatedTextWidth(t, 1), 1e-9);
        Text(TFrameLayer::Neighbours, t, {left + (col + 0.5) * cw, bottom + (2.5 - r) * ch},
             std::min(kCellText, fit), TFrameText::TAlign::Centre);
      }
  }

  void Notes() {
    const double left = std::min(Outer_[3].X, Outer_[0].X);
    double y = std::min(Outer_[3].Y, Outer_[2].Y) - (4 + kNoteHeight / 2) * K_;
    for (const std::string& n : R_.Notes) {
      Text(TFrameLayer::Notes, n, {left, y}, kNoteHeight, TFrameText::TAlign::Left);
      y -= kNoteSpacing * K_;
    }
  }

  void FindExtent() {
    double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    const auto take = [&](double X, double Y) {
      minX = std::min(minX, X), maxX = std::max(maxX, X), minY = std::min(minY, Y), maxY = std::max(maxY, Y);
    };
    for (const TFramePolyline& l : L_.Lines)
      for (const TPlanePoint& p : l.Points) take(p.X, p.Y);
    for (const TFrameText& t : L_.Texts) {
      const double w = EstimatedTextWidth(t.Text, t.HeightMm) * K_, h = t.HeightMm * K_;
      const double from = t.Align == TFrameText::TAlign::Left ? 0 : t.Align == TFrameText::TAlign::Centre ? -w / 2 : -w;
      const double a = DegreesToRadians(t.AngleDeg), ca = std::cos(a), sa = std::sin(a);
      for (const double along : {from, from + w})
        for (const double across : {-h / 2, h / 2}) take(t.At.X + along * ca - across * sa, t.At.Y + along * sa + across * ca);
    }
    L_.Extent = {minX, minY, maxX, maxY};
  }

  const TFrameRequest& R_;
  TFrameLayout L_;
  double K_ = 1;  // metres per paper millimetre
  double Meridian_ = 0;
  std::vector<TPlanePoint> Inner_;
  std::array<TPlanePoint, 4> Outer_;
};

}  // namespace

std::string_view FrameLayerName(TFrameLayer Layer) {
  switch (Layer) {
    case TFrameLayer::InnerFrame: return "内图廓";
    case TFrameLayer::OuterFrame: return "外图廓";
    case TFrameLayer::Grid: return "方里网";
    case TFrameLayer::Notes: return "注记";
    case TFrameLayer::Neighbours: return "接图表";
    case TFrameLayer::MinuteBand: return "分度带";
    case TFrameLayer::NeighbourZoneGrid: return "邻带方里网";
  }
  return "";
}

double ScaleDenominator(int ScaleIndex) {
  const std::string_view ratio = ScaleAt(ScaleIndex).Ratio;
  return std::stod(std::string(ratio.substr(ratio.find(':') + 1)));
}

std::string ScaleText(int ScaleIndex) {
  const std::string digits = FormatFixed(ScaleDenominator(ScaleIndex), 0);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ' ';
    grouped += digits[i];
  }
  return "1:" + grouped;
}

double GridSpacing(int ScaleIndex, bool Standard) {
  if (Standard && (ScaleIndex == 5 || ScaleIndex == 6)) return 1000;
  return ScaleDenominator(ScaleIndex) / 10;  // 100 mm on paper
}

std::vector<std::string> DefaultFrameNotes(TDatum Datum, bool IsThreeDegree, bool ZoneKnown) {
  std::vector<std::string> notes{std::string(DatumInfo(Datum).Name), "1985国家高程基准"};
  if (ZoneKnown) notes.push_back(IsThreeDegree ? "3°分带" : "6°分带");
  return notes;
}

std::string DmsText(double Degrees) {
  const double total = std::round(std::fabs(Degrees) * 3600);
  const double d = std::floor(total / 3600), m = std::floor((total - d * 3600) / 60), s = total - d * 3600 - m * 60;
  const auto two = [](double V) { return (V < 10 ? "0" : "") + FormatFixed(V, 0); };
  return std::string(Degrees < 0 ? "-" : "") + FormatFixed(d, 0) + "°" + two(m) + "′" + two(s) + "″";
}

double FrameMeridian(const TFrameRequest& Request) {
  const TGeoRect& g = *Request.Standard;
  const double w = DMSToDegrees(g.MinLon), e = DMSToDegrees(g.MaxLon);
  const double s = DMSToDegrees(g.MinLat), n = DMSToDegrees(g.MaxLat);
  if (!(std::fabs(s) <= kMaxLatitude && std::fabs(n) <= kMaxLatitude))
    throw TInputError("图幅 " + Request.Number + " 伸到纬度 84° 以外，高斯-克吕格投影在那里不能成图");
  const double l0 = Request.CentralMeridian != 0 ? Request.CentralMeridian
                                                : CentralMeridianOf((w + e) / 2, Request.IsThreeDegree);
  const double far = std::max(std::fabs(LongitudeDifference(w, l0)), std::fabs(LongitudeDifference(e, l0)));
  if (far > kMaxLongitudeFromMeridian)
    throw TInputError("图幅 " + Request.Number + " 的边离中央经线 " + FormatShortest(l0) + "° 有 " +
                      FormatShortest(far) + "°，超过 6°，高斯-克吕格投影在这里不能成图；请换用离图幅近的中央经线");
  return l0;
}

TPlanePoint FramePointOnMeridian(const TFrameRequest& Request, double L0, double LonDeg, double LatDeg) {
  // The zone prefix goes with a given central meridian, as the sheet's own eastings carry it.
  const double fe = FalseEasting(Request.CentralMeridian != 0 ? L0 : 0, Request.IsThreeDegree);
  if (HasTabulatedSeries(Request.Datum))
    return ProjectWithTerms(LatitudeTermsOf(TabulatedSeriesOf(Request.Datum), LatDeg), LonDeg, L0, fe);
  return ProjectCgcs2000(LatDeg, LonDeg, L0, fe);
}

TPlanePoint FramePoint(const TFrameRequest& Request, double LonDeg, double LatDeg) {
  return FramePointOnMeridian(Request, FrameMeridian(Request), LonDeg, LatDeg);
}

double NeighbourZoneBand(bool IsThreeDegree) { return IsThreeDegree ? 0.25 : 0.5; }

std::optional<double> NeighbourZoneMeridian(const TFrameRequest& Request) {
  if (!Request.Standard) throw TInputError("图幅 " + Request.Number + " 不是标准图幅，没有邻带方里网");
  if (Request.ScaleIndex < kSmallestZoneGridScale)
    throw TInputError("图幅 " + Request.Number + " 的比例尺小于 1:10万，邻带方里网只画在 1:10万 及更大比例尺的图幅上");
  const double l0 = FrameMeridian(Request);
  const double width = Request.IsThreeDegree ? 3 : 6;
  if (Request.CentralMeridian != 0) {
    const double k = Request.IsThreeDegree ? l0 / 3 : (l0 + 3) / 6;
    if (std::fabs(k - std::round(k)) > 1e-9)
      throw TInputError("中央经线 " + FormatShortest(l0) + "° 不是 " + (Request.IsThreeDegree ? "3°" : "6°") +
                        " 带的中央经线，图幅 " + Request.Number + " 没有相邻的投影带，画不出邻带方里网");
  }
  const TGeoRect& g = *Request.Standard;
  // How far inside its zone's west and east edges the sheet's sides lie (degrees).
  const double fromWest = LongitudeDifference(DMSToDegrees(g.MinLon), l0) + width / 2;
  const double fromEast = width / 2 - LongitudeDifference(DMSToDegrees(g.MaxLon), l0);
  const double band = NeighbourZoneBand(Request.IsThreeDegree) - 1e-9;
  double other;
  if (fromEast < band) other = l0 + width;
  else if (fromWest < band) other = l0 - width;
  else return std::nullopt;
  if (other > 180) other -= 360;
  if (other <= -180) other += 360;
  return other;
}

TFrameLayout BuildFrameLayout(const TFrameRequest& Request) { return TBuilder(Request).Build(); }

TFrameRequest StandardFrameRequest(std::string_view Number, const TProjectionSettings& Projection) {
  const TNeighbourhood hood = NeighboursOf(Number);
  TFrameRequest r;
  r.Number = hood.Sheet.Name;
  r.ScaleIndex = hood.ScaleIndex;
  r.Standard = hood.Sheet.Rect();
  r.Datum = Projection.Datum;
  r.IsThreeDegree = Projection.IsThreeDegree;
  r.CentralMeridian = Projection.CentralMeridian;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      if (row != 1 || col != 1)
        r.Neighbours[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = NeighbourTableCell(hood, row, col);
  return r;
}

TFrameRequest PlaneFrameRequest(const TCustomMapUnion& Sheet, int ScaleIndex,
                                const std::function<std::string(int Dx, int Dy)>& NeighbourName) {
  TFrameRequest r;
  r.Number = Sheet.Name;
  r.ScaleIndex = ScaleIndex;
  r.Plane = TPlaneRange{Sheet.MinX, Sheet.MinY, Sheet.MaxX, Sheet.MaxY};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      if (row != 1 || col != 1)
        r.Neighbours[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = NeighbourName(col - 1, 1 - row);
  return r;
}

std::vector<TPlanePoint> FrameGridIntersections(const TFrameLayout& Layout, double Spacing) {
  std::vector<TPlanePoint> points;
  if (Layout.Lines.empty() || !(Spacing > 0)) return points;
  const std::vector<TPlanePoint>& ring = Layout.Lines.front().Points;  // the inner frame
  double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
  for (const TPlanePoint& p : ring)
    minX = std::min(minX, p.X), maxX = std::max(maxX, p.X), minY = std::min(minY, p.Y), maxY = std::max(maxY, p.Y);
  // Strictly inside: the crossings of the ray eastward from the point.
  const auto inside = [&](double X, double Y) {
    bool in = false;
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
      const TPlanePoint a = ring[i], b = ring[j];
      if ((a.Y > Y) != (b.Y > Y) && X < (b.X - a.X) * (Y - a.Y) / (b.Y - a.Y) + a.X) in = !in;
    }
    return in;
  };
  const double firstX = std::ceil(minX / Spacing) * Spacing;
  for (double y = std::floor(maxY / Spacing) * Spacing; y >= minY; y -= Spacing)
    for (double x = firstX; x <= maxX; x += Spacing)
      if (y > minY && y < maxY && x > minX && x < maxX && inside(x, y)) points.push_back({x, y});
  return points;
}

}  // namespace varnolix
