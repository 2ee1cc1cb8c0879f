#include "core/area.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

#include "core/angles.h"
#include "core/errors.h"
#include "core/numtext.h"

namespace varnolix {

namespace {

constexpr double kRad = std::numbers::pi / 180;

// Six-point Gauss-Legendre nodes and weights on [-1, 1].
constexpr std::array<double, 6> kNodes = {-0.9324695142031521, -0.6612093864662645, -0.2386191860831969,
                                          0.2386191860831969,  0.6612093864662645,  0.9324695142031521};
constexpr std::array<double, 6> kWeights = {0.1713244923791704, 0.3607615730481386, 0.4679139345726910,
                                            0.4679139345726910, 0.3607615730481386, 0.1713244923791704};
// The longest latitude span (degrees) one set of nodes integrates; longer
// edges are cut into pieces of at most this span.
constexpr double kQuadratureSpanDeg = 0.5;
// Edges shorter than this in latitude (degrees) take the two-point rule,
// whose error there is below 1e-16 of the edge's term.
constexpr double kShortSpanDeg = 0.02;
constexpr double kShortNode = 0.5773502691896258;  // 1 / sqrt(3)

}  // namespace

// ---------------------------------------------------------------------------
// Ellipsoid areas.

TEllipsoidArea::TEllipsoidArea(double A, double F) : A_(A) {
  if (!(A > 0) || !(F >= 0 && F < 1)) throw TInputError("椭球参数无效");
  E2_ = F * (2 - F);
  E_ = std::sqrt(E2_);
  Qp_ = Q(1);
  Rq2_ = A_ * A_ * Qp_ / 2;
}

TEllipsoidArea::TEllipsoidArea(TDatum Datum)
    : TEllipsoidArea(DatumInfo(Datum).A, DatumInfo(Datum).Flattening()) {}

double TEllipsoidArea::Q(double SinB) const {
  if (E_ == 0) return 2 * SinB;
  return (1 - E2_) * (SinB / (1 - E2_ * SinB * SinB) + std::atanh(E_ * SinB) / E_);
}

double TEllipsoidArea::SinAuthalic(double LatDeg) const { return Q(std::sin(LatDeg * kRad)) / Qp_; }

double TEllipsoidArea::Trapezoid(double MinLonDeg, double MinLatDeg, double MaxLonDeg, double MaxLatDeg) const {
  return Band(MinLonDeg, MaxLonDeg, BandQ(MinLatDeg, MaxLatDeg));
}

double TEllipsoidArea::BandQ(double MinLatDeg, double MaxLatDeg) const {
  return Q(std::sin(MaxLatDeg * kRad)) - Q(std::sin(MinLatDeg * kRad));
}

double TEllipsoidArea::Band(double MinLonDeg, double MaxLonDeg, double BandQ) const {
  return std::abs(A_ * A_ / 2 * (MaxLonDeg - MinLonDeg) * kRad * BandQ);
}

double TEllipsoidArea::SignedRing(const TLonLatRing& R) const {
  std::size_t n = R.size();
  if (n >= 2 && R.front() == R.back()) --n;
  if (n < 3) return 0;
  // -sum of the integral of (a^2/2)(q(B) - q(B0)) dL: the constant q(B0) adds
  // nothing round a closed ring and keeps the terms small.
  const double q0 = Q(std::sin(R[0].Lat * kRad));
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const TLonLat& p = R[i];
    const TLonLat& q = R[(i + 1) % n];
    const double dl = q.Lon - p.Lon;
    if (dl == 0) continue;
    const double db = q.Lat - p.Lat;
    double mean;
    if (db == 0) {
      mean = Q(std::sin(p.Lat * kRad)) - q0;
    } else {
      if (std::abs(db) < kShortSpanDeg) {
        // Two nodes integrate a span this short to the last digits.
        const double mid = (p.Lat + q.Lat) / 2, half = db / 2 * kShortNode;
        mean = (Q(std::sin((mid - half) * kRad)) + Q(std::sin((mid + half) * kRad))) / 2 - q0;
      } else {
        const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(db) / kQuadratureSpanDeg)));
        const double h = db / pieces;
        double acc = 0;
        for (int k = 0; k < pieces; ++k) {
          const double mid = p.Lat + (k + 0.5) * h;
          for (std::size_t j = 0; j < kNodes.size(); ++j)
            acc += kWeights[j] * (Q(std::sin((mid + kNodes[j] * h / 2) * kRad)) - q0);
        }
        mean = acc / (2 * pieces);
      }
    }
    sum += dl * mean;
  }
  return -A_ * A_ / 2 * kRad * sum;
}

double TEllipsoidArea::Polygon(const TLonLatPolygon& P) const {
  double total = 0;
  for (std::size_t i = 0; i < P.size(); ++i) {
    const double a = std::abs(SignedRing(P[i]));
    total += i == 0 ? a : -a;
  }
  return total;
}

double TEllipsoidArea::NearbyDistance(const TLonLat& P, const TLonLat& Q) const {
  const double b = (P.Lat + Q.Lat) / 2 * kRad;
  const double s = std::sin(b);
  const double w = std::sqrt(1 - E2_ * s * s);
  const double n = A_ / w;                    // prime vertical radius
  const double m = A_ * (1 - E2_) / (w * w * w);  // meridian radius
  const double dn = (Q.Lat - P.Lat) * kRad * m;
  const double de = (Q.Lon - P.Lon) * kRad * n * std::cos(b);
  return std::hypot(dn, de);
}

