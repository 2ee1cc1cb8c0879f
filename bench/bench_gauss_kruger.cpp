// Speed of the CGCS2000 Gauss-Krüger projection's parts, one point at a time,
// over points spread as a survey's are (25-45° N, within 1.5° of the meridian).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "core/gauss_kruger.h"
#include "core/projection.h"

using namespace varnolix;

namespace {

struct TPoints {
  std::vector<double> Lat, DeltaLon, X, Y;
  TPoints() {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> lat(25, 45), dl(-1.5, 1.5);
    for (int i = 0; i < 4096; ++i) {
      Lat.push_back(lat(random));
      DeltaLon.push_back(dl(random));
      const TPlanePoint p = Cgcs2000Projection().Forward(Lat.back(), DeltaLon.back(), 0);
      X.push_back(p.X);
      Y.push_back(p.Y);
    }
  }
};

const TPoints& Points() {
  static const TPoints points;
  return points;
}

void BM_KrugerRowOf(benchmark::State& state) {
  const TPoints& p = Points();
  const TGaussKruger& gk = Cgcs2000Projection();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(gk.RowOf(p.Lat[i]));
    i = (i + 1) & 4095;
  }
}
BENCHMARK(BM_KrugerRowOf);

void BM_KrugerColumnOf(benchmark::State& state) {
  const TPoints& p = Points();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(TGaussKruger::ColumnOf(p.DeltaLon[i]));
    i = (i + 1) & 4095;
  }
}
BENCHMARK(BM_KrugerColumnOf);

// Both parts and the steps that join them: what one point of `project` costs.
void BM_KrugerForwardOnePoint(benchmark::State& state) {
  const TPoints& p = Points();
  const TGaussKruger& gk = Cgcs2000Projection();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(gk.Forward(p.Lat[i], p.DeltaLon[i], 500000));
    i = (i + 1) & 4095;
  }
}
BENCHMARK(BM_KrugerForwardOnePoint);

void BM_KrugerReverseOnePoint(benchmark::State& state) {
  const TPoints& p = Points();
  const TGaussKruger& gk = Cgcs2000Projection();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(gk.Reverse(p.X[i], p.Y[i]));
    i = (i + 1) & 4095;
  }
}
BENCHMARK(BM_KrugerReverseOnePoint);

}  // namespace
