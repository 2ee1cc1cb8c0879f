// Speed of the sheet table export: a full .xls worksheet (65,534 sheets) and
// .xlsx workbooks up to the full 1,048,574 sheets.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "io/formats/workbook_export.h"

using namespace varnolix;

namespace {

TStandardMapUnions Sheets(std::size_t Count) {
  TStandardMapUnions result(64);
  for (std::size_t i = 0; i < Count; ++i) {
    const double d = static_cast<double>(i);
    TStandardMapUnion u;
    u.Name = "J50G" + std::to_string(100000 + i);
    u.MinLon = {116, 0, d * 0.1};
    u.MinLat = {36, 30, 0};
    u.MaxLon = {116, 0, d * 0.1 + 0.1};
    u.MaxLat = {36, 32, 30};
    u.UpperLeft = {38476543.123456789 + d, 4040123.987654321};
    u.UpperRight = {38480255.25 + d, 4040128.5};
    u.LowerRight = {38480263.0625 + d, 4035493.2};
    u.LowerLeft = {38476543.1 + d, 4035493.3};
    result[i % result.size()].push_back(std::move(u));
  }
  return result;
}

void BM_WriteWorkbook(benchmark::State& state, const char* Extension) {
  const TStandardMapUnions sheets = Sheets(static_cast<std::size_t>(state.range(0)));
  const std::string path =
      (std::filesystem::temp_directory_path() / ("varnolix-bench-" + std::to_string(::getpid()) + Extension)).string();
  for (auto _ : state) WriteStandardXls(path, kXlsTitle54, kXlsStandardHeader, sheets);
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::remove(path.c_str());
}

}  // namespace

BENCHMARK_CAPTURE(BM_WriteWorkbook, xls, ".xls")->Arg(1000)->Arg(65534)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WriteWorkbook, xlsx, ".xlsx")
    ->Arg(1000)
    ->Arg(65534)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WriteWorkbook, xlsx_full, ".xlsx")->Arg(1048574)->Iterations(1)->Unit(benchmark::kMillisecond);