double SheetTheoreticalArea(TDatum Datum, const TStandardMapUnion& Sheet) {
  return TEllipsoidArea(Datum).Trapezoid(DMSToDegrees(Sheet.MinLon), DMSToDegrees(Sheet.MinLat),
                                         DMSToDegrees(Sheet.MaxLon), DMSToDegrees(Sheet.MaxLat));
}

// ---------------------------------------------------------------------------
// Plane edges.

namespace {

void DensifyEdge(const TPlanePoint& P, const TLonLat& Pg, const TPlanePoint& Q, const TLonLat& Qg,
                 const TPlaneInverse& Inverse, const TEllipsoidArea& E, double Tolerance, int Depth,
                 TLonLatRing& Out) {
  // The middle of the plane edge against the middle of the edge taken
  // straight in degrees; a quarter point too, since an edge can bend both ways.
  const TPlanePoint mid{(P.X + Q.X) / 2, (P.Y + Q.Y) / 2};
  const TLonLat midG = Inverse(mid.X, mid.Y);
  const TLonLat straight{(Pg.Lon + Qg.Lon) / 2, (Pg.Lat + Qg.Lat) / 2};
  if (Depth >= 40 || E.NearbyDistance(midG, straight) <= Tolerance) {
    const TPlanePoint quarter{(3 * P.X + Q.X) / 4, (3 * P.Y + Q.Y) / 4};
    const TLonLat quarterG = Inverse(quarter.X, quarter.Y);
    const TLonLat quarterStraight{(3 * Pg.Lon + Qg.Lon) / 4, (3 * Pg.Lat + Qg.Lat) / 4};
    if (Depth >= 40 || E.NearbyDistance(quarterG, quarterStraight) <= Tolerance) {
      Out.push_back(Qg);
      return;
    }
  }
  DensifyEdge(P, Pg, mid, midG, Inverse, E, Tolerance, Depth + 1, Out);
  DensifyEdge(mid, midG, Q, Qg, Inverse, E, Tolerance, Depth + 1, Out);
}

}  // namespace

TLonLatLine DensifyPlaneLine(const std::vector<TPlanePoint>& Line, const TPlaneInverse& Inverse,
                             const TEllipsoidArea& Ellipsoid, double ToleranceM) {
  TLonLatLine out;
  if (Line.empty()) return out;
  TLonLat previous = Inverse(Line[0].X, Line[0].Y);
  out.push_back(previous);
  for (std::size_t i = 1; i < Line.size(); ++i) {
    const TLonLat next = Inverse(Line[i].X, Line[i].Y);
    DensifyEdge(Line[i - 1], previous, Line[i], next, Inverse, Ellipsoid, ToleranceM, 0, out);
    previous = next;
  }
  return out;
}

TLonLatRing DensifyPlaneRing(const std::vector<TPlanePoint>& Ring, const TPlaneInverse& Inverse,
                             const TEllipsoidArea& Ellipsoid, double ToleranceM) {
  std::vector<TPlanePoint> closed = Ring;
  if (closed.size() >= 2 && closed.front() == closed.back()) closed.pop_back();
  if (closed.size() >= 2) closed.push_back(closed.front());
  TLonLatRing out = DensifyPlaneLine(closed, Inverse, Ellipsoid, ToleranceM);
  if (out.size() > 1) out.pop_back();
  return out;
}

namespace {

void ProjectEdge(const TLonLat& P, const TPlanePoint& Pp, const TLonLat& Q, const TPlanePoint& Qp,
                 const TPlaneForward& Forward, double Tolerance, int Depth, std::vector<TPlanePoint>& Out) {
  const TLonLat mid{(P.Lon + Q.Lon) / 2, (P.Lat + Q.Lat) / 2};
  const TPlanePoint midP = Forward(mid);
  auto off = [](const TPlanePoint& A, double X, double Y) { return std::hypot(A.X - X, A.Y - Y); };
  if (Depth >= 40 || off(midP, (Pp.X + Qp.X) / 2, (Pp.Y + Qp.Y) / 2) <= Tolerance) {
    const TPlanePoint quarter = Forward({(3 * P.Lon + Q.Lon) / 4, (3 * P.Lat + Q.Lat) / 4});
    if (Depth >= 40 || off(quarter, (3 * Pp.X + Qp.X) / 4, (3 * Pp.Y + Qp.Y) / 4) <= Tolerance) {
      Out.push_back(Qp);
      return;
    }
  }
  ProjectEdge(P, Pp, mid, midP, Forward, Tolerance, Depth + 1, Out);
  ProjectEdge(mid, midP, Q, Qp, Forward, Tolerance, Depth + 1, Out);
}

}  // namespace

