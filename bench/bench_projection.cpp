// Speed of the Gauss-Krüger projection, ours beside PROJ's transverse Mercator.
#include <benchmark/benchmark.h>
#include <proj.h>

#include "core/projection.h"

using namespace varnolix;

static void BM_GaussForward54(benchmark::State& state) {
  TGeoPoint p{{116, 28, 25}, {39, 54, 30}};
  for (auto _ : state) {
    benchmark::DoNotOptimize(GaussForward54(p, true, 117));
    p.Lat.Sec += 1e-9;
  }
}
BENCHMARK(BM_GaussForward54);

static void BM_GaussForwardCgcs2000(benchmark::State& state) {
  TGeoPoint p{{116, 28, 25}, {39, 54, 30}};
  for (auto _ : state) {
    benchmark::DoNotOptimize(GaussForward(TDatum::Cgcs2000, p, true, 117));
    p.Lat.Sec += 1e-9;
  }
}
BENCHMARK(BM_GaussForwardCgcs2000);

// The inverse of the old datums' series, over plane points of the compare
// job (within 150 km of the meridian, 25° to 45° N).
static void BM_GaussInverse54(benchmark::State& state) {
  double northing = 2'800'000, easting = 39'350'000;
  for (auto _ : state) {
    benchmark::DoNotOptimize(GaussInverseDegrees(TDatum::Beijing1954, northing, easting, true, 117));
    northing = northing < 5'000'000 ? northing + 1'234.567 : 2'800'000;
    easting = easting < 39'650'000 ? easting + 321.987 : 39'350'000;
  }
}
BENCHMARK(BM_GaussInverse54);

static void BM_ProjTmerc(benchmark::State& state) {
  PJ_CONTEXT* ctx = proj_context_create();
  PJ* pj = proj_create(ctx, "+proj=tmerc +ellps=krass +lon_0=117 +x_0=39500000 +k=1");
  PJ_COORD c = proj_coord(proj_torad(116.473611), proj_torad(39.908333), 0, 0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(proj_trans(pj, PJ_FWD, c));
  }
  proj_destroy(pj);
  proj_context_destroy(ctx);
}
BENCHMARK(BM_ProjTmerc);
