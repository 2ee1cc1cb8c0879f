#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/customgrid.h"
#include "core/errors.h"

using namespace varnolix;

namespace {

// The names in list order: the first row (smallest Y) from the west, then the next row.
std::vector<std::string> Names(const TCustomMapUnions& Rows) {
  std::vector<std::string> names;
  for (const auto& row : Rows)
    for (const auto& sheet : row) names.push_back(sheet.Name);
  return names;
}

const TPlaneRange kSmall{0, 0, 1000, 500};  // two rows of two sheets at 500 x 250

}  // namespace

TEST(CustomGrid, RowsByIncreasingYEachByIncreasingX) {
  const TCustomMapUnions expected = {
      {{"1+1", 0, 0, 500, 250}, {"1+2", 500, 0, 1000, 250}},
      {{"2+1", 0, 250, 500, 500}, {"2+2", 500, 250, 1000, 500}},
  };
  const TCustomGridResult r = CreateCustomMapUnions(kSmall, 1, 1, true, "[ROW]+[COL]", 500, 250);
  EXPECT_EQ(r.Refusal, TCustomGridRefusal::None);
  EXPECT_EQ(r.Sheets, expected);
  // A range inside the same grid cells grows to the same sheets.
  EXPECT_EQ(CreateCustomMapUnions({120, 30, 950, 480}, 1, 1, true, "[ROW]+[COL]", 500, 250).Sheets, expected);
}

TEST(CustomGrid, RowColumnNames) {
  struct Case {
    std::string Pattern;
    int StartRow, StartCol;
    std::vector<std::string> Names;
  };
  const std::vector<Case> cases = {
      {"[COL]-[ROW]", 1, 1, {"1-1", "2-1", "1-2", "2-2"}},
      {"[row]x[col]", 1, 1, {"1x1", "1x2", "2x1", "2x2"}},
      {"[Row]/[cOL]", 10, 20, {"10/20", "10/21", "11/20", "11/21"}},
      {"C[COL]", 1, 1, {"C1", "C2", "C1", "C2"}},
      {"R[ROW]", 1, 1, {"R1", "R1", "R2", "R2"}},
      {"[ROW]-[ROW]", 1, 1, {"1-[ROW]", "1-[ROW]", "2-[ROW]", "2-[ROW]"}},
      {"[COL]-[col]-[ROW]", 0, 0, {"0-[col]-0", "1-[col]-0", "0-[col]-1", "1-[col]-1"}},
      // The pattern is text, never a format: a per-cent sign stands as typed.
      {"[ROW]%d%s[COL]%n", 1, 1, {"1%d%s1%n", "1%d%s2%n", "2%d%s1%n", "2%d%s2%n"}},
      {"%%[ROW]", 1, 1, {"%%1", "%%1", "%%2", "%%2"}},
      // The word that occurs first decides which number is written first, also
      // outside the brackets.
      {"row-[COL]", 1, 1, {"row-1", "row-1", "row-2", "row-2"}},
      // Row and column numbers past the 32-bit range.
      {"[ROW]+[COL]",
       INT_MAX,
       INT_MAX,
       {"2147483647+2147483647", "2147483647+2147483648", "2147483648+2147483647", "2147483648+2147483648"}},
      {"图幅[ROW]-[COL]", 1, 1, {"图幅1-1", "图幅1-2", "图幅2-1", "图幅2-2"}},
  };
  for (const Case& c : cases) {
    const TCustomGridResult r = CreateCustomMapUnions(kSmall, c.StartRow, c.StartCol, true, c.Pattern, 500, 250);
    EXPECT_EQ(Names(r.Sheets), c.Names) << c.Pattern;
  }
}

TEST(CustomGrid, CoordinateNames) {
  struct Case {
    TPlaneRange Range;
    double StepX, StepY;
    std::string Pattern;
    std::vector<std::string> Names;
  };
  const TPlaneRange km{3'456'000, 512'000, 3'457'000, 513'000};
  const std::vector<Case> cases = {
      {km, 500, 1000, "[Y]-[X]", {"12.00-56.00", "12.00-56.50"}},
      {km, 500, 1000, "[x]/[y]", {"56.00/12.00", "56.50/12.00"}},
      {km, 500, 1000, "%s[X]%n%4.2f", {"%s56.00%n%4.2f", "%s56.50%n%4.2f"}},
      // Two decimals, an exact half away from zero, otherwise the nearest on the
      // double's own value: 56.785 is held as slightly less.
      {{3'456'789, 0, 3'456'790, 1}, 1, 1, "[X]", {"56.79"}},
      {{3'412'125, 0, 3'412'126, 1}, 1, 1, "[X]", {"12.13"}},
      {{3'456'785, 0, 3'456'786, 1}, 1, 1, "[X]", {"56.78"}},
      // A negative MinX is not moved to the grid.
      {{-150, 0, 100, 100}, 100, 100, "[X]", {"-0.15", "-0.05", "0.05"}},
  };
  for (const Case& c : cases) {
    const TCustomGridResult r = CreateCustomMapUnions(c.Range, 0, 0, false, c.Pattern, c.StepX, c.StepY);
    EXPECT_EQ(Names(r.Sheets), c.Names) << c.Pattern;
  }
}