std::vector<TPlanePoint> ProjectLonLatLine(const TLonLatLine& Line, const TPlaneForward& Forward, double ToleranceM) {
  std::vector<TPlanePoint> out;
  if (Line.empty()) return out;
  TPlanePoint previous = Forward(Line[0]);
  out.push_back(previous);
  for (std::size_t i = 1; i < Line.size(); ++i) {
    const TPlanePoint next = Forward(Line[i]);
    ProjectEdge(Line[i - 1], previous, Line[i], next, Forward, ToleranceM, 0, out);
    previous = next;
  }
  return out;
}

std::vector<TPlanePoint> ProjectLonLatRing(const TLonLatRing& Ring, const TPlaneForward& Forward, double ToleranceM) {
  TLonLatRing closed = Ring;
  if (closed.size() >= 2 && closed.front() == closed.back()) closed.pop_back();
  if (closed.size() >= 2) closed.push_back(closed.front());
  std::vector<TPlanePoint> out = ProjectLonLatLine(closed, Forward, ToleranceM);
  if (out.size() > 1) out.pop_back();
  return out;
}

double PlanePolygonArea(const std::vector<std::vector<TPlanePoint>>& Rings, const TPlaneInverse& Inverse,
                        const TEllipsoidArea& Ellipsoid, double ToleranceM) {
  TLonLatPolygon p;
  for (const auto& r : Rings) p.push_back(DensifyPlaneRing(r, Inverse, Ellipsoid, ToleranceM));
  return Ellipsoid.Polygon(p);
}

// ---------------------------------------------------------------------------
// Coverage.

