// varnolix-cli neighbours: the eight sheets around each sheet.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/args.h"
#include "cli/commands.h"
#include "cli/encodings.h"
#include "cli/output.h"
#include "core/neighbours.h"
#include "io/output/output_file.h"

namespace varnolix::cli {

int RunNeighbours(const TArgv& Argv) {
  const TArgs args(Argv, {{"--table", false}, {"-o", true}, {"--encoding", true}, {"--help", false}, {"-h", false}});
  if (args.Has("--help") || args.Has("-h")) {
    std::fputs(
        "用法：varnolix-cli neighbours [--table] [-o FILE] 图幅号 ...\n"
        "列出每个图幅周围的八个图幅（接图表），新旧标准、各种比例尺都可以，跨越 1:100万 等上级图幅的边界。\n"
        "每行：图幅号,方位,邻幅号；方位依次为 北、东北、东、东南、南、西南、西、西北。\n"
        "图幅网之外（赤道以南、北极以北、180° 经线以外，1:100万 以外的比例尺在 0° 经线以西）的邻幅留空，\n"
        "并在标准错误上说明。\n"
        "  --table                 每个图幅输出 3 行 3 列的接图表（西北 北 东北 / 西 本幅 东 / 西南 南 东南），\n"
        "                          图幅之间空一行\n"
        "  -o FILE                 输出文件（默认标准输出）\n"
        "  --encoding E            CSV 的编码：utf-8（默认）、utf-8-bom 或 gbk；中文 Excel 能直接打开后两种\n",
        stdout);
    return 0;
  }
  if (args.Positionals().empty()) throw TUsageError("缺少图幅号");
  // Every number is checked before anything is written.
  std::vector<TNeighbourhood> hoods;
  for (const std::string& n : args.Positionals()) {
    try {
      hoods.push_back(NeighboursOf(n));
    } catch (const TInputError& e) {
      throw TBadInput(e.what());
    }
  }
  std::string output = args.Get("-o").value_or("-");
  if (output.empty()) throw TBadInput("-o：文件名为空");
  const std::string encoding = args.Get("--encoding").value_or("");
  if (args.Has("--encoding")) CheckEncoding("csv", encoding);
  TOutputFile out(output);
  out.SetEncoding(CsvEncoding(encoding));
  TCsvWriter csv(out);
  const bool table = args.Has("--table");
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
