// Speed of the MIF export: the general number format and whole pairs.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/records.h"
#include "io/formats/mif.h"
#include "io/text/number_format.h"

namespace {

using namespace varnolix;

void BM_FormatGeneral(benchmark::State& State) {
  // Typical .mif numbers: a long fraction of degrees, a whole degree, an easting.
  const double values[] = {39.9166666666667, 116, 39521234.567891, 4414567.25};
  std::size_t i = 0;
  for (auto _ : State) {
    benchmark::DoNotOptimize(FormatGeneral(values[i++ & 3]));
  }
}
BENCHMARK(BM_FormatGeneral);

// A 1:10,000 grid of State.range(0) sheets written as a geodetic pair.
void BM_WriteGeodeticMif(benchmark::State& State) {
  const auto count = static_cast<std::size_t>(State.range(0));
  TStandardMapUnions sheets(100);
  for (std::size_t k = 0; k < count; ++k) {
    const double c = static_cast<double>(k % 100);
    const double r = static_cast<double>(k / 100);
    TStandardMapUnion s;
    s.Name = "J50G" + std::to_string(k / 100) + "_" + std::to_string(k % 100);
    s.MinLon = {116, 3.75 * c, 0};
    s.MaxLon = {116, 3.75 * c + 3.75, 0};
    s.MinLat = {39, 0, 150 * r};
    s.MaxLat = {39, 2.5, 150 * r};
    sheets[k % 100].push_back(s);
  }
  const std::string path = "/tmp/varnolix-bench-" + std::to_string(::getpid()) + ".mif";
  for (auto _ : State) WriteGeodeticMif(path, sheets);
  std::remove(path.c_str());
  std::remove(MidFileName(path).c_str());
  State.SetItemsProcessed(State.iterations() * static_cast<std::int64_t>(count));
}
BENCHMARK(BM_WriteGeodeticMif)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