namespace {

// A point in cell units: U columns east of the grid's west edge, W rows south
// of its north edge.
struct TCellPoint {
  double U, W;
};
using TCellRing = std::vector<TCellPoint>;

// Coordinates within this many cells of a grid line are on it: far below a
// millimetre at every scale, far above the rounding of degrees.
constexpr double kSnap = 1e-9;

double Snap(double V) {
  const double r = std::round(V);
  return std::abs(V - r) < kSnap ? r : V;
}

struct TCellMap {
  double West, North, DU, DW;
  std::size_t Columns, Rows;
  TCellPoint ToCell(const TLonLat& P) const { return {Snap((P.Lon - West) / DU), Snap((North - P.Lat) / DW)}; }
  TLonLat ToLonLat(const TCellPoint& P) const { return {West + P.U * DU, North - P.W * DW}; }
};

void CheckPoint(const TLonLat& P) {
  if (!std::isfinite(P.Lon) || !std::isfinite(P.Lat) || P.Lat < -90 || P.Lat > 90 || P.Lon < -360 || P.Lon > 360)
    throw TInputError("范围的坐标超出经纬度的范围：" + FormatShortest(P.Lon) + "," + FormatShortest(P.Lat));
}

// Every vertex and point of an area (TAreaShape or TPlaneAreaShape).
template <class TShape, class TVisit>
void ForEachPoint(const TShape& A, TVisit&& Visit) {
  for (const auto& poly : A.Polygons)
    for (const auto& ring : poly)
      for (const auto& p : ring) Visit(p);
  for (const auto& line : A.Lines)
    for (const auto& p : line) Visit(p);
  for (const auto& p : A.Points) Visit(p);
}

TGeoRect BoundsOf(const TAreaShape& A) {
  double w = std::numeric_limits<double>::infinity(), e = -w, s = w, n = -w;
  auto take = [&](const TLonLat& p) {
    CheckPoint(p);
    w = std::min(w, p.Lon);
    e = std::max(e, p.Lon);
    s = std::min(s, p.Lat);
    n = std::max(n, p.Lat);
  };
  ForEachPoint(A, take);
  if (!(w <= e)) throw TInputError("范围中没有任何点");
  // A little wider, so that the sheets that only touch the edges of lines and
  // points are in the grid; the sheets that hold nothing are not listed.
  constexpr double pad = 1e-7;
  return {DegreesToDMS(w - pad), DegreesToDMS(s - pad), DegreesToDMS(e + pad), DegreesToDMS(n + pad)};
}

// Cells whose open interior the open segment P-Q passes through.
template <class TMark>
void CellsOfEdge(const TCellPoint& P, const TCellPoint& Q, std::size_t Columns, std::size_t Rows, TMark&& Mark) {
  auto rowsOf = [&](std::size_t c, double w1, double w2) {
    const double lo = std::min(w1, w2), hi = std::max(w1, w2);
    if (lo == hi) {
      if (lo == std::floor(lo)) return;  // along a parallel of the grid
      const double r = std::floor(lo);
      if (r >= 0 && r < static_cast<double>(Rows)) Mark(c, static_cast<std::size_t>(r));
      return;
    }
    const double r0 = std::max(0.0, std::floor(lo));
    const double r1 = std::min(static_cast<double>(Rows), std::ceil(hi));
    for (double r = r0; r < r1; ++r) Mark(c, static_cast<std::size_t>(r));
  };
  if (P.U == Q.U) {
    if (P.U == std::floor(P.U)) return;  // along a meridian of the grid
    const double c = std::floor(P.U);
    if (c >= 0 && c < static_cast<double>(Columns)) rowsOf(static_cast<std::size_t>(c), P.W, Q.W);
    return;
  }
  const TCellPoint& a = P.U < Q.U ? P : Q;
  const TCellPoint& b = P.U < Q.U ? Q : P;
  const double slope = (b.W - a.W) / (b.U - a.U);
  const double c0 = std::max(0.0, std::floor(a.U));
  const double c1 = std::min(static_cast<double>(Columns), std::ceil(b.U));
  for (double c = c0; c < c1; ++c) {
    const double u1 = std::max(a.U, c), u2 = std::min(b.U, c + 1);
    const double w1 = u1 == a.U ? a.W : Snap(a.W + (u1 - a.U) * slope);
    const double w2 = u2 == b.U ? b.W : Snap(a.W + (u2 - a.U) * slope);
    rowsOf(static_cast<std::size_t>(c), w1, w2);
  }
}

// Cells whose closed extent holds a point of the closed segment P-Q.
template <class TMark>
void CellsTouchedBySegment(const TCellPoint& P, const TCellPoint& Q, std::size_t Columns, std::size_t Rows,
                           TMark&& Mark) {
  const double umin = std::min(P.U, Q.U), umax = std::max(P.U, Q.U);
  const double c0 = std::max(0.0, std::ceil(umin) - 1);
  const double c1 = std::min(static_cast<double>(Columns) - 1, std::floor(umax));
  for (double c = c0; c <= c1; ++c) {
    double w1, w2;
    if (P.U == Q.U) {
      w1 = P.W;
      w2 = Q.W;
    } else {
      const double u1 = std::max(umin, c), u2 = std::min(umax, c + 1);
      auto at = [&](double u) {
        if (u == P.U) return P.W;
        if (u == Q.U) return Q.W;
        return Snap(P.W + (u - P.U) * (Q.W - P.W) / (Q.U - P.U));
      };
      w1 = at(u1);
      w2 = at(u2);
    }
    const double lo = std::min(w1, w2), hi = std::max(w1, w2);
    const double r0 = std::max(0.0, std::ceil(lo) - 1);
    const double r1 = std::min(static_cast<double>(Rows) - 1, std::floor(hi));
    for (double r = r0; r <= r1; ++r) Mark(static_cast<std::size_t>(c), static_cast<std::size_t>(r));
  }
}

// The two halves of a ring cut by the line U = Line (Axis 0) or W = Line
// (Axis 1): below the line into Low, above it into High. Sutherland-Hodgman:
// the pieces of a ring that leaves and comes back are joined along the line,
// which adds nothing to any area. A ring wholly on one side moves there.
void ClipRing(TCellRing&& R, int Axis, double Line, std::vector<TCellRing>& Low, std::vector<TCellRing>& High) {
  auto coord = [Axis](const TCellPoint& p) { return Axis == 0 ? p.U : p.W; };
  double lo = coord(R[0]), hi = lo;
  for (const TCellPoint& p : R) {
    lo = std::min(lo, coord(p));
    hi = std::max(hi, coord(p));
  }
  if (hi <= Line) return Low.push_back(std::move(R));
  if (lo >= Line) return High.push_back(std::move(R));
  TCellRing low, high;
  low.reserve(R.size() / 2 + 4);
  high.reserve(R.size() / 2 + 4);
  auto cut = [&](const TCellPoint& p, const TCellPoint& q) {
    const double t = (Line - coord(p)) / (coord(q) - coord(p));
    if (Axis == 0) return TCellPoint{Line, p.W + t * (q.W - p.W)};
    return TCellPoint{p.U + t * (q.U - p.U), Line};
  };
  const std::size_t n = R.size();
  for (std::size_t i = 0; i < n; ++i) {
    const TCellPoint& p = R[i];
    const TCellPoint& q = R[(i + 1) % n];
    const double cp = coord(p), cq = coord(q);
    // Below (or on) the line.
    if (cp <= Line && cq <= Line) {
      low.push_back(q);
    } else if (cp <= Line) {
      if (cp != Line) low.push_back(cut(p, q));
    } else if (cq <= Line) {
      if (cq != Line) low.push_back(cut(p, q));
      low.push_back(q);
    }
    // Above (or on) the line.
    if (cp >= Line && cq >= Line) {
      high.push_back(q);
    } else if (cp >= Line) {
      if (cp != Line) high.push_back(cut(p, q));
    } else if (cq >= Line) {
      if (cq != Line) high.push_back(cut(p, q));
      high.push_back(q);
    }
  }
  if (low.size() >= 3) Low.push_back(std::move(low));
  if (high.size() >= 3) High.push_back(std::move(high));
}

struct TColumnCells {
  std::vector<std::size_t> Boundary;   // rows crossed by a polygon edge
  std::vector<double> Parts;           // their parts, in the same order
  std::vector<std::size_t> Touched;    // rows reached by lines and points
  std::vector<double> Crossings;       // W of the polygon edges on the centre line
};

// The polygons, lines and points of an area in cell units.
struct TCellShape {
  std::vector<TCellRing> Rings;  // outsides counter-clockwise, holes clockwise (east right, north up)
  std::vector<TCellRing> Lines;
  std::vector<TCellPoint> Points;
  // Adds a ring without its repeated points, turned to its orientation.
  void AddRing(TCellRing In, bool Outside) {
    TCellRing ring;
    for (const TCellPoint& c : In)
      if (ring.empty() || ring.back().U != c.U || ring.back().W != c.W) ring.push_back(c);
    while (ring.size() > 1 && ring.front().U == ring.back().U && ring.front().W == ring.back().W) ring.pop_back();
    if (ring.size() < 3) return;
    double twice = 0;  // shoelace in (U, -W): the sign of the ring with north up
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const TCellPoint& a = ring[i];
      const TCellPoint& b = ring[(i + 1) % ring.size()];
      twice += a.U * (-b.W) - b.U * (-a.W);
    }
    if (twice == 0) return;
    if ((twice > 0) != Outside) std::reverse(ring.begin(), ring.end());
    Rings.push_back(std::move(ring));
  }
};

