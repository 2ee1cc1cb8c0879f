// The standard sheet grids: names, extents, order, corners and refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/angles.h"
#include "core/projection.h"
#include "core/scales.h"
#include "core/sheets.h"
#include "sheet_helpers.h"

using namespace varnolix;
using varnolix::test::Count;
using varnolix::test::Names;
using varnolix::test::Rect;

namespace {

const TProjectionSettings kBj54{true, TDatum::Beijing1954, 0};

TGeoRect DegreeRect(double W, double S, double E, double N) { return Rect({W, 0, 0}, {S, 0, 0}, {E, 0, 0}, {N, 0, 0}); }

// The point 116°28′25″E 39°54′30″N as a rectangle of no size.
const TGeoRect kBeijingPoint = Rect({116, 28, 25}, {39, 54, 30}, {116, 28, 25}, {39, 54, 30});

}  // namespace

TEST(Sheets1M, WorkedExampleInBothForms) {
  const TGeoRect r = DegreeRect(110, 35, 125, 45);
  const TStandardMapUnions old = GenerateStandardSheets(r, 0, false, {true, TDatum::Beijing1954, 0});
  ASSERT_EQ(old.size(), 3u);
  for (const auto& column : old) EXPECT_EQ(column.size(), 4u);
  EXPECT_EQ(Names(old), (std::vector<std::string>{"L-49", "K-49", "J-49", "I-49", "L-50", "K-50", "J-50", "I-50",
                                                  "L-51", "K-51", "J-51", "I-51"}));
  EXPECT_EQ(Names(GenerateStandardSheets(r, 0, true, {true, TDatum::Beijing1954, 0})),
            (std::vector<std::string>{"L49", "K49", "J49", "I49", "L50", "K50", "J50", "I50", "L51", "K51", "J51",
                                      "I51"}));
  const TStandardMapUnion& j50 = old[1][2];
  EXPECT_EQ(j50.Name, "J-50");
  EXPECT_EQ(j50.Rect(), DegreeRect(114, 36, 120, 40));
}

