#include "cli/square_grid.h"

#include <string>

#include "cli/progress.h"
#include "cli/sheet_output.h"
#include "core/square_sheets.h"

namespace varnolix::cli {

TUrbanScheme ReadUrbanScheme(const TArgs& Args, int ScaleIndex, bool KeepZonePrefix) {
  TUrbanScheme scheme;
  scheme.ScaleIndex = ScaleIndex;
  scheme.KeepZonePrefix = KeepZonePrefix;
  const std::string shape = Args.Get("--sheet-shape").value_or(ScaleIndex == 7 ? "40x40" : "50x50");
  if (shape == "40x50") {
    scheme.Shape = TSheetShape::Rectangle;
  } else if (shape != (ScaleIndex == 7 ? "40x40" : "50x50")) {
    throw TBadInput("--sheet-shape：'" + shape + "' 应为 50x50 或 40x50（1:5000 只有 40x40）");
  }
  const std::string numbering = Args.Get("--numbering").value_or("sw-km");
  if (numbering == "sw-km") {
    scheme.Numbering = TSheetNumbering::SouthWestKm;
  } else if (numbering == "serial") {
    scheme.Numbering = TSheetNumbering::Serial;
  } else if (numbering == "row-column") {
    scheme.Numbering = TSheetNumbering::RowColumn;
  } else if (numbering == "base-5000") {
    scheme.Numbering = TSheetNumbering::Base5000;
  } else {
    throw TBadInput("--numbering：'" + numbering + "' 应为 sw-km、serial、row-column 或 base-5000");
  }
  if (auto code = Args.Get("--survey-code")) {
    if (scheme.Numbering != TSheetNumbering::Serial) throw TUsageError("--survey-code 只用于 --numbering serial");
    if (code->empty()) throw TBadInput("--survey-code：测区代号为空");
    scheme.SurveyCode = *code;
  }
  try {
    UrbanSheetSizeOf(scheme);
  } catch (const TInputError& e) {
    throw TBadInput(e.what());
  }
  return scheme;
}

TUrbanScheme ReadSheetSizeScheme(const TArgs& Args, const std::string& NotAScale) {
  // Named as the option it came from: a size that is no scale at all is not
  // a fault of --scale.
  const std::string size = Args.Require("--sheet-size");
  int scale = -1;
  try {
    scale = ParseScale(size);
  } catch (const TBadInput&) {
  }
  if (scale < 0 || !HasSquareSheets(scale)) throw TBadInput("--sheet-size：'" + size + "' " + NotAScale);
  const std::string prefix = Args.Get("--zone-prefix").value_or("drop");
  if (prefix != "keep" && prefix != "drop") throw TBadInput("--zone-prefix：'" + prefix + "' 应为 keep 或 drop");
  return ReadUrbanScheme(Args, scale, prefix == "keep");
}

TUrbanScheme ReadSquareGridScheme(const TArgs& Args) {
  for (const char* other : {"--step", "--start", "--naming", "--pattern"})
    if (Args.Has(other))
      throw TUsageError(std::string("--sheet-size 已定下图幅大小和编号方式，不能再用 ") + other);
  return ReadSheetSizeScheme(Args, "不是正方形分幅的比例尺；正方形分幅只有 1:5000、1:2000、1:1000、1:500 四种");
}

void WriteSquareGrid(const TArgs& Args, const TSheetOptions& O, const std::vector<double>& Range) {
  const TPlaneRange range{Range[0], Range[1], Range[2], Range[3]};
  const TUrbanScheme scheme = ReadSquareGridScheme(Args);
  const TUrbanSheetSize sheet = UrbanSheetSizeOf(scheme);
  TSheetJob job = SheetJobOf(O, TSheetColumns::Custom);
  job.Area = range;
  job.SheetWidth = sheet.WidthM;
  job.SheetHeight = sheet.HeightM;
  TProgress progress(O.Progress, "幅");
  // The walk checks the range and the count before its first sheet: a
  // refused range writes nothing.
  WriteCustomSheets(
      O, [&](const std::function<void(const TCustomMapUnion&)>& Sheet) { StreamUrbanSheets(range, scheme, Sheet, O.MaxSheets); },
      std::move(job), progress);
}

}  // namespace varnolix::cli