// An area (TAreaShape or TPlaneAreaShape) in cell units.
template <class TShape, class TToCell>
TCellShape CellShapeOf(const TShape& Area, const TToCell& ToCell) {
  TCellShape cells;
  for (const auto& poly : Area.Polygons)
    for (std::size_t k = 0; k < poly.size(); ++k) {
      TCellRing ring;
      for (const auto& p : poly[k]) ring.push_back(ToCell(p));
      cells.AddRing(std::move(ring), k == 0);
    }
  for (const auto& line : Area.Lines) {
    TCellRing l;
    for (const auto& p : line) l.push_back(ToCell(p));
    cells.Lines.push_back(std::move(l));
  }
  for (const auto& p : Area.Points) cells.Points.push_back(ToCell(p));
  return cells;
}

// The listed sheet Index of Run, whose theoretical area is SheetArea.
TCoveredSheet CoveredSheet(const TCoverageRun& Run, std::uint64_t Index, double SheetArea,
                           const std::vector<double>& Parts) {
  TCoveredSheet s;
  s.Index = Index;
  s.SheetArea = SheetArea;
  s.Place = Run.Boundary < 0 ? TSheetPlace::Inner : TSheetPlace::Boundary;
  s.PartArea = Run.Boundary < 0 ? SheetArea : Parts[static_cast<std::size_t>(Run.Boundary)];
  return s;
}

struct TCellCover {
  std::vector<TCoverageRun> Runs;
  std::vector<double> Parts;
  std::uint64_t Count = 0;
  double Total = 0;
};

// The signed area (square metres) of the pieces of the polygons in one cell,
// and the area of a whole cell.
using TPiecesArea = std::function<double(std::size_t Column, std::size_t Row, const std::vector<TCellRing>& Pieces)>;
using TCellArea = std::function<double(std::size_t Column, std::size_t Row)>;

