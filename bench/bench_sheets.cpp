// Speed of the sheet grids on about a million sheets.
#include <benchmark/benchmark.h>

#include <string>

#include "core/datum.h"
#include "core/sheets.h"

using namespace varnolix;

namespace {

// 100°E to 126°E, 20°N to 45°N at 1:5,000: 832 columns of 1,200 sheets.
const TGeoRect kMillion{{100, 0, 0}, {20, 0, 0}, {126, 0, 0}, {45, 0, 0}};
const TProjectionSettings kSettings{true, TDatum::Beijing1954, 0};

struct TNullSink final : TSheetSink {
  std::size_t Count = 0;
  void BeginGrid(std::size_t, std::size_t) override {}
  void Sheet(const TStandardMapUnion& S) override {
    benchmark::DoNotOptimize(S.Name.data());
    ++Count;
  }
};

void BM_StreamMillion(benchmark::State& state) {
  const bool isNew = state.range(0) != 0;
  for (auto _ : state) {
    TNullSink sink;
    StreamStandardSheets(kMillion, 7, isNew, kSettings, sink);
    state.counters["sheets"] = static_cast<double>(sink.Count);
  }
  state.SetLabel(isNew ? "new standard, 1:5000" : "old standard, 1:5000");
}
BENCHMARK(BM_StreamMillion)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_GenerateMillion(benchmark::State& state) {
  const bool isNew = state.range(0) != 0;
  for (auto _ : state) {
    TStandardMapUnions s = GenerateStandardSheets(kMillion, 7, isNew, kSettings);
    benchmark::DoNotOptimize(s.data());
  }
  state.SetLabel(isNew ? "new standard, 1:5000, two-level array" : "old standard, 1:5000, two-level array");
}
BENCHMARK(BM_GenerateMillion)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The walk by datum: the tabulated series reuse their latitude terms along a
// row, CGCS2000 its latitude terms along a row and its longitude terms down a
// column. Time per sheet is the figure.
void BM_StreamMillionByDatum(benchmark::State& state) {
  const auto datum = static_cast<TDatum>(state.range(0));
  const TProjectionSettings settings{true, datum, 0};
  std::size_t sheets = 0;
  for (auto _ : state) {
    TNullSink sink;
    StreamStandardSheets(kMillion, 7, true, settings, sink);
    sheets += sink.Count;
  }
  state.counters["per_sheet"] =
      benchmark::Counter(static_cast<double>(sheets), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetLabel(std::string(DatumInfo(datum).Key) + ", new standard, 1:5000");
}
BENCHMARK(BM_StreamMillionByDatum)
    ->Arg(static_cast<int>(TDatum::Beijing1954))
    ->Arg(static_cast<int>(TDatum::Xian1980))
    ->Arg(static_cast<int>(TDatum::Cgcs2000))
    ->Unit(benchmark::kMillisecond);

}  // namespace
