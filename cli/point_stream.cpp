#include "cli/point_stream.h"

#include <unistd.h>

#include <exception>

#include "cli/encodings.h"
#include "cli/sheet_output.h"
#include "io/text/line_blocks.h"
#include "io/text/number_format.h"
#include "io/output/ordered_pool.h"

namespace varnolix::cli {

namespace {

bool IsBlank(std::string_view Line) { return Line.find_first_not_of(" \t") == std::string_view::npos; }

struct TPointJob {
  TLineBlock In;
  TByteBuffer Out;
  std::uint64_t Points = 0;
  std::string Error;  // the bad line's message; the points before it are in Out
};

void Convert(TPointJob& Job, const TLineConverter& Convert) {
  Job.Out.Clear();
  Job.Points = 0;
  Job.Error.clear();
  TCsvWriter csv(Job.Out);
  ForEachLine(Job.In, [&](std::string_view Line, std::uint64_t Number) {
    // A UTF-8 byte-order mark before the first line is not part of it.
    if (Number == 1 && Line.substr(0, 3) == "\xEF\xBB\xBF") Line.remove_prefix(3);
    if (IsBlank(Line)) return true;
    const std::size_t before = Job.Out.Size();
    try {
      Convert(Line, csv);
    } catch (const std::exception& e) {
      Job.Out.SetEnd(Job.Out.View().data() + before);
      Job.Error = "标准输入第 " + std::to_string(Number) + " 行：" + e.what();
      return false;
    }
    ++Job.Points;
    return true;
  });
}

}  // namespace

bool ParsePlainPair(std::string_view Text, TPlainDecimal& X, TPlainDecimal& Y) {
  const char* const end = Text.data() + Text.size();
  const char* const comma = ReadPlainDecimalPrefix(Text.data(), end, X);
  return comma && comma < end && *comma == ',' && ReadPlainDecimalPrefix(comma + 1, end, Y) == end;
}

bool ParsePlainPair(std::string_view Text, double& X, double& Y) {
  TPlainDecimal x, y;
  if (!ParsePlainPair(Text, x, y)) return false;
  X = x.Value;
  Y = y.Value;
  return true;
}

void StreamLines(const TSheetOptions& O, const std::vector<std::string>& Arguments, std::string_view Header,
                 TProgress& Progress, const TLineConverter& ConvertLine) {
  const std::string header(Header);
  StreamLines(O, Arguments, [&](const std::vector<std::string_view>&) { return header; }, Progress, ConvertLine);
}

void StreamLines(const TSheetOptions& O, const std::vector<std::string>& Arguments, const THeaderOf& HeaderOf,
                 TProgress& Progress, const TLineConverter& ConvertLine) {
  if (!Arguments.empty()) {
    std::vector<std::string_view> sample;
    for (const std::string& a : Arguments)
      if (!IsBlank(a)) sample.push_back(a);
    const std::string Header = HeaderOf(sample);
    // Every argument is checked before anything is written.
    TByteBuffer rows;
    TCsvWriter csv(rows);
    for (const std::string& a : Arguments) ConvertLine(a, csv);
    TOutputFile out(O.Output);
    out.SetEncoding(CsvEncoding(O.Encoding));
    out.Write(std::string(Header) + "\n");
    out.Write(rows.View());
    Progress.Add(Arguments.size());
    out.Commit();
    return;
  }
  // Blocks of 64 KiB (some 3,000 points) keep the threads busy and the memory
  // of all blocks in flight at a few megabytes.
  TLineBlockReader reader(STDIN_FILENO, "标准输入", 1 << 16);
  // A first block that ends the input is a small job for one thread.
  TPointJob first;
  const bool any = reader.Next(first.In);
  TLineBlock second;
  const bool more = any && reader.Next(second);
  const unsigned threads = more ? ThreadsFor(O, kThreadedFromItems + 1) : 1;
  std::vector<std::string_view> sample;
  for (const TLineBlock* b : {&first.In, &second})
    ForEachLine(*b, [&](std::string_view Line, std::uint64_t Number) {
      if (Number == 1 && Line.substr(0, 3) == "\xEF\xBB\xBF") Line.remove_prefix(3);
      if (!IsBlank(Line)) sample.push_back(Line);
      return true;
    });
  const std::string Header = HeaderOf(sample);

  TOutputFile out(O.Output);
  out.SetEncoding(CsvEncoding(O.Encoding));
  out.Write(std::string(Header) + "\n");
  int taken = 0;  // of the two blocks read ahead
  std::string error;
  RunOrdered<TPointJob>(
      threads,
      [&](TPointJob& Job) {
        if (taken == 0) {
          ++taken;
          if (!any) return false;
          Job.In = std::move(first.In);
          return true;
        }
        if (taken == 1) {
          ++taken;
          if (!more) return false;
          Job.In = std::move(second);
          return true;
        }
        if (!error.empty() || !reader.Next(Job.In)) return false;
        // The output's room is made here, not by growing it on the worker.
        Job.Out.Clear();
        Job.Out.Reserve(3 * Job.In.Text.size() + (1 << 16));
        return true;
      },
      [&](TPointJob& Job) { Convert(Job, ConvertLine); },
      [&](TPointJob& Job) {
        if (!error.empty()) return;  // after a bad line nothing more is written
        out.Write(Job.Out.View());
        Progress.Add(Job.Points);
        error = Job.Error;
      });
  if (!error.empty()) {
    // On standard output (or a pipe) the points before the bad line stay
    // written; a file is not put in place.
    if (out.WritesDirectly()) out.Commit();
    throw TBadInput(error);
  }
  out.Commit();
}

}  // namespace varnolix::cli