// The listed cells of a grid of Columns x Rows (index Column * Rows + Row,
// rows from the north), as runs of inner cells and single boundary cells.
TCellCover CoverCells(TCellShape&& Shape, std::size_t C, std::size_t R, const TPiecesArea& PiecesArea,
                      const TCellArea& CellArea) {
  TCellCover out;
  std::vector<TCellRing> rings = std::move(Shape.Rings);
  std::vector<TColumnCells> cols(C);
  for (const auto& ring : rings) {
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const TCellPoint& p = ring[i];
      const TCellPoint& q = ring[(i + 1) % ring.size()];
      CellsOfEdge(p, q, C, R, [&](std::size_t c, std::size_t r) { cols[c].Boundary.push_back(r); });
      // Crossings of the column centre lines, half-open so that a vertex on a
      // centre line counts once.
      const double lo = std::min(p.U, q.U), hi = std::max(p.U, q.U);
      for (double x = std::ceil(lo - 0.5) + 0.5; x < hi; ++x) {
        if (x < lo || x < 0 || x >= static_cast<double>(C)) continue;
        cols[static_cast<std::size_t>(x)].Crossings.push_back(p.W + (x - p.U) * (q.W - p.W) / (q.U - p.U));
      }
    }
  }
  auto touch = [&](std::size_t c, std::size_t r) { cols[c].Touched.push_back(r); };
  for (const auto& line : Shape.Lines) {
    if (line.size() == 1) CellsTouchedBySegment(line[0], line[0], C, R, touch);
    for (std::size_t i = 0; i + 1 < line.size(); ++i) CellsTouchedBySegment(line[i], line[i + 1], C, R, touch);
  }
  for (const auto& p : Shape.Points) CellsTouchedBySegment(p, p, C, R, touch);
  for (auto& col : cols) {
    for (auto* v : {&col.Boundary, &col.Touched}) {
      std::sort(v->begin(), v->end());
      v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    col.Parts.assign(col.Boundary.size(), 0.0);
    std::sort(col.Crossings.begin(), col.Crossings.end());
  }

  // Parts: the rings cut in halves, the longer side first, down to the cells
  // crossed by an edge; halves without such a cell are left.
  auto anyBoundary = [&](std::size_t c0, std::size_t c1, std::size_t r0, std::size_t r1) {
    for (std::size_t c = c0; c < c1; ++c) {
      const auto& b = cols[c].Boundary;
      const auto it = std::lower_bound(b.begin(), b.end(), r0);
      if (it != b.end() && *it < r1) return true;
    }
    return false;
  };
  auto split = [&](auto&& self, std::vector<TCellRing>&& pieces, std::size_t c0, std::size_t c1,
                   std::size_t r0, std::size_t r1) -> void {
    if (pieces.empty() || !anyBoundary(c0, c1, r0, r1)) return;
    if (c1 - c0 == 1 && r1 - r0 == 1) {
      auto& col = cols[c0];
      const auto it = std::lower_bound(col.Boundary.begin(), col.Boundary.end(), r0);
      col.Parts[static_cast<std::size_t>(it - col.Boundary.begin())] = PiecesArea(c0, r0, pieces);
      return;
    }
    const bool byColumn = c1 - c0 >= r1 - r0;
    const std::size_t mid = byColumn ? (c0 + c1) / 2 : (r0 + r1) / 2;
    std::vector<TCellRing> low, high;
    for (auto& piece : pieces) ClipRing(std::move(piece), byColumn ? 0 : 1, static_cast<double>(mid), low, high);
    pieces.clear();
    pieces.shrink_to_fit();
    if (byColumn) {
      self(self, std::move(low), c0, mid, r0, r1);
      self(self, std::move(high), mid, c1, r0, r1);
    } else {
      self(self, std::move(low), c0, c1, r0, mid);
      self(self, std::move(high), c0, c1, mid, r1);
    }
  };
  split(split, std::move(rings), 0, C, 0, R);

  // The runs, column by column; each column from the north.
  std::uint64_t count = 0;
  std::vector<std::pair<std::size_t, std::size_t>> inner;  // rows [first, end)
  std::vector<std::pair<std::size_t, double>> boundary;     // row, part
  for (std::size_t c = 0; c < C; ++c) {
    const TColumnCells& col = cols[c];
    const std::uint64_t base = static_cast<std::uint64_t>(c) * R;
    // Inner candidates: rows whose centre r + 0.5 lies strictly between a pair
    // of crossings (inside by the even-odd rule).
    inner.clear();
    for (std::size_t k = 0; k + 1 < col.Crossings.size(); k += 2) {
      const double first = std::max(0.0, std::floor(col.Crossings[k] - 0.5) + 1);
      const double last = std::min(static_cast<double>(R) - 1, std::ceil(col.Crossings[k + 1] - 0.5) - 1);
      if (first <= last)
        inner.emplace_back(static_cast<std::size_t>(first), static_cast<std::size_t>(last) + 1);
    }
    auto isInner = [&](std::size_t r) {
      const auto it = std::upper_bound(inner.begin(), inner.end(), std::make_pair(r, SIZE_MAX));
      return it != inner.begin() && r < std::prev(it)->second;
    };
    // Boundary sheets: crossed by a polygon edge and holding some of its area,
    // or reached by a line or point outside the polygons.
    boundary.clear();
    {
      std::size_t i = 0, j = 0;
      while (i < col.Boundary.size() || j < col.Touched.size()) {
        const std::size_t nb = i < col.Boundary.size() ? col.Boundary[i] : SIZE_MAX;
        const std::size_t nt = j < col.Touched.size() ? col.Touched[j] : SIZE_MAX;
        if (nb <= nt) {
          const double part = col.Parts[i];
          const double sheet = CellArea(c, nb);
          // An edge that only grazes a cell (a spike, a rounding) leaves no
          // area in it: such a cell is listed only when a line reaches it.
          if (part > 1e-12 * sheet || nt == nb) boundary.emplace_back(nb, std::clamp(part, 0.0, sheet));
          ++i;
          if (nt == nb) ++j;
        } else {
          if (!isInner(nt)) boundary.emplace_back(nt, 0.0);
          ++j;
        }
      }
    }
    std::size_t bi = 0, pi = 0;
    auto boundaryBefore = [&](std::size_t Row) {
      for (; bi < boundary.size() && boundary[bi].first < Row; ++bi) {
        out.Runs.push_back({base + boundary[bi].first, 1, static_cast<std::int64_t>(out.Parts.size())});
        out.Parts.push_back(boundary[bi].second);
        out.Total += boundary[bi].second;
        ++count;
      }
    };
    for (const auto& [first, end] : inner) {
      std::size_t r = first;
      while (r < end) {
        boundaryBefore(r);
        while (pi < col.Boundary.size() && col.Boundary[pi] < r) ++pi;
        const std::size_t stop = std::min(end, pi < col.Boundary.size() ? col.Boundary[pi] : SIZE_MAX);
        if (stop > r) {
          out.Runs.push_back({base + r, stop - r, -1});
          for (std::size_t k = r; k < stop; ++k) out.Total += CellArea(c, k);
          count += stop - r;
        }
        r = stop < end ? stop + 1 : end;
      }
    }
    boundaryBefore(SIZE_MAX);
  }
  out.Count = count;
  return out;
}


}  // namespace