TEST(CustomGrid, NegativeMinXStartsAtItself) {
  const TCustomGridResult r = CreateCustomMapUnions({-150, 0, 100, 100}, 1, 1, true, "[COL]", 100, 100);
  const TCustomMapUnions expected = {{{"1", -150, 0, -50, 100}, {"2", -50, 0, 50, 100}, {"3", 50, 0, 150, 100}}};
  EXPECT_EQ(r.Sheets, expected);
}

TEST(CustomGrid, EmptyRangesAreNotReported) {
  // No height: no rows. No width: rows that hold no sheet.
  const TCustomGridResult flat = CreateCustomMapUnions({0, 0, 1000, 0}, 1, 1, true, "[ROW]", 500, 250);
  EXPECT_EQ(flat.Refusal, TCustomGridRefusal::None);
  EXPECT_TRUE(flat.Sheets.empty());
  const TCustomGridResult thin = CreateCustomMapUnions({0, 0, 0, 500}, 1, 1, true, "[ROW]", 500, 250);
  EXPECT_EQ(thin.Sheets, (TCustomMapUnions{{}, {}}));
}

TEST(CustomGrid, RefusesPatternBeforeSteps) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    bool ByRowCol;
    std::string Pattern;
    double StepX, StepY;
    TCustomGridRefusal Refusal;
  };
  const auto bad = TCustomGridRefusal::BadPattern;
  const auto step = TCustomGridRefusal::StepTooSmall;
  const std::vector<Case> cases = {
      {true, "ABC", 500, 250, bad},
      {false, "ABC", 500, 250, bad},
      {true, "[X]-[Y]", 500, 250, bad},  // placeholders of the other mode
      {false, "[ROW]+[COL]", 500, 250, bad},
      {true, "[ROW", 500, 250, bad},
      {true, "ABC", 0, 0, bad},
      {true, "[ROW]+[COL]", 0, 250, step},
      {false, "[Y]-[X]", 500, 0, step},
      {true, "[ROW]+[COL]", -500, 250, step},
      {true, "[ROW]+[COL]", 500, -0.0, step},
      {true, "[ROW]+[COL]", nan, 250, step},
      {true, "[ROW]+[COL]", 500, nan, step},
      {true, "[ROW]+[COL]", inf, 250, step},
      {true, "[ROW]+[COL]", 500, -inf, step},
  };
  for (const Case& c : cases) {
    const TCustomGridResult r = CreateCustomMapUnions(kSmall, 1, 1, c.ByRowCol, c.Pattern, c.StepX, c.StepY);
    EXPECT_EQ(r.Refusal, c.Refusal) << c.Pattern << " " << c.StepX << " " << c.StepY;
    EXPECT_TRUE(r.Sheets.empty());
  }
  EXPECT_EQ(CustomGridRefusalText(bad), "图副格式不符合规定！");
  EXPECT_EQ(CustomGridRefusalText(step), "偏移值太小了！");
  EXPECT_EQ(CustomGridRefusalText(TCustomGridRefusal::None), "");
}

// A step below the spacing of doubles at the range's coordinates would never
// move the walk on; it is refused instead of hanging.
TEST(CustomGrid, RefusesAStepTheCoordinatesCannotResolve) {
  const TPlaneRange range{1e6, 0, std::nextafter(1e6, 2e6), 1};
  EXPECT_EQ(CreateCustomMapUnions(range, 1, 1, true, "[COL]", 1e-12, 1).Refusal, TCustomGridRefusal::StepTooSmall);
  const TPlaneRange tall{0, 1e6, 1, std::nextafter(1e6, 2e6)};
  EXPECT_EQ(CreateCustomMapUnions(tall, 1, 1, true, "[COL]", 1, 1e-12).Refusal, TCustomGridRefusal::StepTooSmall);
}

