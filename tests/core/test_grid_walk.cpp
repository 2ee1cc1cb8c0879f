// Any range of a laid-out grid, walked on its own, gives the same sheets bit
// for bit as the whole walk: the worker threads of the exports rely on it.
#include <gtest/gtest.h>

#include "core/sheets.h"
#include "sheet_helpers.h"

using namespace varnolix;

namespace {

class TKeep final : public TSheetSink {
 public:
  void BeginGrid(std::size_t, std::size_t) override {}
  void Sheet(const TStandardMapUnion& S) override { Sheets.push_back(S); }
  std::vector<TStandardMapUnion> Sheets;
};

std::vector<TStandardMapUnion> Flat(const TStandardMapUnions& Sheets) {
  std::vector<TStandardMapUnion> flat;
  for (const auto& column : Sheets) flat.insert(flat.end(), column.begin(), column.end());
  return flat;
}

}  // namespace

TEST(StandardGridWalk, AnyRangeEqualsTheSameSheetsOfTheWholeWalk) {
  struct TCase {
    TGeoRect Rect;
    int Scale;
    bool NewStandard;
    TProjectionSettings Settings;
  };
  const std::vector<TCase> cases = {
      // Several zones without a central meridian: each column on its own meridian.
      {varnolix::test::Rect({115, 50, 0}, {39, 20, 0}, {121, 10, 0}, {40, 5, 0}), 4, false, {true, TDatum::Beijing1954, 0}},
      {varnolix::test::Rect({116, 0, 0}, {39, 0, 0}, {117, 30, 0}, {40, 0, 0}), 7, true, {false, TDatum::Xian1980, 117}},
      {varnolix::test::Rect({70, 0, 0}, {10, 0, 0}, {140, 0, 0}, {56, 0, 0}), 0, true, {true, TDatum::Beijing1954, 0}},
      // CGCS2000 with its own latitude and longitude terms.
      {varnolix::test::Rect({116, 0, 0}, {39, 0, 0}, {117, 30, 0}, {40, 0, 0}), 5, false, {true, TDatum::Cgcs2000, 0}},
  };
  for (const TCase& c : cases) {
    const std::vector<TStandardMapUnion> whole =
        Flat(GenerateStandardSheets(c.Rect, c.Scale, c.NewStandard, c.Settings));
    const TStandardGrid grid(c.Rect, c.Scale, c.NewStandard, c.Settings);
    ASSERT_EQ(grid.Count(), whole.size());
    ASSERT_GT(grid.Rows(), 2u);
    const std::uint64_t n = grid.Count(), rows = grid.Rows();
    // Ranges inside one column, across column ends, starting and ending on
    // column ends, single sheets, the whole grid, and past its end.
    const std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges = {
        {0, 1}, {1, 2}, {rows - 1, rows + 1}, {rows, 2 * rows}, {rows / 2, 3 * rows + 1}, {n - 1, n},
        {0, n}, {n / 3, 2 * n / 3}, {n - 2, n + 5}};
    for (const auto& [first, last] : ranges) {
      TKeep keep;
      grid.Walk(first, last, keep);
      const std::uint64_t end = std::min(last, n);
      ASSERT_EQ(keep.Sheets.size(), end - first) << first << ".." << last;
      for (std::uint64_t i = first; i < end; ++i)
        ASSERT_EQ(keep.Sheets[i - first], whole[i]) << whole[i].Name << " in " << first << ".." << last;
    }
    EXPECT_EQ(grid.SheetAt(n - 1), whole.back());
    // The number alone, as the window's list shows it, is that of the walk.
    for (std::uint64_t i = 0; i < n; ++i) ASSERT_EQ(grid.NameAt(i), whole[i].Name) << i;
    EXPECT_THROW(grid.NameAt(n), std::out_of_range);
  }
}

TEST(StandardGridWalk, TheLimitIsCheckedWhenTheGridIsLaidOut) {
  const TGeoRect china = varnolix::test::Rect({73, 0, 0}, {18, 0, 0}, {135, 0, 0}, {54, 0, 0});
  EXPECT_THROW(TStandardGrid(china, 7, true, {}, 1000), TSheetLimitError);
  EXPECT_NO_THROW(TStandardGrid(china, 0, true, {}, 1000));
}

// The longest sheet number is known before the walk (a Shapefile sizes its
// field by it); it is the longest that the walk gives, where the old numbers
// grow from one to three digits (1:100,000: 1 to 144) and gain brackets.
TEST(StandardGridWalk, LongestNameIsTheLongestOfTheWalk) {
  struct TCase {
    TGeoRect Rect;
    int Scale;
    bool NewStandard;
  };
  const std::vector<TCase> cases = {
      {varnolix::test::Rect({116, 0, 0}, {39, 0, 0}, {116, 30, 0}, {39, 20, 0}), 3, false},    // 1:10万 J-50-25..
      {varnolix::test::Rect({116, 0, 0}, {39, 40, 0}, {117, 0, 0}, {40, 0, 0}), 3, false},     // J-50-1..J-50-8
      {varnolix::test::Rect({116, 0, 0}, {39, 0, 0}, {118, 0, 0}, {40, 0, 0}), 6, false},      // 1:1万 with (1)..(64)
      {varnolix::test::Rect({116, 0, 0}, {39, 0, 0}, {116, 10, 0}, {39, 10, 0}), 7, false},    // 1:5000
      {varnolix::test::Rect({1, 0, 0}, {10, 0, 0}, {13, 0, 0}, {12, 0, 0}), 4, false},         // C-31 .. C-33
      {varnolix::test::Rect({110, 0, 0}, {30, 0, 0}, {125, 0, 0}, {45, 0, 0}), 2, true},       // 1:25万
      {varnolix::test::Rect({116, 0, 0}, {39, 0, 0}, {116, 5, 0}, {39, 5, 0}), 10, true},      // 1:500
      {varnolix::test::Rect({70, 0, 0}, {10, 0, 0}, {140, 0, 0}, {56, 0, 0}), 0, false},
  };
  const TProjectionSettings settings{true, TDatum::Beijing1954, 0};
  for (const TCase& c : cases) {
    const TStandardGrid grid(c.Rect, c.Scale, c.NewStandard, settings);
    TKeep keep;
    grid.Walk(0, grid.Count(), keep);
    std::size_t longest = 0;
    for (const TStandardMapUnion& s : keep.Sheets) longest = std::max(longest, s.Name.size());
    EXPECT_EQ(grid.LongestName(), longest) << keep.Sheets.front().Name << " .. " << keep.Sheets.back().Name;
  }
  const TStandardGrid empty(varnolix::test::Rect({116, 0, 0}, {39, 0, 0}, {116, 0, 0}, {39, 0, 0}), 4, true, settings);
  EXPECT_EQ(empty.LongestName(), 0u);
}