TAreaCoverage::TAreaCoverage(const TAreaShape& Area, int ScaleIndex, bool NewStandard,
                             const TProjectionSettings& Settings, std::uint64_t MaxSheets)
    : Grid_(BoundsOf(Area), ScaleIndex, NewStandard, Settings, std::numeric_limits<std::uint64_t>::max()),
      Ellipsoid_(Settings.Datum) {
  const std::size_t C = Grid_.Columns(), R = Grid_.Rows();
  if (C == 0 || R == 0) return;
  TCellMap map{Grid_.WestEdgeDeg(0), Grid_.NorthEdgeDeg(0), (Grid_.WestEdgeDeg(C) - Grid_.WestEdgeDeg(0)) / static_cast<double>(C),
               (Grid_.NorthEdgeDeg(0) - Grid_.NorthEdgeDeg(R)) / static_cast<double>(R), C, R};
  RowAreas_.resize(R);
  RowQ_.resize(R);
  for (std::size_t r = 0; r < R; ++r) {
    RowQ_[r] = Ellipsoid_.BandQ(Grid_.NorthEdgeDeg(r + 1), Grid_.NorthEdgeDeg(r));
    RowAreas_[r] = Ellipsoid_.Band(Grid_.WestEdgeDeg(0), Grid_.WestEdgeDeg(1), RowQ_[r]);
  }
  TCellShape cells = CellShapeOf(Area, [&](const TLonLat& P) { return map.ToCell(P); });
  TLonLatRing g;
  TCellCover cover = CoverCells(
      std::move(cells), C, R,
      [&](std::size_t, std::size_t, const std::vector<TCellRing>& Pieces) {
        double sum = 0;
        for (const auto& piece : Pieces) {
          g.clear();
          for (const auto& p : piece) g.push_back(map.ToLonLat(p));
          sum += Ellipsoid_.SignedRing(g);
        }
        return sum;
      },
      [&](std::size_t, std::size_t Row) { return RowAreas_[Row]; });
  if (cover.Count > MaxSheets) throw TSheetLimitError(static_cast<double>(cover.Count), MaxSheets);
  Runs_ = std::move(cover.Runs);
  Parts_ = std::move(cover.Parts);
  Count_ = cover.Count;
  Total_ = cover.Total;
}

TCoveredSheet TAreaCoverage::At(const TRun& Run, std::uint64_t Index) const {
  const std::size_t row = static_cast<std::size_t>(Index % Grid_.Rows());
  const std::size_t column = static_cast<std::size_t>(Index / Grid_.Rows());
  return CoveredSheet(Run, Index,
                      Ellipsoid_.Band(Grid_.WestEdgeDeg(column), Grid_.WestEdgeDeg(column + 1), RowQ_[row]), Parts_);
}

void TAreaCoverage::ForEach(const std::function<void(const TCoveredSheet&)>& Visit) const {
  for (const TRun& run : Runs_)
    for (std::uint64_t i = run.First; i < run.First + run.Count; ++i) Visit(At(run, i));
}

std::vector<TCoveredSheet> TAreaCoverage::Sheets() const {
  std::vector<TCoveredSheet> out;
  out.reserve(static_cast<std::size_t>(Count_));
  ForEach([&](const TCoveredSheet& s) { out.push_back(s); });
  return out;
}


// ---------------------------------------------------------------------------
// Plane sheets.

TPlaneCoverage::TPlaneCoverage(const TPlaneAreaShape& Area, double OriginX, double OriginY, double Width,
                               double Height, const TPlaneInverse& Inverse, std::optional<TEllipsoidArea> Ellipsoid,
                               std::uint64_t MaxSheets)
    : Width_(Width), Height_(Height), Inverse_(Inverse), Ellipsoid_(std::move(Ellipsoid)) {
  if (!(Width > 0) || !(Height > 0) || !std::isfinite(Width) || !std::isfinite(Height) || !std::isfinite(OriginX) ||
      !std::isfinite(OriginY))
    throw TInputError("图幅大小应为大于 0 的有限米数");
  if (Inverse_ && !Ellipsoid_) throw TInputError("平面面积按椭球计算时须给出椭球");
  double minX = std::numeric_limits<double>::infinity(), maxX = -minX, minY = minX, maxY = -minX;
  auto take = [&](const TPlanePoint& p) {
    if (!std::isfinite(p.X) || !std::isfinite(p.Y) || std::abs(p.X) > 1e12 || std::abs(p.Y) > 1e12)
      throw TInputError("范围的坐标不是有限的平面坐标：" + FormatShortest(p.X) + "," + FormatShortest(p.Y));
    minX = std::min(minX, p.X);
    maxX = std::max(maxX, p.X);
    minY = std::min(minY, p.Y);
    maxY = std::max(maxY, p.Y);
  };
  ForEachPoint(Area, take);
  if (!(minX <= maxX)) throw TInputError("范围中没有任何点");
  // One sheet more on every side, so that the sheets that lines and points
  // only touch are in the grid; sheets that hold nothing are not listed.
  const double c0 = std::floor((minX - OriginX) / Width) - 1, c1 = std::floor((maxX - OriginX) / Width) + 2;
  const double r0 = std::floor((minY - OriginY) / Height) - 1, r1 = std::floor((maxY - OriginY) / Height) + 2;
  if (c1 - c0 > 1e6 || r1 - r0 > 1e6)
    throw TInputError("范围跨越 " + FormatShortest(c1 - c0) + " × " + FormatShortest(r1 - r0) +
                      " 幅，超过每个方向 1000000 幅");
  Columns_ = static_cast<std::size_t>(c1 - c0);
  Rows_ = static_cast<std::size_t>(r1 - r0);
  West_ = OriginX + c0 * Width;
  North_ = OriginY + r1 * Height;
  auto toCell = [&](const TPlanePoint& p) { return TCellPoint{Snap((p.X - West_) / Width), Snap((North_ - p.Y) / Height)}; };
  auto toPlane = [&](const TCellPoint& p) { return TPlanePoint{West_ + p.U * Width, North_ - p.W * Height}; };

  TCellShape cells = CellShapeOf(Area, toCell);

  std::vector<TPlanePoint> plane;
  TCellCover cover = CoverCells(
      std::move(cells), Columns_, Rows_,
      [&](std::size_t, std::size_t, const std::vector<TCellRing>& Pieces) {
        double sum = 0;
        for (const auto& piece : Pieces) {
          if (!Inverse_) {
            double twice = 0;  // shoelace in (U, -W), north up
            for (std::size_t i = 0; i < piece.size(); ++i) {
              const TCellPoint& a = piece[i];
              const TCellPoint& b = piece[(i + 1) % piece.size()];
              twice += a.U * (-b.W) - b.U * (-a.W);
            }
            sum += twice / 2 * Width * Height;
            continue;
          }
          plane.clear();
          for (const auto& p : piece) plane.push_back(toPlane(p));
          sum += Ellipsoid_->SignedRing(DensifyPlaneRing(plane, Inverse_, *Ellipsoid_, kPlaneAreaToleranceM));
        }
        return sum;
      },
      [&](std::size_t Column, std::size_t Row) {
        return SheetArea(West_ + static_cast<double>(Column) * Width,
                         North_ - static_cast<double>(Row + 1) * Height);
      });
  if (cover.Count > MaxSheets) throw TSheetLimitError(static_cast<double>(cover.Count), MaxSheets);
  Runs_ = std::move(cover.Runs);
  Parts_ = std::move(cover.Parts);
  Count_ = cover.Count;
  Total_ = cover.Total;
}