TEST(CustomGrid, RangeThatIsNotFinite) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    TPlaneRange Range;
    std::string Message;
  };
  const std::vector<Case> cases = {
      {{nan, 0, 1000, 500}, "坐标范围的最小X不是有效的数值"},
      {{0, -inf, 1000, 500}, "坐标范围的最小Y不是有效的数值"},
      {{0, 0, inf, 500}, "坐标范围的最大X不是有效的数值"},
      {{0, 0, 1000, nan}, "坐标范围的最大Y不是有效的数值"},
      // Finite edges whose width no double holds.
      {{-1.5e308, 0, 1.5e308, 500}, "坐标范围过大，无法按此偏移值分幅"},
  };
  for (const Case& c : cases) {
    try {
      CreateCustomMapUnions(c.Range, 1, 1, true, "[ROW]", 500, 250);
      ADD_FAILURE() << c.Message;
    } catch (const TInputError& e) {
      EXPECT_EQ(std::string(e.what()), c.Message);
    }
  }
}

// Found by fuzzing: a range and steps near the largest doubles whose snapped
// range is finite, but whose second row would end at infinity.
TEST(CustomGrid, NoSheetEndsAtInfinity) {
  try {
    const TCustomGridResult grid = CreateCustomMapUnions({-1.79769e+308, -5.74884e+307, -1.42333e+308, 6.45079e+307}, 1,
                                                         1, true, "[ROW]+[COL]", 1.53615e+308, 1.2107e+308, 64);
    for (const auto& row : grid.Sheets)
      for (const TCustomMapUnion& s : row) EXPECT_TRUE(std::isfinite(s.MaxY) && std::isfinite(s.MaxX)) << s.Name;
  } catch (const TInputError& e) {
    EXPECT_EQ(std::string(e.what()), "坐标范围过大，无法按此偏移值分幅");
  }
}

TEST(CustomGrid, SheetLimitBeforeAnythingIsMade) {
  struct Case {
    TPlaneRange Range;
    double Step;
    std::uint64_t MaxSheets;
    double Count;  // 0: within the limit
  };
  const std::vector<Case> cases = {
      {{0, 0, 1e6, 1e6}, 1, kDefaultMaxSheets, 1e12},
      {{0, 0, 0, 1e7}, 1, kDefaultMaxSheets, 1e7},  // rows without sheets count too
      {{0, 0, 4, 1}, 1, 3, 4},
      {{0, 0, 4, 1}, 1, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Count);
    if (c.Count == 0) {
      EXPECT_EQ(Names(CreateCustomMapUnions(c.Range, 1, 1, true, "[COL]", c.Step, c.Step, c.MaxSheets).Sheets).size(),
                4u);
      continue;
    }
    try {
      CreateCustomMapUnions(c.Range, 1, 1, true, "[COL]", c.Step, c.Step, c.MaxSheets);
      ADD_FAILURE() << "no error";
    } catch (const TSheetLimitError& e) {
      EXPECT_EQ(e.Count(), c.Count);
      EXPECT_EQ(e.Limit(), c.MaxSheets);
    }
  }
}

// The count checked is the count the walk makes, where rounding makes its steps
// longer or shorter than the estimate (MaxX - MinX) / Step assumes.
TEST(CustomGrid, TheLimitHoldsForTheSheetsTheWalkMakes) {
  struct Case {
    TPlaneRange Range;
    double StepX, StepY;
  };
  const std::vector<Case> cases = {
      {{0, -2e-300, 3, -1e-300}, 1, 1e30},  // the estimate says 0 rows
      {{0, 0, 1, 1}, 0.1, 1},               // ten steps of 0.1 stop short of 1: 11 sheets
      {{1e15, 0, 1e15 + 13, 1}, 0.65, 1},   // each step rounds to 0.625: a sheet more than estimated
  };
  for (const Case& c : cases) {
    const TPlaneRange snapped = SnapRectToGrid(c.Range, c.StepX, c.StepY);
    std::uint64_t made = 0;
    for (double x = snapped.MinX; x < snapped.MaxX; x = x + c.StepX) ++made;
    SCOPED_TRACE(made);
    const TCustomGridResult fits = CreateCustomMapUnions(c.Range, 1, 1, true, "[COL]", c.StepX, c.StepY, made);
    ASSERT_EQ(fits.Sheets.size(), 1u);
    EXPECT_EQ(fits.Sheets[0].size(), made);
    try {
      CreateCustomMapUnions(c.Range, 1, 1, true, "[COL]", c.StepX, c.StepY, made - 1);
      ADD_FAILURE() << "no error";
    } catch (const TSheetLimitError& e) {
      EXPECT_GT(e.Count(), static_cast<double>(made - 1));
    }
  }
  // A height far below the step divides to 0 rows, but the walk makes a row of
  // 10^15 sheets: refused before the row is reserved.
  try {
    CreateCustomMapUnions({0, -2e-300, 1e15, -1e-300}, 1, 1, true, "[COL]", 1, 1e30, 10);
    ADD_FAILURE() << "no error";
  } catch (const TSheetLimitError& e) {
    EXPECT_EQ(e.Count(), 1e15);
  }
}

