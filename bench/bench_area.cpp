// The sheets of an area against the rectangle job of its bounding box: a
// boundary of 100,000 vertices over 5° x 5° at 1:5,000 (38,400 sheets in the
// box). Both walk every listed sheet (names and corners); the area job also
// decides inner and boundary sheets and computes every part.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "core/varnolix.h"

namespace {

using namespace varnolix;

// A wavy star-shaped ring of N vertices filling the box 110..115 E,
// 30..35 N: about a quarter of the sheets are crossed by it or lie near it.
TAreaShape WavyArea(int N) {
  TLonLatRing ring;
  ring.reserve(static_cast<std::size_t>(N));
  for (int i = 0; i < N; ++i) {
    const double a = 2 * std::numbers::pi * i / N;
    const double r = 0.85 + 0.15 * std::sin(7 * a) * std::cos(3 * a);
    ring.push_back({112.5 + 2.5 * r * std::cos(a), 32.5 + 2.5 * r * std::sin(a)});
  }
  TAreaShape s;
  s.Polygons.push_back({ring});
  return s;
}

class TCount final : public TSheetSink {
 public:
  void BeginGrid(std::size_t, std::size_t) override {}
  void Sheet(const TStandardMapUnion& S) override { Chars += S.Name.size(); }
  std::size_t Chars = 0;
};

const TProjectionSettings kSettings{true, TDatum::Cgcs2000, 0};
constexpr int kScale5000 = 7;

void BM_AreaSheets(benchmark::State& State) {
  const TAreaShape area = WavyArea(static_cast<int>(State.range(0)));
  for (auto _ : State) {
    const TAreaCoverage cov(area, kScale5000, true, kSettings);
    TCount sink;
    double parts = 0;
    for (const auto& run : cov.Runs()) {
      cov.Grid().Walk(run.First, run.First + run.Count, sink);
      for (std::uint64_t i = run.First; i < run.First + run.Count; ++i) parts += cov.At(run, i).PartArea;
    }
    benchmark::DoNotOptimize(parts);
    State.counters["sheets"] = static_cast<double>(cov.Count());
  }
}
BENCHMARK(BM_AreaSheets)->Arg(100'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

void BM_BoundingRectangleSheets(benchmark::State& State) {
  const TGeoRect box{DegreesToDMS(110), DegreesToDMS(30), DegreesToDMS(115), DegreesToDMS(35)};
  for (auto _ : State) {
    const TStandardGrid grid(box, kScale5000, true, kSettings);
    TCount sink;
    grid.Walk(0, grid.Count(), sink);
    benchmark::DoNotOptimize(sink.Chars);
    State.counters["sheets"] = static_cast<double>(grid.Count());
  }
}
BENCHMARK(BM_BoundingRectangleSheets)->Unit(benchmark::kMillisecond);

}  // namespace