double TPlaneCoverage::SheetArea(double MinX, double MinY) const {
  if (!Inverse_) return Width_ * Height_;
  const double maxX = MinX + Width_, maxY = MinY + Height_;
  return PlanePolygonArea({{{MinX, MinY}, {maxX, MinY}, {maxX, maxY}, {MinX, maxY}}}, Inverse_, *Ellipsoid_,
                          kPlaneAreaToleranceM);
}

TCoveredSheet TPlaneCoverage::At(const TCoverageRun& Run, std::uint64_t Index) const {
  const auto column = static_cast<double>(Index / Rows_), row = static_cast<double>(Index % Rows_);
  return CoveredSheet(Run, Index, SheetArea(West_ + column * Width_, North_ - (row + 1) * Height_), Parts_);
}

const TCoverageRun* TPlaneCoverage::RunOf(double MinX, double MinY, std::uint64_t* Index) const {
  const double column = std::round((MinX - West_) / Width_);
  const double row = std::round((North_ - MinY) / Height_) - 1;
  if (!(column >= 0 && column < static_cast<double>(Columns_) && row >= 0 && row < static_cast<double>(Rows_)))
    return nullptr;
  const std::uint64_t index = static_cast<std::uint64_t>(column) * Rows_ + static_cast<std::uint64_t>(row);
  const auto it = std::upper_bound(Runs_.begin(), Runs_.end(), index,
                                   [](std::uint64_t I, const TCoverageRun& R) { return I < R.First; });
  if (it == Runs_.begin()) return nullptr;
  const TCoverageRun& run = *std::prev(it);
  if (index >= run.First + run.Count) return nullptr;
  if (Index) *Index = index;
  return &run;
}

std::optional<TCoveredSheet> TPlaneCoverage::Find(double MinX, double MinY) const {
  std::uint64_t index = 0;
  const TCoverageRun* run = RunOf(MinX, MinY, &index);
  if (!run) return std::nullopt;
  return At(*run, index);
}

std::optional<TPlaneRange> TPlaneCoverage::Bounds() const {
  if (Runs_.empty()) return std::nullopt;
  std::uint64_t rowMin = UINT64_MAX, rowMax = 0;
  for (const TCoverageRun& run : Runs_) {
    const std::uint64_t last = run.First + run.Count - 1;  // runs stay in one column
    rowMin = std::min(rowMin, run.First % Rows_);
    rowMax = std::max(rowMax, last % Rows_);
  }
  const auto c0 = static_cast<double>(Runs_.front().First / Rows_);
  const auto c1 = static_cast<double>((Runs_.back().First + Runs_.back().Count - 1) / Rows_) + 1;
  return TPlaneRange{West_ + c0 * Width_, North_ - static_cast<double>(rowMax + 1) * Height_, West_ + c1 * Width_,
                     North_ - static_cast<double>(rowMin) * Height_};
}

void TPlaneCoverage::ForEach(const std::function<void(double, double, const TCoveredSheet&)>& Visit) const {
  for (const TCoverageRun& run : Runs_)
    for (std::uint64_t i = run.First; i < run.First + run.Count; ++i) {
      const auto column = static_cast<double>(i / Rows_), row = static_cast<double>(i % Rows_);
      Visit(West_ + column * Width_, North_ - (row + 1) * Height_, At(run, i));
    }
}

}  // namespace varnolix