TEST(CustomGrid, SnapRectToGridGrowsOnlyPositiveEdges) {
  EXPECT_EQ(SnapRectToGrid({120, 30, 950, 480}, 500, 250), (TPlaneRange{0, 0, 1000, 500}));
  EXPECT_EQ(SnapRectToGrid({-150, -30, 100, 480}, 100, 250), (TPlaneRange{-150, -30, 100, 500}));
}

TEST(CustomGrid, KilometresIn100Km) {
  struct Case {
    double V, Km;
  };
  const std::vector<Case> cases = {
      {3'456'789, 56.789}, {3'456'789.99, 56.789}, {3'412'125, 12.125}, {3'400'000, 0},
      {99'999.9, 99.999},  {-3'456'789, -56.789},  {512'000, 12},
  };
  for (const Case& c : cases) EXPECT_EQ(KilometresIn100Km(c.V), c.Km) << c.V;
}

// The laid-out grid, read sheet by sheet in any order, is the walk's grid:
// names, edges to the last bit, the rows without sheets, and the same
// refusals and errors.
TEST(CustomGrid, LaidOutGridIsTheWalksGrid) {
  struct Case {
    TPlaneRange Range;
    int StartRow, StartCol;
    bool ByRowCol;
    std::string Pattern;
    double StepX, StepY;
    std::uint64_t MaxSheets;
  };
  const std::vector<Case> cases = {
      {kSmall, 1, 1, true, "[ROW]+[COL]", 500, 250, kDefaultMaxSheets},
      {{-1200, 300, 2500, 1700}, -3, 7, true, "图[col]幅[Row]", 500, 250, kDefaultMaxSheets},
      {{3456789, 2345678, 3461000, 2350000}, 1, 1, false, "[Y]-[X]", 1000, 750, kDefaultMaxSheets},
      {{0, 0, 1, 1}, 1, 1, true, "[COL]", 0.1, 0.3, kDefaultMaxSheets},  // steps that round
      {{1e15, 0, 1e15 + 13, 1}, 1, 1, false, "x[x]", 0.65, 1, kDefaultMaxSheets},
      {{0, 0, 0, 1000}, 1, 1, true, "[ROW]", 100, 100, kDefaultMaxSheets},  // rows without sheets
      {kSmall, 1, 1, true, "[ROW]", 500, 250, 3},                          // over the limit
      {kSmall, 1, 1, true, "no placeholder", 500, 250, kDefaultMaxSheets},
      {kSmall, 1, 1, true, "[ROW]", 0, 250, kDefaultMaxSheets},
      {{std::nan(""), 0, 1, 1}, 1, 1, true, "[ROW]", 1, 1, kDefaultMaxSheets},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Pattern + " " + std::to_string(c.StepX));
    std::string walkError, layError;
    TCustomGridResult walk;
    TCustomGridLayout lay;
    try {
      walk = CreateCustomMapUnions(c.Range, c.StartRow, c.StartCol, c.ByRowCol, c.Pattern, c.StepX, c.StepY, c.MaxSheets);
    } catch (const std::exception& e) {
      walkError = e.what();
    }
    try {
      lay = LayCustomGrid(c.Range, c.StartRow, c.StartCol, c.ByRowCol, c.Pattern, c.StepX, c.StepY, c.MaxSheets);
    } catch (const std::exception& e) {
      layError = e.what();
    }
    EXPECT_EQ(layError, walkError);
    if (!walkError.empty()) continue;
    EXPECT_EQ(lay.Refusal, walk.Refusal);
    ASSERT_EQ(lay.Grid.has_value(), walk.Refusal == TCustomGridRefusal::None);
    if (!lay.Grid) continue;
    const TCustomGrid& g = *lay.Grid;
    ASSERT_EQ(g.Rows(), walk.Sheets.size());
    std::uint64_t i = 0;
    for (const auto& row : walk.Sheets) {
      ASSERT_EQ(row.size(), g.Columns());
      for (const TCustomMapUnion& s : row) {
        EXPECT_EQ(g.SheetAt(i), s) << i;
        EXPECT_EQ(g.NameAt(i), s.Name);
        ++i;
      }
    }
    EXPECT_EQ(g.Count(), i);
    EXPECT_THROW(g.NameAt(i), std::out_of_range);
  }
}
