#include <gtest/gtest.h>

#include <array>
#include <string>

#include "core/errors.h"
#include "core/neighbours.h"

using namespace varnolix;

namespace {

// A sheet and its neighbours clockwise from north: N, NE, E, SE, S, SW, W, NW;
// "" for a neighbour off the grid.
struct TCase {
  const char* Number;
  std::array<const char*, kCompassCount> Around;
};

void ExpectAround(const TCase& C) {
  SCOPED_TRACE(C.Number);
  const TNeighbourhood hood = NeighboursOf(C.Number);
  EXPECT_EQ(hood.Sheet.Name, C.Number);
  for (int d = 0; d < kCompassCount; ++d) {
    const auto& n = hood.At(static_cast<TCompass>(d));
    EXPECT_EQ(n ? n->Name : std::string(), C.Around[static_cast<std::size_t>(d)])
        << CompassName(static_cast<TCompass>(d));
  }
}

// The north-west sheet of J-50 / J50 at every scale: its neighbours to the
// west lie in J-49, to the north in K-50 and to the north-west in K-49.
TEST(Neighbours, NorthWestSheetOfAMillionSheetAtEveryScaleOldStandard) {
  const TCase cases[] = {
      {"J-50", {"K-50", "K-51", "J-51", "I-51", "I-50", "I-49", "J-49", "K-49"}},
      {"J-50-A", {"K-50-C", "K-50-D", "J-50-B", "J-50-D", "J-50-C", "J-49-D", "J-49-B", "K-49-D"}},
      {"J-50-[1]", {"K-50-[13]", "K-50-[14]", "J-50-[2]", "J-50-[6]", "J-50-[5]", "J-49-[8]", "J-49-[4]", "K-49-[16]"}},
      {"J-50-1", {"K-50-133", "K-50-134", "J-50-2", "J-50-14", "J-50-13", "J-49-24", "J-49-12", "K-49-144"}},
      {"J-50-1-A",
       {"K-50-133-C", "K-50-133-D", "J-50-1-B", "J-50-1-D", "J-50-1-C", "J-49-12-D", "J-49-12-B", "K-49-144-D"}},
      {"J-50-1-A-1",
       {"K-50-133-C-3", "K-50-133-C-4", "J-50-1-A-2", "J-50-1-A-4", "J-50-1-A-3", "J-49-12-B-4", "J-49-12-B-2",
        "K-49-144-D-4"}},
      {"J-50-1-(1)",
       {"K-50-133-(57)", "K-50-133-(58)", "J-50-1-(2)", "J-50-1-(10)", "J-50-1-(9)", "J-49-12-(16)", "J-49-12-(8)",
        "K-49-144-(64)"}},
      {"J-50-1-(1)-A",
       {"K-50-133-(57)-C", "K-50-133-(57)-D", "J-50-1-(1)-B", "J-50-1-(1)-D", "J-50-1-(1)-C", "J-49-12-(8)-D",
        "J-49-12-(8)-B", "K-49-144-(64)-D"}},
  };
  for (const TCase& c : cases) ExpectAround(c);
}

TEST(Neighbours, NorthWestSheetOfAMillionSheetAtEveryScaleNewStandard) {
  const TCase cases[] = {
      {"J50", {"K50", "K51", "J51", "I51", "I50", "I49", "J49", "K49"}},
      {"J50B001001",
       {"K50B002001", "K50B002002", "J50B001002", "J50B002002", "J50B002001", "J49B002002", "J49B001002", "K49B002002"}},
      {"J50C001001",
       {"K50C004001", "K50C004002", "J50C001002", "J50C002002", "J50C002001", "J49C002004", "J49C001004", "K49C004004"}},
      {"J50D001001",
       {"K50D012001", "K50D012002", "J50D001002", "J50D002002", "J50D002001", "J49D002012", "J49D001012", "K49D012012"}},
      {"J50E001001",
       {"K50E024001", "K50E024002", "J50E001002", "J50E002002", "J50E002001", "J49E002024", "J49E001024", "K49E024024"}},
      {"J50F001001",
       {"K50F048001", "K50F048002", "J50F001002", "J50F002002", "J50F002001", "J49F002048", "J49F001048", "K49F048048"}},
      {"J50G001001",
       {"K50G096001", "K50G096002", "J50G001002", "J50G002002", "J50G002001", "J49G002096", "J49G001096", "K49G096096"}},
      {"J50H001001",
       {"K50H192001", "K50H192002", "J50H001002", "J50H002002", "J50H002001", "J49H002192", "J49H001192", "K49H192192"}},
      {"J50I001001",
       {"K50I576001", "K50I576002", "J50I001002", "J50I002002", "J50I002001", "J49I002576", "J49I001576", "K49I576576"}},
      {"J50J00010001",
       {"K50J11520001", "K50J11520002", "J50J00010002", "J50J00020002", "J50J00020001", "J49J00021152",
        "J49J00011152", "K49J11521152"}},
      {"J50K00010001",
       {"K50K23040001", "K50K23040002", "J50K00010002", "J50K00020002", "J50K00020001", "J49K00022304",
        "J49K00012304", "K49K23042304"}},
  };
  for (const TCase& c : cases) ExpectAround(c);
}

// Inside a parent, and at the south-east corner where three other million
// sheets meet.
TEST(Neighbours, InsideAndAtTheSouthEastCorner) {
  const TCase cases[] = {
      {"J50G003040",
       {"J50G002040", "J50G002041", "J50G003041", "J50G004041", "J50G004040", "J50G004039", "J50G003039", "J50G002039"}},
      {"J50D012012",
       {"J50D011012", "J51D011001", "J51D012001", "I51D001001", "I50D001012", "I50D001011", "J50D012011", "J50D011011"}},
      {"J-50-5-(24)",
       {"J-50-5-(16)", "J-50-6-(9)", "J-50-6-(17)", "J-50-6-(25)", "J-50-5-(32)", "J-50-5-(31)", "J-50-5-(23)",
        "J-50-5-(15)"}},
      {"J-50-144", {"J-50-132", "J-51-121", "J-51-133", "I-51-1", "I-50-12", "I-50-11", "J-50-143", "J-50-131"}},
  };
  for (const TCase& c : cases) ExpectAround(c);
}

// The equator, the prime meridian, the antimeridian and the pole end the grid.
TEST(Neighbours, OffTheGridIsEmpty) {
  const TCase cases[] = {
      {"A31", {"B31", "B32", "A32", "", "", "", "A30", "B30"}},
      {"A31B001001", {"B31B002001", "B31B002002", "A31B001002", "A31B002002", "A31B002001", "", "", ""}},
      {"V-1", {"W-1", "W-2", "V-2", "U-2", "U-1", "", "", ""}},  // 180°W: the antimeridian
      {"A-60", {"B-60", "", "", "", "", "", "A-59", "B-59"}},
      {"J60D001012", {"K60D012012", "", "", "", "J60D002012", "J60D002011", "J60D001011", "K60D012011"}},
      // The 1:10,000 row of W50 whose north edge is the pole.
      {"W50G049001", {"", "", "W50G049002", "W50G050002", "W50G050001", "W49G050096", "W49G049096", ""}},
  };
  for (const TCase& c : cases) ExpectAround(c);
}

TEST(Neighbours, TableHasTheSheetInTheMiddle) {
  const TNeighbourhood hood = NeighboursOf("J-50-1");
  const char* expected[3][3] = {{"K-49-144", "K-50-133", "K-50-134"},
                                {"J-49-12", "J-50-1", "J-50-2"},
                                {"J-49-24", "J-50-13", "J-50-14"}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(NeighbourTableCell(hood, r, c), expected[r][c]) << r << "," << c;
  EXPECT_EQ(NeighbourTableCell(NeighboursOf("A31"), 2, 1), "");
  EXPECT_THROW(NeighbourTableCell(hood, 3, 0), TInputError);
}

TEST(Neighbours, Refusals) {
  struct TRefusal {
    const char* Number;
    const char* Says;
  };
  const TRefusal refusals[] = {
      {"", "不是标准图幅号"},
      {"hello", "不是标准图幅号"},
      {"J-5X", "J-5X 不是标准图幅号：'5X'"},
      {"J50G097001", "J50G097001 不是规范的图幅号"},  // row 97 of 96
      {"J-50-145", "J-50-145 不是规范的图幅号"},      // number 145 of 144
      {"J61", "不在图幅网内"},                         // east of the antimeridian
      {"W50G001001", "不在图幅网内"},                  // north of the pole
  };
  for (const TRefusal& r : refusals) {
    try {
      NeighboursOf(r.Number);
      ADD_FAILURE() << r.Number << " was accepted";
    } catch (const TInputError& e) {
      EXPECT_NE(std::string(e.what()).find(r.Says), std::string::npos) << r.Number << ": " << e.what();
    }
  }
}

}  // namespace
