#include "core/neighbours.h"

#include "core/angles.h"
#include "core/errors.h"
#include "core/scales.h"
#include "core/sheets.h"

namespace varnolix {

namespace {

constexpr double kEastLimitSec = 180.0 * 3600;  // the antimeridian (seconds of arc)
constexpr double kPoleSec = 90.0 * 3600;        // the north pole (seconds of arc)

// Steps east and north of each direction, in TCompass order.
constexpr int kStepEast[kCompassCount] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kStepNorth[kCompassCount] = {1, 1, 0, -1, -1, -1, 0, 1};

struct TCellSec {
  double West, South, East, North;  // (seconds of arc)
};

// The 1:1,000,000 grid reaches west to the antimeridian; the sheets of the
// larger scales are placed through a 1:1,000,000 sheet of east longitude.
bool OnGrid(const TCellSec& C, int ScaleIndex) {
  const double westLimit = ScaleIndex == 0 ? -kEastLimitSec : 0;
  return C.West >= westLimit && C.East <= kEastLimitSec && C.North > 0 && C.South < kPoleSec;
}

// The one sheet of the grid whose extent is the cell; its corners are left 0.
TStandardMapUnion SheetOfCell(const TCellSec& C, int ScaleIndex, bool NewStandard) {
  const TGeoRect rect{SecondsToDMS(C.West), SecondsToDMS(C.South), SecondsToDMS(C.East), SecondsToDMS(C.North)};
  // The middle of the cell lies on no grid line, so the walk over it yields
  // exactly the cell's sheet, whatever rounding the edges carry. West of 0°
  // the walk does not snap, and takes the cell's own edges, which lie on the
  // grid lines.
  const double midLon = (C.West + C.East) / 2, midLat = (C.South + C.North) / 2;
  const TGeoRect middle{SecondsToDMS(midLon), SecondsToDMS(midLat), SecondsToDMS(midLon), SecondsToDMS(midLat)};
  const TStandardMapUnions found =
      GenerateStandardSheets(C.West < 0 ? rect : middle, ScaleIndex, NewStandard, TProjectionSettings{}, 1);
  if (found.size() != 1 || found[0].size() != 1) throw TInputError("图幅网中找不到这个范围的图幅");
  TStandardMapUnion sheet;
  sheet.Name = found.at(0).at(0).Name;
  sheet.SetRect(rect);
  return sheet;
}

// The scale whose sheet is WidthSec × HeightSec, or -1.
int ScaleOfSize(double WidthSec, double HeightSec) {
  for (int i = 0; i < kScaleCount; ++i) {
    const TScale& s = kScales[static_cast<std::size_t>(i)];
    if (WidthSec == s.CellLonSec && HeightSec == s.CellLatSec) return i;
  }
  return -1;
}

}  // namespace

std::string_view CompassName(TCompass Direction) {
  static constexpr std::string_view kNames[kCompassCount] = {"北", "东北", "东", "东南", "南", "西南", "西", "西北"};
  return kNames[static_cast<std::size_t>(Direction)];
}

TNeighbourhood NeighboursOf(std::string_view Number) {
  const std::string number(Number);
  TNeighbourhood hood;
  TGeoRect rect;
  try {
    hood.Standard = NumberStandardOf(Number);
    if (hood.Standard == TNumberStandard::None) throw TInputError(number + " 不是标准图幅号");
    rect = hood.Standard == TNumberStandard::New ? ParseNewNumber(Number) : ParseOldNumber(Number);
  } catch (const TConvertError& e) {
    throw TInputError(number + " 不是标准图幅号：" + e.what());
  }
  const bool isNew = hood.Standard == TNumberStandard::New;
  const TCellSec cell{DMSToSeconds(rect.MinLon), DMSToSeconds(rect.MinLat), DMSToSeconds(rect.MaxLon),
                      DMSToSeconds(rect.MaxLat)};
  hood.ScaleIndex = ScaleOfSize(cell.East - cell.West, cell.North - cell.South);
  if (hood.ScaleIndex < 0) throw TInputError(number + " 不是标准图幅号");
  if (!OnGrid(cell, hood.ScaleIndex))
    throw TInputError(number + " 不在图幅网内（北纬 0° 到 90°，东经 0° 到 180°；1:100万 西至 180°W）");
  // The parsers read a row or column beyond its parent as a sheet of the right
  // size elsewhere; only a number that names its own extent is a sheet.
  hood.Sheet = SheetOfCell(cell, hood.ScaleIndex, isNew);
  if (hood.Sheet.Name != number)
    throw TInputError(number + " 不是规范的图幅号：其行号或列号超出范围，或写法不同（这个范围的图幅号是 " +
                      hood.Sheet.Name + "）");
  const TScale& scale = kScales[static_cast<std::size_t>(hood.ScaleIndex)];
  for (int d = 0; d < kCompassCount; ++d) {
    const double dx = kStepEast[d] * scale.CellLonSec, dy = kStepNorth[d] * scale.CellLatSec;
    const TCellSec next{cell.West + dx, cell.South + dy, cell.East + dx, cell.North + dy};
    if (OnGrid(next, hood.ScaleIndex)) hood.Around[static_cast<std::size_t>(d)] = SheetOfCell(next, hood.ScaleIndex, isNew);
  }
  return hood;
}

std::string NeighbourTableCell(const TNeighbourhood& Hood, int Row, int Column) {
  static constexpr TCompass kCells[3][3] = {{TCompass::NorthWest, TCompass::North, TCompass::NorthEast},
                                            {TCompass::West, TCompass::North, TCompass::East},
                                            {TCompass::SouthWest, TCompass::South, TCompass::SouthEast}};
  if (Row < 0 || Row > 2 || Column < 0 || Column > 2) throw TInputError("接图表只有 3 行 3 列");
  if (Row == 1 && Column == 1) return Hood.Sheet.Name;
  const auto& n = Hood.At(kCells[Row][Column]);
  return n ? n->Name : std::string();
}

}  // namespace varnolix
