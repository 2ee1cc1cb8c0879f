#include "core/sheets.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "core/angles.h"
#include "core/numtext.h"
#include "core/projection.h"
#include "core/scales.h"
#include "core/snap.h"

namespace varnolix {

namespace {

// ---------------------------------------------------------------------------
// The grids as the generators count them.

// The 1:1,000,000 grid and the old 1:500,000 grid count in degrees, every other
// grid in seconds of arc. The unit decides how the rectangle is converted and
// how edges become TDMS (DegreesToDMS carries, SecondsToDMS does not), so it is
// part of each grid's definition.
enum class TUnit { Degrees, Seconds };

struct TLevel {
  TUnit Unit;
  double W;  // cell width in Unit
  double H;  // cell height in Unit
};

constexpr TLevel kLevel1M{TUnit::Degrees, 6, 4};

double FromDMS(TUnit Unit, const TDMS& A) { return Unit == TUnit::Degrees ? DMSToDegrees(A) : DMSToSeconds(A); }
TDMS ToDMS(TUnit Unit, double V) { return Unit == TUnit::Degrees ? DegreesToDMS(V) : SecondsToDMS(V); }

TLevel LevelOf(int ScaleIndex, bool NewStandard) {
  if (ScaleIndex == 0) return kLevel1M;
  if (ScaleIndex == 1 && !NewStandard) return {TUnit::Degrees, 3, 2};
  const TScale& s = ScaleOfStandard(ScaleIndex, NewStandard);
  return {TUnit::Seconds, s.CellLonSec, s.CellLatSec};
}

// How an old-standard sheet is written after its parent's number.
enum class TSuffix { Letter, Number, Bracketed, Parenthesised };

struct TOldStep {
  int ScaleIndex;
  TSuffix Suffix;
  int SubCount;  // sheets of this scale along one side of the parent
};

// Chains of the old standard below the 1:1,000,000 sheet, parent first: a
// 1:5,000 sheet hangs under a 1:10,000 sheet, which hangs under a 1:100,000
// sheet.
struct TOldChain {
  std::array<TOldStep, 3> Steps;
  int Length;
};

TOldChain OldChainOf(int ScaleIndex) {
  constexpr TOldStep k500{1, TSuffix::Letter, 2}, k250{2, TSuffix::Bracketed, 4}, k100{3, TSuffix::Number, 12},
      k50{4, TSuffix::Letter, 2}, k25{5, TSuffix::Number, 2}, k10{6, TSuffix::Parenthesised, 8},
      k5{7, TSuffix::Letter, 2};
  switch (ScaleIndex) {
    case 1: return {{k500}, 1};
    case 2: return {{k250}, 1};
    case 3: return {{k100}, 1};
    case 4: return {{k100, k50}, 2};
    case 5: return {{k100, k50, k25}, 3};
    case 6: return {{k100, k10}, 2};
    case 7: return {{k100, k10, k5}, 3};
    default: return {{}, 0};
  }
}

// ---------------------------------------------------------------------------
// Checking and snapping the rectangle.

// Largest |edge| (degrees) any grid accepts. The earth needs 180° and 90°;
// parsed numbers with odd letters or column numbers reach a few hundred degrees
// and still name a sheet of the right size.
constexpr double kMaxAbsDegrees = 1000;

std::string DegreesText(TUnit Unit, double V) {
  return FormatShortest(Unit == TUnit::Degrees ? V : V / 3600) + "°";
}

void CheckEdge(TUnit Unit, double V, const char* What) {
  if (!std::isfinite(V)) throw TInputError(std::string("经纬度范围无效：") + What + "不是有限数");
  const double limit = Unit == TUnit::Degrees ? kMaxAbsDegrees : kMaxAbsDegrees * 3600;
  if (std::fabs(V) > limit)
    throw TInputError(std::string("经纬度范围无效：") + What + " " + DegreesText(Unit, V) + " 超出 ±1000°");
}

struct TSnappedGrid {
  TLevel Level;
  double W, S, E, N;   // snapped edges in Level.Unit
  double Columns = 0;  // whole numbers
  double Rows = 0;
};

TSnappedGrid SnapGrid(const TGeoRect& Rect, int ScaleIndex, bool NewStandard) {
  TSnappedGrid g{LevelOf(ScaleIndex, NewStandard), 0, 0, 0, 0};
  const TUnit u = g.Level.Unit;
  const double west = FromDMS(u, Rect.MinLon), south = FromDMS(u, Rect.MinLat);
  const double east = FromDMS(u, Rect.MaxLon), north = FromDMS(u, Rect.MaxLat);
  CheckEdge(u, west, "左下角经度");
  CheckEdge(u, south, "左下角纬度");
  CheckEdge(u, east, "右上角经度");
  CheckEdge(u, north, "右上角纬度");
  g.W = SnapDown(west, g.Level.W);
  g.S = SnapDown(south, g.Level.H);
  g.E = SnapUp(east, g.Level.W);
  g.N = SnapUp(north, g.Level.H);
  g.Columns = Truncate((g.E - g.W) / g.Level.W);
  if (g.Columns < 0)
    throw TRangeError("范围错误：右上角在左下角以西，列数为 " + FormatShortest(g.Columns));
  if (g.Columns == 0) return g;  // an empty grid; its rows are not looked at
  g.Rows = Truncate((g.N - g.S) / g.Level.H);
  if (g.Rows < 0) throw TRangeError("范围错误：右上角在左下角以南，行数为 " + FormatShortest(g.Rows));
  return g;
}

// ---------------------------------------------------------------------------
// Parents, found from the row and column arithmetic.
//
// A parent is the one sheet that the parent grid's generator returns for the
// sheet's own rectangle. Which parent column that is depends only on the
// sheet's west and east edges, which parent row only on its north and south
// edges, so both are worked out once per grid column and once per grid row.

// One column (or row) of a grid: its two walk edges in the grid's unit and
// their TDMS.
struct TAxisCell {
  TUnit Unit;
  double Size;  // cell width (or height) in Unit
  double Lo;    // west (or south) edge
  double Hi;    // east (or north) edge
  TDMS LoDMS;
  TDMS HiDMS;
};

[[noreturn]] void ThrowNoParent(const TAxisCell& Cell, bool IsLatitude) {
  throw TInputError(std::string("无法确定图幅的上级图幅：") + (IsLatitude ? "纬度 " : "经度 ") +
                    DegreesText(Cell.Unit, Cell.Lo) + " 到 " + DegreesText(Cell.Unit, Cell.Hi) +
                    " 不在标准图幅网格上");
}

// The parent grid snaps the cell's own edges: a column's parent starts at the
// snapped west edge, a row's parent at the snapped north edge.
TAxisCell ParentCell(const TAxisCell& Cell, const TLevel& Parent, bool IsLatitude) {
  const double size = IsLatitude ? Parent.H : Parent.W;
  const double lo = SnapDown(FromDMS(Parent.Unit, Cell.LoDMS), size);
  const double hi = SnapUp(FromDMS(Parent.Unit, Cell.HiDMS), size);
  // Only a cell off the grid (a negative edge is never snapped) can miss its
  // parent; such a cell has none.
  if (!(Truncate((hi - lo) / size) >= 1)) ThrowNoParent(Cell, IsLatitude);
  TAxisCell p{Parent.Unit, size, IsLatitude ? hi - size : lo, IsLatitude ? hi : lo + size, {}, {}};
  p.LoDMS = ToDMS(p.Unit, p.Lo);
  p.HiDMS = ToDMS(p.Unit, p.Hi);
  return p;
}

// Place of the cell inside its parent, 0-based: columns from the parent's west
// edge, rows from its north edge, with the parent's edges converted to the
// cell's unit.
int IndexInParent(const TAxisCell& Cell, const TAxisCell& Parent, bool IsLatitude, int SubCount) {
  const double offset = IsLatitude ? FromDMS(Cell.Unit, Parent.HiDMS) - Cell.Hi : Cell.Lo - FromDMS(Cell.Unit, Parent.LoDMS);
  const double i = Truncate(offset / Cell.Size);
  if (!(i >= 0 && i < SubCount)) ThrowNoParent(Cell, IsLatitude);
  return static_cast<int>(i);
}

// Where a grid column (or row) lies in the numbering: its 1:1,000,000 column
// number (or row index, 1 for "A"), and its 0-based index in each step below.
struct TAxisPlace {
  int Million = 0;
  std::array<int, 3> Index{};
};

int MillionPlace(const TAxisCell& Cell1M, bool IsLatitude) {
  // |edges| <= 1000°, so these fit an int. The column is (west / 6 + 31)
  // truncated as a whole: a west edge between 6°W and 0° is in column 30.
  return IsLatitude ? static_cast<int>(Truncate(Cell1M.Hi / 4)) : static_cast<int>(Truncate(Cell1M.Lo / 6 + 31));
}

TAxisPlace PlaceOnAxis(const TAxisCell& Cell, int ScaleIndex, bool NewStandard, bool IsLatitude) {
  TAxisPlace place;
  if (ScaleIndex == 0) {
    place.Million = MillionPlace(Cell, IsLatitude);
  } else if (NewStandard) {
    const TAxisCell parent = ParentCell(Cell, kLevel1M, IsLatitude);
    place.Index[0] = IndexInParent(Cell, parent, IsLatitude, ScaleAt(ScaleIndex).PerMillion);
    place.Million = MillionPlace(parent, IsLatitude);
  } else {
    const TOldChain chain = OldChainOf(ScaleIndex);
    TAxisCell cur = Cell;
    for (int k = chain.Length - 1; k >= 0; --k) {
      const TLevel parentLevel = k == 0 ? kLevel1M : LevelOf(chain.Steps[static_cast<std::size_t>(k - 1)].ScaleIndex, false);
      const TAxisCell parent = ParentCell(cur, parentLevel, IsLatitude);
      place.Index[static_cast<std::size_t>(k)] =
          IndexInParent(cur, parent, IsLatitude, chain.Steps[static_cast<std::size_t>(k)].SubCount);
      cur = parent;
    }
    place.Million = MillionPlace(cur, IsLatitude);
  }
  return place;
}

// ---------------------------------------------------------------------------
// Names.

// The row letter of a 1:1,000,000 sheet: "A" (0° to 4°) to "Z". Rows outside
// A to Z take the character of the same code (64 + row), which the parser reads
// back to the same row ('j' is row 42, 168°), or "?" where no printable
// character has that code.
char MillionRowLetter(int K) {
  const int code = 64 + K;
  return code >= 33 && code <= 126 ? static_cast<char>(code) : '?';
}

class TNameBuffer {
 public:
  void Clear() { Size_ = 0; }
  void Put(char C) {
    if (Size_ < sizeof Buf_) Buf_[Size_++] = C;
  }
  void Put(std::string_view S) {
    for (char c : S) Put(c);
  }
  void PutInt(long long N) {
    char tmp[24];
    const auto end = std::to_chars(tmp, tmp + sizeof tmp, N).ptr;
    Put(std::string_view(tmp, static_cast<std::size_t>(end - tmp)));
  }
  // N with leading zeros to Digits digits; as PadNumber3 for three.
  void PutPadded(int N, int Digits) {
    // The usual case, the row or column of a new number (three or four
    // digits), written straight into place.
    static constexpr int kLimits[] = {1, 10, 100, 1000, 10000};
    if (Digits >= 1 && Digits <= 4 && N >= 0 && N < kLimits[Digits] &&
        Size_ + static_cast<std::size_t>(Digits) <= sizeof Buf_) {
      for (int i = Digits - 1; i >= 0; --i, N /= 10) Buf_[Size_ + static_cast<std::size_t>(i)] = static_cast<char>('0' + N % 10);
      Size_ += static_cast<std::size_t>(Digits);
      return;
    }
    for (int limit = 10, d = 1; d < Digits; ++d, limit *= 10)
      if (N < limit) Put('0');
    PutInt(N);
  }
  std::string_view View() const { return {Buf_, Size_}; }

