#include "core/customgrid.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/angles.h"
#include "core/numtext.h"
#include "core/snap.h"

namespace varnolix {

namespace {

std::string LowerAscii(std::string_view Text) {
  std::string lower(Text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

// The pattern cut at the first occurrence of its two placeholders. A name is
// Head + first value + Middle + second value + Tail; with one placeholder there
// is no second value and Middle holds the rest of the pattern.
struct TNamePattern {
  std::string Head, Middle, Tail;
  int Slots = 0;            // placeholders found: 1 or 2
  bool FirstNumberA = true;  // the slot that comes first takes number A
};

// A and B are the lower-case placeholders ("[row]" and "[col]", or "[x]" and
// "[y]"), WordA and WordB the words that decide which number is written first.
// They cannot overlap, so each is found in the pattern as the user typed it.
TNamePattern CutPattern(std::string_view Pattern, std::string_view A, std::string_view B, std::string_view WordA,
                        std::string_view WordB) {
  const std::string lower = LowerAscii(Pattern);
  const std::size_t a = lower.find(A);
  const std::size_t b = lower.find(B);
  struct TSlot {
    std::size_t At, Length;
  };
  TSlot slots[2] = {};
  int n = 0;
  if (a != std::string::npos) slots[n++] = {a, A.size()};
  if (b != std::string::npos) slots[n++] = {b, B.size()};
  if (n == 2 && slots[1].At < slots[0].At) std::swap(slots[0], slots[1]);

  TNamePattern p;
  p.Slots = n;
  p.Head = std::string(Pattern.substr(0, slots[0].At));
  const std::size_t afterFirst = slots[0].At + slots[0].Length;
  if (n == 2) {
    p.Middle = std::string(Pattern.substr(afterFirst, slots[1].At - afterFirst));
    p.Tail = std::string(Pattern.substr(slots[1].At + slots[1].Length));
  } else {
    p.Middle = std::string(Pattern.substr(afterFirst));
  }
  // The first slot, whichever placeholder it is, takes the number whose word
  // occurs first anywhere in the pattern; a word that does not occur stands
  // after the other.
  const std::size_t wordA = lower.find(WordA);
  const std::size_t wordB = lower.find(WordB);
  p.FirstNumberA = wordA < wordB;
  return p;
}

std::string IntegerText(std::int64_t Value) {
  char buf[24];
  const auto end = std::to_chars(buf, buf + sizeof buf, Value).ptr;
  return std::string(buf, end);
}

std::string NameOf(const TNamePattern& P, const std::string& A, const std::string& B) {
  const std::string& first = P.FirstNumberA ? A : B;
  const std::string& second = P.FirstNumberA ? B : A;
  std::string name;
  name.reserve(P.Head.size() + P.Middle.size() + P.Tail.size() + first.size() + second.size());
  name += P.Head;
  name += first;
  name += P.Middle;
  if (P.Slots == 2) {
    name += second;
    name += P.Tail;
  }
  return name;
}

bool IsUsableStep(double Step) { return std::isfinite(Step) && Step > 0; }

// True when every x with |x| <= Magnitude moves on by Step: Step is at least the
// spacing of doubles at Magnitude, so x + Step never rounds back to x.
bool StepAdvances(double Magnitude, double Step) {
  return Step >= std::nextafter(Magnitude, INFINITY) - Magnitude;
}

// Sheets along one axis by the walk "v = v + Step while v < Max", as a double.
double CellsAlong(double Min, double Max, double Step) { return Max > Min ? std::ceil((Max - Min) / Step) : 0; }

// The sheets along one axis as the walk below makes them, counted by running
// that walk, or Cap + 1 when there are more than Cap.
//
// The estimate CellsAlong can miss the walk both ways: rounding makes each step
// a little longer or shorter than Step, and a width far below Step divides to
// 0 although the walk makes one sheet. Where Step advances every coordinate of
// the range (StepAdvances), one step rounds by at most Step, so the walk makes
// at least (Max - Min) / (2 Step) sheets; an estimate above 2 Cap + 2 is over
// the cap without running the walk.
struct TAxisCount {
  std::uint64_t Count = 0;
  bool Exact = true;    // false when Count is Cap + 1
  double Estimate = 0;  // CellsAlong
};

TAxisCount WalkCount(double Min, double Max, double Step, std::uint64_t Cap) {
  TAxisCount a;
  a.Estimate = CellsAlong(Min, Max, Step);
  if (a.Estimate > 2.0 * static_cast<double>(Cap) + 2) {
    a.Count = Cap + 1;
    a.Exact = false;
    return a;
  }
  for (double v = Min; v < Max; v = v + Step) {
    if (++a.Count > Cap) {
      a.Exact = false;
      break;
    }
  }
  return a;
}

// A count estimate as a capacity; a limit raised without bound by the caller
// must not turn into an undefined conversion.
std::size_t ReserveCount(double Count) { return static_cast<std::size_t>(std::min(Count, 0x1p32)); }

void CheckFinite(double Value, const char* Caption) {
  if (!std::isfinite(Value)) throw TInputError(std::string("坐标范围的") + Caption + "不是有效的数值");
}

}  // namespace

std::string_view CustomGridRefusalText(TCustomGridRefusal Refusal) {
  switch (Refusal) {
    case TCustomGridRefusal::BadPattern:
      return "图副格式不符合规定！";
    case TCustomGridRefusal::StepTooSmall:
      return "偏移值太小了！";
    case TCustomGridRefusal::None:
      break;
  }
  return "";
}

TPlaneRange SnapRectToGrid(const TPlaneRange& Range, double StepX, double StepY) {
  return {SnapDown(Range.MinX, StepX), SnapDown(Range.MinY, StepY), SnapUp(Range.MaxX, StepX),
          SnapUp(Range.MaxY, StepY)};
}

double KilometresIn100Km(double V) {
  return (Truncate(V) - Truncate(V / 100'000) * 100'000) / 1'000;
}

namespace {

// What every reader of an independent grid knows before its first sheet.
struct TCustomPlan {
  TPlaneRange R;  // snapped
  TAxisCount RowCount, ColumnCount;
  double Count = 0;
  TNamePattern Pattern;
};

// The checks of the grid, in the order the user is told of them, and its
// plan; a refusal (None when there is none) or an exception.
TCustomGridRefusal PlanCustomGrid(const TPlaneRange& Range, bool ByRowCol, std::string_view Pattern, double StepX,
                                  double StepY, std::uint64_t MaxSheets, TCustomPlan& Plan) {
  // The pattern first, then the steps, as the user is told.
  const std::string lower = LowerAscii(Pattern);
  const bool hasPlaceholder = ByRowCol ? lower.find("[row]") != std::string::npos || lower.find("[col]") != std::string::npos
                                       : lower.find("[x]") != std::string::npos || lower.find("[y]") != std::string::npos;
  if (!hasPlaceholder) {
    return TCustomGridRefusal::BadPattern;
  }
  // A step of 0, a negative step or one that is not finite would never cover
  // the range.
  if (!IsUsableStep(StepX) || !IsUsableStep(StepY)) {
    return TCustomGridRefusal::StepTooSmall;
  }
  CheckFinite(Range.MinX, "最小X");
  CheckFinite(Range.MinY, "最小Y");
  CheckFinite(Range.MaxX, "最大X");
  CheckFinite(Range.MaxY, "最大Y");

  const TPlaneRange r = SnapRectToGrid(Range, StepX, StepY);
  if (!std::isfinite(r.MaxX - r.MinX) || !std::isfinite(r.MaxY - r.MinY))
    throw TInputError("坐标范围过大，无法按此偏移值分幅");
  // A step below the spacing of doubles at the range's coordinates would leave
  // the walk standing on one value for ever.
  if (!StepAdvances(std::max(std::fabs(r.MinX), std::fabs(r.MaxX)), StepX) ||
      !StepAdvances(std::max(std::fabs(r.MinY), std::fabs(r.MaxY)), StepY)) {
    return TCustomGridRefusal::StepTooSmall;
  }

  // Every row is allocated even when it holds no sheet, so a row counts at
  // least as one sheet. The counts are those of the walk itself, so what is
  // checked here is what the loops below allocate.
  const TAxisCount rowCount = WalkCount(r.MinY, r.MaxY, StepY, MaxSheets);
  const TAxisCount columnCount =
      rowCount.Count == 0 || rowCount.Count > MaxSheets
          ? TAxisCount{0, false, CellsAlong(r.MinX, r.MaxX, StepX)}
          : WalkCount(r.MinX, r.MaxX, StepX, MaxSheets / rowCount.Count);
  if (rowCount.Count > 0 && rowCount.Count * std::max<std::uint64_t>(columnCount.Count, 1) > MaxSheets) {
    // The count in the message: exact where the walk was run to its end, else
    // the estimate, never one within the limit.
    const double rows = rowCount.Exact ? static_cast<double>(rowCount.Count) : rowCount.Estimate;
    const double columns = columnCount.Exact ? static_cast<double>(columnCount.Count) : columnCount.Estimate;
    throw TSheetLimitError(std::max(rows * std::max(columns, 1.0), static_cast<double>(MaxSheets) + 1), MaxSheets);
  }
  Plan.R = r;
  Plan.RowCount = rowCount;
  Plan.ColumnCount = columnCount;
  Plan.Count = static_cast<double>(rowCount.Count * std::max<std::uint64_t>(columnCount.Count, 1));
  Plan.Pattern = ByRowCol ? CutPattern(Pattern, "[row]", "[col]", "row", "col")
                          : CutPattern(Pattern, "[x]", "[y]", "x", "y");
  return TCustomGridRefusal::None;
}

// The text of a row's or column's number in a sheet name.
std::string AxisText(bool ByRowCol, int Start, std::int64_t Index, double Edge) {
  return ByRowCol ? IntegerText(Start + Index) : FormatFixed(KilometresIn100Km(Edge), 2, 4);
}

}  // namespace

TCustomGridRefusal StreamCustomMapUnions(const TPlaneRange& Range, int StartRow, int StartCol, bool ByRowCol,
                                         std::string_view Pattern, double StepX, double StepY,
                                         TCustomSheetSink& Sink, std::uint64_t MaxSheets) {
  TCustomPlan plan;
  const TCustomGridRefusal refusal = PlanCustomGrid(Range, ByRowCol, Pattern, StepX, StepY, MaxSheets, plan);
  if (refusal != TCustomGridRefusal::None) return refusal;
  const TPlaneRange& r = plan.R;
  const double count = plan.Count;
  const TNamePattern& pattern = plan.Pattern;

  Sink.BeginGrid(plan.RowCount.Count, plan.ColumnCount.Count);
  TCustomMapUnion sheet;
  // The counts above are those of this walk; it still stops at the limit
  // itself, so no change to one can make it outgrow the check.
  std::uint64_t made = 0;
  std::int64_t i = 0;
  for (double y = r.MinY; y < r.MaxY; y = y + StepY, ++i) {
    if (++made > MaxSheets) throw TSheetLimitError(count, MaxSheets);
    Sink.BeginRow();
    const std::string yText = AxisText(ByRowCol, StartRow, i, y);
    std::int64_t j = 0;
    for (double x = r.MinX; x < r.MaxX; x = x + StepX, ++j) {
      if (j > 0 && ++made > MaxSheets) throw TSheetLimitError(count, MaxSheets);
      sheet.Name = ByRowCol ? NameOf(pattern, yText, AxisText(true, StartCol, j, x))
                            : NameOf(pattern, AxisText(false, 0, j, x), yText);
      // Near the largest doubles a corner can overflow although the snapped
      // range did not: never a sheet with an infinite edge.
      if (!std::isfinite(x + StepX) || !std::isfinite(y + StepY))
        throw TInputError("坐标范围过大，无法按此偏移值分幅");
      sheet.MinX = x;
      sheet.MinY = y;
      sheet.MaxX = x + StepX;
      sheet.MaxY = y + StepY;
      Sink.Sheet(sheet);
    }
  }
  return TCustomGridRefusal::None;
}

TCustomGridLayout LayCustomGrid(const TPlaneRange& Range, int StartRow, int StartCol, bool ByRowCol,
                                std::string_view Pattern, double StepX, double StepY, std::uint64_t MaxSheets) {
  TCustomPlan plan;
  TCustomGridLayout out;
  out.Refusal = PlanCustomGrid(Range, ByRowCol, Pattern, StepX, StepY, MaxSheets, plan);
  if (out.Refusal != TCustomGridRefusal::None) return out;
  TCustomGrid g;
  g.StartRow_ = StartRow;
  g.StartCol_ = StartCol;
  g.ByRowCol_ = ByRowCol;
  g.StepX_ = StepX;
  g.StepY_ = StepY;
  g.Pattern_ = std::make_shared<const TCustomGridPattern>(TCustomGridPattern{plan.Pattern.Head, plan.Pattern.Middle,
                                                                             plan.Pattern.Tail, plan.Pattern.Slots,
                                                                             plan.Pattern.FirstNumberA});
  // The edges by the walk's own additions, so that each sheet is the one the
  // walk makes; the walk's limit and overflow checks, before any sheet.
  std::vector<double> ys, xs;
  for (double y = plan.R.MinY; y < plan.R.MaxY; y = y + StepY) {
    if (ys.size() >= MaxSheets) throw TSheetLimitError(plan.Count, MaxSheets);
    ys.push_back(y);
  }
  if (!ys.empty())
    for (double x = plan.R.MinX; x < plan.R.MaxX; x = x + StepX) {
      if (ys.size() * (xs.size() + 1) > MaxSheets) throw TSheetLimitError(plan.Count, MaxSheets);
      xs.push_back(x);
    }
  if (!xs.empty()) {
    for (const double y : ys)
      if (!std::isfinite(y + StepY)) throw TInputError("坐标范围过大，无法按此偏移值分幅");
    for (const double x : xs)
      if (!std::isfinite(x + StepX)) throw TInputError("坐标范围过大，无法按此偏移值分幅");
  }
  g.Edges_ = std::make_shared<const std::pair<std::vector<double>, std::vector<double>>>(std::move(ys), std::move(xs));
  out.Grid = std::move(g);
  return out;
}

std::uint64_t TCustomGrid::Rows() const { return Edges_ ? Edges_->first.size() : 0; }

std::uint64_t TCustomGrid::Columns() const { return Edges_ ? Edges_->second.size() : 0; }

std::string TCustomGrid::NameAt(std::uint64_t Index) const {
  if (Index >= Count()) throw std::out_of_range("TCustomGrid::NameAt: no sheet " + std::to_string(Index));
  const auto i = static_cast<std::int64_t>(Index / Columns());
  const auto j = static_cast<std::int64_t>(Index % Columns());
  const TCustomGridPattern& c = *Pattern_;
  const TNamePattern p{c.Head, c.Middle, c.Tail, c.Slots, c.FirstNumberA};
  const double y = Edges_->first[static_cast<std::size_t>(i)];
  const double x = Edges_->second[static_cast<std::size_t>(j)];
  return ByRowCol_ ? NameOf(p, AxisText(true, StartRow_, i, y), AxisText(true, StartCol_, j, x))
                   : NameOf(p, AxisText(false, 0, j, x), AxisText(false, 0, i, y));
}

TCustomMapUnion TCustomGrid::SheetAt(std::uint64_t Index) const {
  TCustomMapUnion sheet;
  sheet.Name = NameAt(Index);
  const double y = Edges_->first[static_cast<std::size_t>(Index / Columns())];
  const double x = Edges_->second[static_cast<std::size_t>(Index % Columns())];
  sheet.MinX = x;
  sheet.MinY = y;
  sheet.MaxX = x + StepX_;
  sheet.MaxY = y + StepY_;
  return sheet;
}

TCustomGridResult CreateCustomMapUnions(const TPlaneRange& Range, int StartRow, int StartCol, bool ByRowCol,
                                        std::string_view Pattern, double StepX, double StepY,
                                        std::uint64_t MaxSheets) {
  // Gathers the streamed grid, every row allocated even when it holds no sheet.
  class TCollector final : public TCustomSheetSink {
   public:
    explicit TCollector(TCustomMapUnions& Out) : Out_(Out) {}
    void BeginGrid(std::uint64_t Rows, std::uint64_t Columns) override {
      Out_.reserve(ReserveCount(static_cast<double>(Rows)));
      Columns_ = Columns;
    }
    void BeginRow() override { Out_.emplace_back().reserve(ReserveCount(static_cast<double>(Columns_))); }
    void Sheet(const TCustomMapUnion& S) override { Out_.back().push_back(S); }

   private:
    TCustomMapUnions& Out_;
    std::uint64_t Columns_ = 0;
  };
  TCustomGridResult result;
  TCollector collector(result.Sheets);
  result.Refusal =
      StreamCustomMapUnions(Range, StartRow, StartCol, ByRowCol, Pattern, StepX, StepY, collector, MaxSheets);
  if (result.Refusal != TCustomGridRefusal::None) result.Sheets.clear();
  return result;
}

}  // namespace varnolix