TEST(Sheets1M, ShapesOfDegenerateRectangles) {
  struct Case {
    const char* What;
    TGeoRect R;
    std::size_t Columns;
    std::size_t Sheets;
  };
  const std::vector<Case> cases = {
      {"edges on grid lines", DegreeRect(114, 36, 120, 40), 1, 1},
      {"a point inside J-50", DegreeRect(115, 37, 115, 37), 1, 1},
      {"a point on a meridian", DegreeRect(114, 37, 114, 37), 0, 0},
      {"a point on a parallel", DegreeRect(115, 36, 115, 36), 1, 0},
      {"height snaps to zero", DegreeRect(115, 41, 116, 37), 1, 0},
      {"east snaps to west", DegreeRect(121, 36, 116, 40), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const TStandardMapUnions s = GenerateStandardSheets(c.R, 0, false, {true, TDatum::Beijing1954, 0});
    EXPECT_EQ(s.size(), c.Columns);
    EXPECT_EQ(Count(s), c.Sheets);
    if (c.Sheets == 1) {
      EXPECT_EQ(s[0][0].Name, "J-50");
    }
  }
}

TEST(Sheets1M, UpperRightFarWestIsARangeError) {
  try {
    GenerateStandardSheets(DegreeRect(127, 36, 116, 40), 0, false, {true, TDatum::Beijing1954, 0});
    FAIL() << "no range error";
  } catch (const TRangeError& e) {
    EXPECT_NE(std::string(e.what()).find("-1"), std::string::npos) << e.what();
  }
  // Columns 0 is looked at before the rows: no error, an empty result.
  EXPECT_TRUE(GenerateStandardSheets(DegreeRect(121, 45, 116, 36), 0, false, {true, TDatum::Beijing1954, 0}).empty());
  EXPECT_THROW(GenerateStandardSheets(DegreeRect(114, 45, 120, 36), 0, false, {true, TDatum::Beijing1954, 0}), TRangeError);
}

TEST(Sheets1M, WestEdgesOffTheGridTakeTheColumnOfTheNamingRule) {
  // 9°W to 3°W is column 29 and 3°W to 3°E column 30 by (west / 6 + 31).
  EXPECT_EQ(Names(GenerateStandardSheets(DegreeRect(-9, 37, 1, 37), 0, false, {true, TDatum::Beijing1954, 0})),
            (std::vector<std::string>{"J-29", "J-30"}));
}

TEST(Sheets1M, LettersAndColumnNumbers) {
  struct Case {
    TGeoRect R;
    const char* Old;
    const char* New;
  };
  const std::vector<Case> cases = {
      {DegreeRect(-156, 36, -150, 40), "J-5", "J05"},  // negative edges on grid lines
      {DegreeRect(-126, 36, -120, 40), "J-10", "J10"},
      // A west edge between 6°W and 0° is not snapped; (west / 6 + 31) truncated
      // as a whole puts it in column 30, not 31.
      {DegreeRect(-3, 37, 1, 37), "J-30", "J30"},
      {DegreeRect(-0.5, 37, 0.5, 37), "J-30", "J30"},
      {DegreeRect(1, 37, 1, 37), "J-31", "J31"},
      {DegreeRect(115, 1, 115, 1), "A-50", "A50"},
      {DegreeRect(115, 89, 115, 90), "W-50", "W50"},  // reaches 90°N: north edge 92°
      {DegreeRect(179, 37, 179, 37), "J-60", "J60"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Names(GenerateStandardSheets(c.R, 0, false, {true, TDatum::Beijing1954, 0})), std::vector<std::string>{c.Old});
    EXPECT_EQ(Names(GenerateStandardSheets(c.R, 0, true, {true, TDatum::Beijing1954, 0})), std::vector<std::string>{c.New});
  }
}

// One branch of the tree at every scale, in both standards, with its extent.
TEST(StandardSheets, OneBranchAtEveryScale) {
  const std::vector<varnolix::test::TSheetCase> cases = {
      {0, "J-50", "J50", Rect({114, 0, 0}, {36, 0, 0}, {120, 0, 0}, {40, 0, 0})},
      {1, "J-50-A", "J50B001001", Rect({114, 0, 0}, {38, 0, 0}, {117, 0, 0}, {40, 0, 0})},
      {2, "J-50-[2]", "J50C001002", Rect({115, 30, 0}, {39, 0, 0}, {117, 0, 0}, {40, 0, 0})},
      {3, "J-50-5", "J50D001005", Rect({116, 0, 0}, {39, 40, 0}, {116, 30, 0}, {40, 0, 0})},
      {4, "J-50-5-B", "J50E001010", Rect({116, 15, 0}, {39, 50, 0}, {116, 30, 0}, {40, 0, 0})},
      {5, "J-50-5-B-4", "J50F002020", Rect({116, 22, 30}, {39, 50, 0}, {116, 30, 0}, {39, 55, 0})},
      {6, "J-50-5-(24)", "J50G003040", Rect({116, 26, 15}, {39, 52, 30}, {116, 30, 0}, {39, 55, 0})},
      {7, "J-50-5-(24)-B", "J50H005080", Rect({116, 28, 7.5}, {39, 53, 45}, {116, 30, 0}, {39, 55, 0})},
  };
  varnolix::test::ExpectOneSheetPerCase(
      cases, [](int scale, bool isNew) { return GenerateStandardSheets(kBeijingPoint, scale, isNew, kBj54); });
}

TEST(StandardSheets, OldSubdivisionsOfOneParent) {
  const TGeoRect j50 = DegreeRect(114, 36, 120, 40);
  EXPECT_EQ(Names(GenerateStandardSheets(j50, 1, false, {true, TDatum::Beijing1954, 0})),
            (std::vector<std::string>{"J-50-A", "J-50-C", "J-50-B", "J-50-D"}));

  const TStandardMapUnions q = GenerateStandardSheets(j50, 2, false, {true, TDatum::Beijing1954, 0});
  ASSERT_EQ(q.size(), 4u);
  EXPECT_EQ(Names({q[0]}), (std::vector<std::string>{"J-50-[1]", "J-50-[5]", "J-50-[9]", "J-50-[13]"}));
  EXPECT_EQ(q[3][3].Name, "J-50-[16]");

  const TStandardMapUnions h = GenerateStandardSheets(j50, 3, false, {true, TDatum::Beijing1954, 0});
  ASSERT_EQ(h.size(), 12u);
  ASSERT_EQ(h[0].size(), 12u);
  EXPECT_EQ(h[0][0].Name, "J-50-1");
  EXPECT_EQ(h[0][1].Name, "J-50-13");
  EXPECT_EQ(h[0][11].Name, "J-50-133");
  EXPECT_EQ(h[11][11].Name, "J-50-144");

  const TStandardMapUnions t = GenerateStandardSheets(Rect({116, 0, 0}, {39, 40, 0}, {116, 30, 0}, {40, 0, 0}), 6, false, {true, TDatum::Beijing1954, 0});
  ASSERT_EQ(t.size(), 8u);
  EXPECT_EQ(t[0][0].Name, "J-50-5-(1)");
  EXPECT_EQ(t[7][0].Name, "J-50-5-(8)");
  EXPECT_EQ(t[0][7].Name, "J-50-5-(57)");
  EXPECT_EQ(t[7][7].Name, "J-50-5-(64)");
}

TEST(StandardSheets, NewSubdivisionsAndCorners) {
  EXPECT_EQ(Names(GenerateStandardSheets(DegreeRect(114, 36, 120, 40), 1, true, {true, TDatum::Beijing1954, 0})),
            (std::vector<std::string>{"J50B001001", "J50B002001", "J50B001002", "J50B002002"}));
  // The south-eastern 1:5,000 sheet of J50.
  const TStandardMapUnions se =
      GenerateStandardSheets(Rect({119, 58, 7.5}, {36, 0, 0}, {120, 0, 0}, {36, 1, 15}), 7, true, {true, TDatum::Beijing1954, 0});
  EXPECT_EQ(Names(se), std::vector<std::string>{"J50H192192"});
}

// A sheet is named after its own parent even where the grid straddles a
// 1:100,000 or a 1:1,000,000 boundary.
TEST(StandardSheets, StraddlingSheetsNameTheirOwnParents) {
  struct Case {
    int Scale;
    bool New;
    TGeoRect R;
    std::vector<std::string> Names;
  };
  const std::vector<Case> cases = {
      {4, false, Rect({116, 25, 0}, {39, 45, 0}, {116, 35, 0}, {39, 48, 0}), {"J-50-5-D", "J-50-6-C"}},
      {3, true, Rect({119, 45, 0}, {39, 50, 0}, {120, 15, 0}, {39, 55, 0}), {"J50D001012", "J51D001001"}},
      {3, false, Rect({119, 45, 0}, {39, 50, 0}, {120, 15, 0}, {39, 55, 0}), {"J-50-12", "J-51-1"}},
      {6, false, Rect({119, 57, 0}, {39, 58, 0}, {120, 2, 0}, {39, 59, 0}), {"J-50-12-(8)", "J-51-1-(1)"}},
      {6, true, Rect({119, 57, 0}, {39, 58, 0}, {120, 2, 0}, {39, 59, 0}), {"J50G001096", "J51G001001"}},
      {6, true, Rect({116, 0, 10}, {39, 59, 0}, {116, 0, 20}, {40, 1, 0}), {"K50G096033", "J50G001033"}},
      {7, false, Rect({116, 29, 0}, {39, 59, 0}, {116, 31, 0}, {40, 0, 30}),
       {"K-50-137-(64)-D", "J-50-5-(8)-B", "K-50-138-(57)-C", "J-50-6-(1)-A"}},
      {5, false, Rect({116, 29, 0}, {39, 59, 0}, {116, 31, 0}, {40, 0, 30}),
       {"K-50-137-D-4", "J-50-5-B-2", "K-50-138-C-3", "J-50-6-A-1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Names.front());
    EXPECT_EQ(Names(GenerateStandardSheets(c.R, c.Scale, c.New, kBj54)), c.Names);
  }
}

TEST(StandardSheets, PadNumber3) {
  EXPECT_EQ(PadNumber3(5), "005");
  EXPECT_EQ(PadNumber3(10), "010");
  EXPECT_EQ(PadNumber3(99), "099");
  EXPECT_EQ(PadNumber3(100), "100");
  EXPECT_EQ(PadNumber3(192), "192");
}

// The walk projects each vertex once; every corner must still equal the
// projection of that corner on its own, to the bit.
TEST(StandardSheets, CornersAreThoseOfTheCornerRule) {
  const TGeoRect r = Rect({116, 0, 0}, {39, 40, 0}, {117, 10, 0}, {40, 20, 0});
  for (const TProjectionSettings& s :
       {TProjectionSettings{true, TDatum::Beijing1954, 0}, TProjectionSettings{false, TDatum::Xian1980, 117},
        TProjectionSettings{true, TDatum::Xian1980, 120}, TProjectionSettings{true, TDatum::Cgcs2000, 117},
        TProjectionSettings{false, TDatum::Cgcs2000, 0}}) {
    for (const bool isNew : {false, true}) {
      const TStandardMapUnions sheets = GenerateStandardSheets(r, 4, isNew, s);
      ASSERT_EQ(Count(sheets), 20u);
      for (const auto& column : sheets)
        for (const TStandardMapUnion& sheet : column) {
          TStandardMapUnion alone = sheet;
          ProjectCorners(alone, s);
          ASSERT_EQ(sheet, alone) << sheet.Name;
        }
    }
  }
  const TStandardMapUnions one = GenerateStandardSheets(DegreeRect(114, 36, 120, 40), 0, false, {false, TDatum::Beijing1954, 117});
  EXPECT_EQ(one[0][0].LowerLeft, GaussForward54({{114, 0, 0}, {36, 0, 0}}, false, 117));
}

TEST(StandardSheets, ListOrderIsColumnsFromTheWestEachFromTheNorth) {
  const TStandardMapUnions s = GenerateStandardSheets(DegreeRect(116, 39, 117, 40), 3, true, {true, TDatum::Beijing1954, 0});
  ASSERT_EQ(s.size(), 2u);
  ASSERT_EQ(s[0].size(), 3u);
  EXPECT_EQ(Names(s), (std::vector<std::string>{"J50D001005", "J50D002005", "J50D003005", "J50D001006",
                                                "J50D002006", "J50D003006"}));
}

TEST(StandardSheets, StreamingGivesTheSameSheetsInListOrder) {
  struct Recorder final : TSheetSink {
    std::size_t Columns = 0, Rows = 0;
    std::vector<TStandardMapUnion> Got;
    void BeginGrid(std::size_t C, std::size_t R) override { Columns = C, Rows = R; }
    void Sheet(const TStandardMapUnion& S) override { Got.push_back(S); }
  } rec;
  const TGeoRect r = DegreeRect(116, 39, 116.5, 39.5);
  StreamStandardSheets(r, 6, false, kBj54, rec);
  const TStandardMapUnions whole = GenerateStandardSheets(r, 6, false, kBj54);
  EXPECT_EQ(rec.Columns, whole.size());
  EXPECT_EQ(rec.Rows, whole[0].size());
  std::vector<TStandardMapUnion> flat;
  for (const auto& c : whole) flat.insert(flat.end(), c.begin(), c.end());
  EXPECT_EQ(rec.Got, flat);
}

TEST(StandardSheets, RefusesTooManySheetsBeforeAllocating) {
  // 80° x 56° at 1:5,000: 2,560 columns of 2,688 sheets.
  const TGeoRect wide = DegreeRect(60, 0, 140, 56);
  const TGridShape shape = StandardGridShape(wide, 7, true);
  EXPECT_EQ(shape.Columns, 80 * 32);
  EXPECT_EQ(shape.Rows, 56 * 48);
  try {
    GenerateStandardSheets(wide, 7, true, kBj54);
    FAIL() << "no limit error";
  } catch (const TSheetLimitError& e) {
    EXPECT_EQ(e.Count(), 80.0 * 32 * 56 * 48);
    EXPECT_NE(std::string(e.what()).find("6881280"), std::string::npos) << e.what();
  }
  EXPECT_THROW(GenerateStandardSheets(DegreeRect(116, 39, 117, 40), 7, true, kBj54, 100), TSheetLimitError);
  EXPECT_NO_THROW(GenerateStandardSheets(DegreeRect(116, 39, 117, 40), 3, true, kBj54, 6));
}

TEST(StandardSheets, RefusesRectanglesNoGridCanHold) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<TGeoRect> bad = {
      Rect({nan, 0, 0}, {36, 0, 0}, {120, 0, 0}, {40, 0, 0}),
      Rect({114, 0, 0}, {36, 0, 0}, {120, inf, 0}, {40, 0, 0}),
      Rect({114, 0, 0}, {36, 0, 0}, {1e300, 0, 0}, {40, 0, 0}),
      Rect({-1e19, 0, 0}, {36, 0, 0}, {120, 0, 0}, {40, 0, 0}),
  };
  for (const TGeoRect& r : bad)
    for (int scale = 0; scale < kScaleCount; ++scale) {
      EXPECT_THROW(GenerateStandardSheets(r, scale, true, kBj54), TInputError);
      EXPECT_THROW(GenerateStandardSheets(r, scale, false, kBj54), TInputError);
    }
  EXPECT_THROW(GenerateStandardSheets(DegreeRect(114, 36, 120, 40), kScaleCount, true, kBj54), TInputError);
  EXPECT_THROW(GenerateStandardSheets(DegreeRect(114, 36, 120, 40), -1, false, kBj54), TInputError);
}

// West of 0° and south of the equator nothing is snapped, so large-scale
// sheets there have no parent on the grid: a clear error, never a crash.
TEST(StandardSheets, SheetsOffTheGridHaveNoParent) {
  const TGeoRect west = Rect({-1, -18, 0}, {39, 0, 0}, {0, -30, 0}, {39, 10, 0});
  EXPECT_THROW(GenerateStandardSheets(west, 3, false, kBj54), TInputError);
  EXPECT_THROW(GenerateStandardSheets(west, 6, true, kBj54), TInputError);
  // A negative edge that lies on a grid line is a correct edge: J-5 is 156°W to 150°W.
  EXPECT_EQ(Names(GenerateStandardSheets(DegreeRect(-156, 36, -150, 40), 0, false, {true, TDatum::Beijing1954, 0})),
            std::vector<std::string>{"J-5"});
  // Its sub-sheets are not: the parent grid does not snap their negative east
  // edges, so no 1:1,000,000 sheet holds them.
  EXPECT_THROW(GenerateStandardSheets(DegreeRect(-156, 36, -150, 40), 1, true, kBj54), TInputError);
}
