// Square sheets of the large-scale plans: sizes, numbers by the south-west
// corner, the covering of a range and its refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/square_sheets.h"

using namespace varnolix;

namespace {

std::vector<std::string> NamesOf(const TCustomMapUnions& Rows) {
  std::vector<std::string> names;
  for (const auto& row : Rows)
    for (const TCustomMapUnion& s : row) names.push_back(s.Name);
  return names;
}

}  // namespace

TEST(SquareSheets, NamesAtEveryScale) {
  struct Case {
    int Scale;
    double Easting, Northing;  // south-west corner (metres)
    bool Keep;
    const char* Name;
  };
  const Case cases[] = {
      {7, 39616000, 3596000, false, "3596-616"},  // 1:5,000: whole kilometres
      {8, 39617000, 3598000, false, "3598.0-617.0"},
      {9, 617500, 3598000, false, "3598.0-617.5"},
      {10, 39617250, 3597750, false, "3597.75-617.25"},
      {10, 39617250, 3597750, true, "3597.75-39617.25"},
      {8, 20617000, 3598000, true, "3598.0-20617.0"},  // a 6° zone prefix
      {9, 617500, 3598000, true, "3598.0-617.5"},       // nothing to keep
      {10, 500000, 0, false, "0.00-500.00"},
      {10, 500000, -250, false, "-0.25-500.00"},  // south of the equator
      // West of the false origin: no prefix to drop, the minus in brackets.
      {8, -1000, -1000, false, "-1.0-(-1.0)"},
      {8, -1000, -1000, true, "-1.0-(-1.0)"},
      {8, -1000, 3598000, false, "3598.0-(-1.0)"},
      {8, 0, -1000, false, "-1.0-0.0"},
      {8, 999000, 3598000, false, "3598.0-999.0"},
      {10, -250, 0, false, "0.00-(-0.25)"},
  };
  for (const Case& c : cases) EXPECT_EQ(SquareSheetName(c.Easting, c.Northing, c.Scale, c.Keep), c.Name) << c.Name;
  EXPECT_EQ(SquareSheetSizeOf(7).SideM, 2000);
  EXPECT_EQ(SquareSheetSizeOf(8).SideM, 1000);
  EXPECT_EQ(SquareSheetSizeOf(9).SideM, 500);
  EXPECT_EQ(SquareSheetSizeOf(10).SideM, 250);
}

TEST(SquareSheets, CoverTheRangeSnappedOutwardRowsFromTheSouth) {
  // 617,100 to 617,600 east, 3,597,600 to 3,598,000 north at 1:500: columns
  // from 617,000 to 617,750, rows from 3,597,500 to 3,598,000.
  const TCustomMapUnions rows = CreateSquareSheets({39617100, 3597600, 39617600, 3598000}, 10, false);
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_EQ(rows[0].size(), 3u);
  EXPECT_EQ(NamesOf(rows), (std::vector<std::string>{"3597.50-617.00", "3597.50-617.25", "3597.50-617.50",
                                                     "3597.75-617.00", "3597.75-617.25", "3597.75-617.50"}));
  const TCustomMapUnion& last = rows[1][2];
  EXPECT_EQ(last.MinX, 39617500);
  EXPECT_EQ(last.MaxX, 39617750);
  EXPECT_EQ(last.MinY, 3597750);
  EXPECT_EQ(last.MaxY, 3598000);
}

TEST(SquareSheets, PointsAndLinesTakeTheSheetTheyLieOn) {
  struct Case {
    TPlaneRange Range;
    int Scale;
    std::vector<std::string> Names;
  };
  const std::vector<Case> cases = {
      // The check point of the projection: inside one sheet at each scale.
      {{617474.92, 3597986.62, 617474.92, 3597986.62}, 7, {"3596-616"}},
      {{617474.92, 3597986.62, 617474.92, 3597986.62}, 8, {"3597.0-617.0"}},
      {{617474.92, 3597986.62, 617474.92, 3597986.62}, 9, {"3597.5-617.0"}},
      {{617474.92, 3597986.62, 617474.92, 3597986.62}, 10, {"3597.75-617.25"}},
      // On a corner: the sheet east and north of it.
      {{618000, 3598000, 618000, 3598000}, 8, {"3598.0-618.0"}},
      // A range ending on a sheet line stops there.
      {{617000, 3597000, 618000, 3598000}, 8, {"3597.0-617.0"}},
      // A line along a sheet line: one row of sheets.
      {{617000, 3598000, 619000, 3598000}, 8, {"3598.0-617.0", "3598.0-618.0"}},
  };
  for (const Case& c : cases) EXPECT_EQ(NamesOf(CreateSquareSheets(c.Range, c.Scale, false)), c.Names);
}

TEST(SquareSheets, RefusesWhatNoSheetsCanCover) {
  const double nan = std::nan("");
  struct Case {
    TPlaneRange Range;
    int Scale;
    const char* Message;
  };
  const Case cases[] = {
      {{0, 0, 1000, 1000}, 6, "1:10000 没有正方形分幅"},
      {{0, 0, 1000, 1000}, 11, "没有正方形分幅"},
      {{nan, 0, 1000, 1000}, 8, "最小X不是有效的数值"},
      {{0, 0, 1000, INFINITY}, 8, "最大Y不是有效的数值"},
      {{0, 0, 2e9, 1000}, 8, "超出 ±1000000 km"},
      {{1000, 0, 0, 1000}, 8, "最大X小于最小X"},
      {{0, 1000, 1000, 0}, 8, "最大Y小于最小Y"},
  };
  for (const Case& c : cases) {
    try {
      CreateSquareSheets(c.Range, c.Scale, false);
      ADD_FAILURE() << "no error for " << c.Message;
    } catch (const TInputError& e) {
      EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
    }
  }
  // 1,000 km square at 1:500: 4,000 x 4,000 sheets, refused before the first.
  int seen = 0;
  try {
    StreamSquareSheets({0, 0, 1e6, 1e6}, 10, false, [&](const TCustomMapUnion&) { ++seen; }, 1'000'000);
    ADD_FAILURE() << "no limit error";
  } catch (const TSheetLimitError& e) {
    EXPECT_EQ(e.Count(), 16e6);
  }
  EXPECT_EQ(seen, 0);
}
