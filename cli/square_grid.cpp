#include "cli/square_grid.h"

#include <string>

#include "cli/exports.h"
#include "cli/output.h"
#include "core/square_sheets.h"

namespace varnolix::cli {

namespace {

constexpr const char* kHeader = "图幅号,最小X,最小Y,最大X,最大Y\n";

}  // namespace

void WriteSquareGrid(const TArgs& Args, const TSheetOptions& O, const std::vector<double>& Range) {
  for (const char* other : {"--step", "--start", "--naming", "--pattern"})
    if (Args.Has(other))
      throw TUsageError(std::string("--sheet-size 已定下图幅大小和编号方式，不能再用 ") + other);
  // Named as the option it came from: a size that is no scale at all is not
  // a fault of --scale.
  const std::string size = Args.Require("--sheet-size");
  int scale = -1;
  try {
    scale = ParseScale(size);
  } catch (const TBadInput&) {
  }
  if (scale < 0 || !HasSquareSheets(scale))
    throw TBadInput("--sheet-size：'" + size + "' 不是正方形分幅的比例尺；正方形分幅只有 1:5000、1:2000、1:1000、1:500 四种");
  const std::string prefix = Args.Get("--zone-prefix").value_or("drop");
  if (prefix != "keep" && prefix != "drop") throw TBadInput("--zone-prefix：'" + prefix + "' 应为 keep 或 drop");
  const TPlaneRange range{Range[0], Range[1], Range[2], Range[3]};
  const bool keep = prefix == "keep";
  if (O.Format != "csv") {
    ExportCustom(O, CreateSquareSheets(range, scale, keep, O.MaxSheets));
    return;
  }
  // The walk checks the range and the count before its first sheet, and the
  // header waits for that sheet: a refused range writes nothing.
  TOutputFile out(O.Output);
  TCsvWriter csv(out);
  bool started = false;
  StreamSquareSheets(
      range, scale, keep,
      [&](const TCustomMapUnion& s) {
        if (!started) out.Write(kHeader);
        started = true;
        csv.Text(s.Name).Number(s.MinX).Number(s.MinY).Number(s.MaxX).Number(s.MaxY);
        csv.EndLine();
      },
      O.MaxSheets);
  out.Commit();
}

}  // namespace varnolix::cli