 private:
  char Buf_[96];
  std::size_t Size_ = 0;
};

void PutMillionName(TNameBuffer& B, int RowK, int Column, bool OldStyle) {
  B.Put(MillionRowLetter(RowK));
  if (OldStyle) {
    B.Put('-');
  } else if (Column >= 0 && Column <= 9) {
    B.Put('0');  // the new form always has two digits
  }
  B.PutInt(Column);
}

void PutName(TNameBuffer& B, int ScaleIndex, bool NewStandard, const TAxisPlace& Col, const TAxisPlace& Row) {
  B.Clear();
  PutMillionName(B, Row.Million, Col.Million, !NewStandard);
  if (ScaleIndex == 0) return;
  if (NewStandard) {
    const TScale& scale = ScaleAt(ScaleIndex);
    B.Put(scale.Letter);
    B.PutPadded(Row.Index[0] + 1, scale.Digits);
    B.PutPadded(Col.Index[0] + 1, scale.Digits);
    return;
  }
  const TOldChain chain = OldChainOf(ScaleIndex);
  for (std::size_t k = 0; k < static_cast<std::size_t>(chain.Length); ++k) {
    const TOldStep& step = chain.Steps[k];
    const int r = Row.Index[k], c = Col.Index[k];
    B.Put('-');
    switch (step.Suffix) {
      case TSuffix::Letter: B.Put("ABCD"[r * 2 + c]); break;
      case TSuffix::Number: B.PutInt(r * step.SubCount + c + 1); break;
      case TSuffix::Bracketed:
        B.Put('[');
        B.PutInt(r * step.SubCount + c + 1);
        B.Put(']');
        break;
      case TSuffix::Parenthesised:
        B.Put('(');
        B.PutInt(r * step.SubCount + c + 1);
        B.Put(')');
        break;
    }
  }
}

// ---------------------------------------------------------------------------
// The walk.

struct TRowEdge {
  TDMS Dms;
  TLatitudeTerms Terms;  // of the tabulated series
};

struct TColumnEdge {
  double Value;  // walk value in the grid's unit
  TDMS Dms;
  double LonDeg;
  double L0;
  TGaussKruger::TColumn Kruger;  // of CGCS2000
};

}  // namespace

struct TStandardGrid::TPlan {
  TSnappedGrid Grid;
  bool Tabulated = true;  // the datum's series splits into latitude terms
  std::optional<TLocalSystem> Local;  // corners in a local system, vertex by vertex
  double FalseEasting = 0;
  std::vector<TRowEdge> RowEdges;        // rows + 1 parallels from the north
  std::vector<TGaussKruger::TRow> KrugerRows;  // their terms for CGCS2000
  std::vector<TAxisPlace> RowPlaces;     // rows
  std::vector<TColumnEdge> ColumnEdges;  // columns + 1 meridians from the west
  std::vector<TAxisPlace> ColumnPlaces;  // columns
};

TStandardGrid::TStandardGrid(const TGeoRect& Rect, int ScaleIndex, bool NewStandard,
                             const TProjectionSettings& Settings, std::uint64_t MaxSheets)
    : ScaleIndex_(ScaleIndex), NewStandard_(NewStandard) {
  const auto plan = std::make_shared<TPlan>();
  Plan_ = plan;
  TPlan& p = *plan;
  p.Grid = SnapGrid(Rect, ScaleIndex, NewStandard);
  const TSnappedGrid& g = p.Grid;
  const double sheets = g.Columns * g.Rows;
  if (sheets > static_cast<double>(MaxSheets)) throw TSheetLimitError(sheets, MaxSheets);
  Columns_ = static_cast<std::size_t>(g.Columns);
  Rows_ = static_cast<std::size_t>(g.Rows);
  if (Columns_ == 0 || Rows_ == 0) return;

  const TUnit u = g.Level.Unit;
  // Both projections split into latitude terms, computed once per parallel;
  // CGCS2000's also into the terms of each meridian, computed once per column.
  p.Tabulated = HasTabulatedSeries(Settings.Datum);
  const TEllipsoid* series = p.Tabulated ? &TabulatedSeriesOf(Settings.Datum) : nullptr;
  p.FalseEasting = FalseEasting(Settings.CentralMeridian, Settings.IsThreeDegree);
  p.Local = Settings.Local;

  // Rows: the edge TDMS and the latitude terms once per parallel, the place in
  // the numbering once per row.
  p.RowEdges.resize(Rows_ + 1);
  for (std::size_t r = 0; r <= Rows_; ++r) {
    const TDMS dms = ToDMS(u, g.N - static_cast<double>(r) * g.Level.H);
    const double latDeg = DMSToDegrees(dms);
    p.RowEdges[r] = {dms, series ? LatitudeTermsOf(*series, latDeg) : TLatitudeTerms{latDeg, 0, 0, 0, 0, 0}};
    if (!series) p.KrugerRows.push_back(Cgcs2000Projection().RowOf(latDeg));
  }
  p.RowPlaces.resize(Rows_);
  for (std::size_t r = 0; r < Rows_; ++r) {
    const TAxisCell cell{u, g.Level.H, g.N - static_cast<double>(r + 1) * g.Level.H,
                         g.N - static_cast<double>(r) * g.Level.H, p.RowEdges[r + 1].Dms, p.RowEdges[r].Dms};
    p.RowPlaces[r] = PlaceOnAxis(cell, ScaleIndex, NewStandard, true);
  }

  p.ColumnEdges.resize(Columns_ + 1);
  for (std::size_t c = 0; c <= Columns_; ++c) {
    TColumnEdge& e = p.ColumnEdges[c];
    e.Value = g.W + static_cast<double>(c) * g.Level.W;
    e.Dms = ToDMS(u, e.Value);
    e.LonDeg = DMSToDegrees(e.Dms);
    e.L0 = ProjectionMeridian(e.LonDeg, Settings.IsThreeDegree, Settings.CentralMeridian);
    if (!series) e.Kruger = TGaussKruger::ColumnOf(LongitudeDifference(e.LonDeg, e.L0));
  }
  p.ColumnPlaces.resize(Columns_);
  for (std::size_t c = 0; c < Columns_; ++c) {
    const TColumnEdge& west = p.ColumnEdges[c];
    const TColumnEdge& east = p.ColumnEdges[c + 1];
    p.ColumnPlaces[c] =
        PlaceOnAxis({u, g.Level.W, west.Value, east.Value, west.Dms, east.Dms}, ScaleIndex, NewStandard, false);
  }
  // Every name is known to exist now: a sheet without a parent has failed
  // before the first sheet is handed out.
  if (p.Local) {
    // A local system reaches only so far from its meridian: the outer corners
    // of the grid (the farthest east, west, north and south) are tried here,
    // so that a grid it cannot hold fails before the first sheet.
    for (const std::size_t c : {std::size_t{0}, Columns_})
      for (const std::size_t r : {std::size_t{0}, Rows_})
        LocalForward(*p.Local, p.ColumnEdges[c].LonDeg, p.RowEdges[r].Terms.LatDeg);
  }
}

void TStandardGrid::Walk(std::uint64_t First, std::uint64_t Last, TSheetSink& Sink) const {
  if (Last > Count()) Last = Count();
  if (First >= Last) return;
  const TPlan& p = *Plan_;
  const std::size_t rows = Rows_;
  // Each vertex is projected once within a walk: a column's east edge is the
  // next column's west edge whenever both cover the same rows.
  std::vector<TPlanePoint> westPoints(rows + 1), eastPoints(rows + 1);
  auto projectEdge = [&](const TColumnEdge& e, std::vector<TPlanePoint>& out, std::size_t r0, std::size_t r1) {
    if (p.Local) {
      for (std::size_t r = r0; r <= r1; ++r) out[r] = LocalForward(*p.Local, e.LonDeg, p.RowEdges[r].Terms.LatDeg);
    } else if (p.Tabulated) {
      for (std::size_t r = r0; r <= r1; ++r)
        out[r] = ProjectWithTerms(p.RowEdges[r].Terms, e.LonDeg, e.L0, p.FalseEasting);
    } else {
      Cgcs2000Projection().Forward(&p.KrugerRows[r0], r1 - r0 + 1, e.Kruger, p.FalseEasting, &out[r0]);
    }
  };
  TNameBuffer name;
  TStandardMapUnion sheet;
  const std::size_t firstColumn = static_cast<std::size_t>(First / rows);
  const std::size_t lastColumn = static_cast<std::size_t>((Last - 1) / rows);
  std::size_t westR0 = 1, westR1 = 0;  // rows of westPoints already projected (none)
  for (std::size_t c = firstColumn; c <= lastColumn; ++c) {
    const std::size_t r0 = c == firstColumn ? static_cast<std::size_t>(First % rows) : 0;
    const std::size_t rEnd = c == lastColumn ? static_cast<std::size_t>((Last - 1) % rows) + 1 : rows;
    if (!(westR0 <= r0 && westR1 >= rEnd)) projectEdge(p.ColumnEdges[c], westPoints, r0, rEnd);
    projectEdge(p.ColumnEdges[c + 1], eastPoints, r0, rEnd);
    sheet.MinLon = p.ColumnEdges[c].Dms;
    sheet.MaxLon = p.ColumnEdges[c + 1].Dms;
    for (std::size_t r = r0; r < rEnd; ++r) {
      PutName(name, ScaleIndex_, NewStandard_, p.ColumnPlaces[c], p.RowPlaces[r]);
      sheet.Name.assign(name.View());
      sheet.MaxLat = p.RowEdges[r].Dms;
      sheet.MinLat = p.RowEdges[r + 1].Dms;
      sheet.UpperLeft = westPoints[r];
      sheet.UpperRight = eastPoints[r];
      sheet.LowerRight = eastPoints[r + 1];
      sheet.LowerLeft = westPoints[r + 1];
      Sink.Sheet(sheet);
    }
    westPoints.swap(eastPoints);
    westR0 = r0;
    westR1 = rEnd;
  }
}

namespace {

// One sheet of a walk, kept.
class TOneSheet final : public TSheetSink {
 public:
  void BeginGrid(std::size_t, std::size_t) override {}
  void Sheet(const TStandardMapUnion& S) override { Kept = S; }
  TStandardMapUnion Kept;
};

}  // namespace

double TStandardGrid::WestEdgeDeg(std::size_t Column) const { return Plan_->ColumnEdges.at(Column).LonDeg; }

double TStandardGrid::NorthEdgeDeg(std::size_t Row) const { return Plan_->RowEdges.at(Row).Terms.LatDeg; }

TStandardMapUnion TStandardGrid::SheetAt(std::uint64_t Index) const {
  TOneSheet one;
  Walk(Index, Index + 1, one);
  return one.Kept;
}

std::string TStandardGrid::NameAt(std::uint64_t Index) const {
  if (Index >= Count()) throw std::out_of_range("TStandardGrid::NameAt: no sheet " + std::to_string(Index));
  const TPlan& p = *Plan_;
  TNameBuffer name;
  PutName(name, ScaleIndex_, NewStandard_, p.ColumnPlaces[static_cast<std::size_t>(Index / Rows_)],
          p.RowPlaces[static_cast<std::size_t>(Index % Rows_)]);
  return std::string(name.View());
}

std::size_t TStandardGrid::LongestName() const {
  if (Count() == 0) return 0;
  const TPlan& p = *Plan_;
  // A number's length depends on the characters of its 1:1,000,000 column
  // (the row is one letter) and, in the old standard, on the places below
  // it; in the new one those have a fixed number of digits. One column and one
  // row of each kind stand for all.
  using TKey = std::array<int, 4>;
  auto kinds = [&](const std::vector<TAxisPlace>& Places, bool IsColumn) {
    std::vector<std::pair<TKey, const TAxisPlace*>> seen;
    TNameBuffer million;
    for (const TAxisPlace& a : Places) {
      TKey k{};
      if (IsColumn) {
        million.Clear();
        PutMillionName(million, 1, a.Million, !NewStandard_);
        k[0] = static_cast<int>(million.View().size());
      }
      if (!NewStandard_) std::copy(a.Index.begin(), a.Index.end(), k.begin() + 1);
      seen.emplace_back(k, &a);
    }
    std::sort(seen.begin(), seen.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
    seen.erase(std::unique(seen.begin(), seen.end(), [](const auto& A, const auto& B) { return A.first == B.first; }),
               seen.end());
    return seen;
  };
  const auto columns = kinds(p.ColumnPlaces, true);
  const auto rows = kinds(p.RowPlaces, false);
  TNameBuffer name;
  std::size_t longest = 0;
  for (const auto& c : columns)
    for (const auto& r : rows) {
      PutName(name, ScaleIndex_, NewStandard_, *c.second, *r.second);
      longest = std::max(longest, name.View().size());
    }
  return longest;
}

namespace {

void StreamGrid(const TGeoRect& Rect, int ScaleIndex, bool NewStandard, const TProjectionSettings& Settings,
                TSheetSink& Sink, std::uint64_t MaxSheets) {
  const TStandardGrid grid(Rect, ScaleIndex, NewStandard, Settings, MaxSheets);
  Sink.BeginGrid(grid.Columns(), grid.Rows());
  grid.Walk(0, grid.Count(), Sink);
}

// Gathers a streamed grid into the two-level array.
class TCollector final : public TSheetSink {
 public:
  explicit TCollector(TStandardMapUnions& Out) : Out_(Out) {}
  void BeginGrid(std::size_t Columns, std::size_t Rows) override {
    Out_.assign(Columns, {});
    for (auto& column : Out_) column.reserve(Rows);
    Rows_ = Rows;
  }
  void Sheet(const TStandardMapUnion& S) override {
    Out_[Count_ / Rows_].push_back(S);
    ++Count_;
  }

 private:
  TStandardMapUnions& Out_;
  std::size_t Rows_ = 0;
  std::size_t Count_ = 0;
};

TStandardMapUnions Collect(const TGeoRect& Rect, int ScaleIndex, bool NewStandard, const TProjectionSettings& Settings,
                           std::uint64_t MaxSheets) {
  TStandardMapUnions result;
  TCollector sink(result);
  StreamGrid(Rect, ScaleIndex, NewStandard, Settings, sink, MaxSheets);
  return result;
}

}  // namespace

TGridShape StandardGridShape(const TGeoRect& Rect, int ScaleIndex, bool NewStandard) {
  const TSnappedGrid g = SnapGrid(Rect, ScaleIndex, NewStandard);
  return {g.Columns, g.Rows};
}

void StreamStandardSheets(const TGeoRect& Rect, int ScaleIndex, bool NewStandard, const TProjectionSettings& Settings,
                          TSheetSink& Sink, std::uint64_t MaxSheets) {
  StreamGrid(Rect, ScaleIndex, NewStandard, Settings, Sink, MaxSheets);
}

TStandardMapUnions GenerateStandardSheets(const TGeoRect& Rect, int ScaleIndex, bool NewStandard,
                                          const TProjectionSettings& Settings, std::uint64_t MaxSheets) {
  return Collect(Rect, ScaleIndex, NewStandard, Settings, MaxSheets);
}

std::string PadNumber3(int N) {
  if (N > 99) return std::to_string(N);
  if (N > 9) return "0" + std::to_string(N);
  return "00" + std::to_string(N);
}

void ProjectCorners(TStandardMapUnion& Sheet, const TProjectionSettings& Settings) {
  auto project = [&](const TDMS& lon, const TDMS& lat) {
    if (Settings.Local) return LocalForward(*Settings.Local, DMSToDegrees(lon), DMSToDegrees(lat));
    return GaussForward(Settings.Datum, {lon, lat}, Settings.IsThreeDegree, Settings.CentralMeridian);
  };
  Sheet.UpperLeft = project(Sheet.MinLon, Sheet.MaxLat);
  Sheet.UpperRight = project(Sheet.MaxLon, Sheet.MaxLat);
  Sheet.LowerRight = project(Sheet.MaxLon, Sheet.MinLat);
  Sheet.LowerLeft = project(Sheet.MinLon, Sheet.MinLat);
}

}  // namespace varnolix
