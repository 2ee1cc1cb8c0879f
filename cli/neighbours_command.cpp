// varnolix-cli neighbours: the eight sheets around each sheet.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/args.h"
#include "cli/commands.h"
#include "cli/encodings.h"
#include "io/sinks/text_tables.h"
#include "core/neighbours.h"
#include "io/output/output_file.h"

namespace varnolix::cli {

int RunNeighbours(const TArgs& Args) {
  if (Args.Positionals().empty()) throw TUsageError("缺少图幅号");
  // Every number is checked before anything is written.
  std::vector<TNeighbourhood> hoods;
  for (const std::string& n : Args.Positionals()) {
    try {
      hoods.push_back(NeighboursOf(n));
    } catch (const TInputError& e) {
      throw TBadInput(e.what());
    }
  }
  std::string output = Args.Get("-o").value_or("-");
  if (output.empty()) throw TBadInput("-o：文件名为空");
  const std::string encoding = Args.Get("--encoding").value_or("");
  if (Args.Has("--encoding")) CheckEncoding("csv", encoding);
  TOutputFile out(output);
  out.SetEncoding(CsvEncoding(encoding));
  TCsvWriter csv(out);
  const bool table = Args.Has("--table");
  if (!table) out.Write("图幅号,方位,邻幅号\n");
  for (std::size_t i = 0; i < hoods.size(); ++i) {
    const TNeighbourhood& h = hoods[i];
    if (table) {
      if (i > 0) out.Write("\n");
      for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) csv.Text(NeighbourTableCell(h, r, c));
        csv.EndLine();
      }
    } else {
      for (int d = 0; d < kCompassCount; ++d) {
        const auto& n = h.At(static_cast<TCompass>(d));
        csv.Text(h.Sheet.Name).Text(CompassName(static_cast<TCompass>(d))).Text(n ? n->Name : "");
        csv.EndLine();
      }
    }
    std::string off;
    for (int d = 0; d < kCompassCount; ++d)
      if (!h.At(static_cast<TCompass>(d))) off += (off.empty() ? "" : "、") + std::string(CompassName(static_cast<TCompass>(d)));
    if (!off.empty())
      std::fprintf(stderr, "varnolix-cli: %s 的%s邻幅在图幅网之外，留空\n", h.Sheet.Name.c_str(), off.c_str());
  }
  out.Commit();
  return 0;
}

}  // namespace varnolix::cli
