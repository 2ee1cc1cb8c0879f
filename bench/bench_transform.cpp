// Speed of the datum transformations: the seven-parameter transformation of a
// geodetic point beside PROJ's cart/helmert/cart pipeline, plane coordinates
// read back, and the least-squares solution.
#include <benchmark/benchmark.h>
#include <proj.h>

#include <vector>

#include "core/datum_transform.h"
#include "core/transform_solve.h"

using namespace varnolix;

namespace {

const TSevenParameters kParams{15.8, -154.4, -82.3, 0.31, -0.22, 1.13, -2.5};

}  // namespace

static void BM_SevenParametersGeodetic(benchmark::State& state) {
  TGeodeticPosition p{116.4375, 39.875, 50};
  for (auto _ : state) {
    benchmark::DoNotOptimize(TransformBetweenDatums(p, TDatum::Beijing1954, TDatum::Cgcs2000, kParams));
    p.LatDeg += 1e-12;
  }
}
BENCHMARK(BM_SevenParametersGeodetic);

static void BM_ProjHelmertPipeline(benchmark::State& state) {
  PJ_CONTEXT* ctx = proj_context_create();
  PJ* pj = proj_create(ctx,
                       "+proj=pipeline +step +proj=cart +ellps=krass"
                       " +step +proj=helmert +x=15.8 +y=-154.4 +z=-82.3 +rx=0.31 +ry=-0.22 +rz=1.13 +s=-2.5"
                       " +convention=position_vector +step +inv +proj=cart +a=6378137 +rf=298.257222101");
  PJ_COORD c = proj_coord(proj_torad(116.4375), proj_torad(39.875), 50, 0);
  for (auto _ : state) benchmark::DoNotOptimize(proj_trans(pj, PJ_FWD, c));
  proj_destroy(pj);
  proj_context_destroy(ctx);
}
BENCHMARK(BM_ProjHelmertPipeline);

// Beijing 1954 plane coordinates to geodetic: the inverse series and the
// Newton steps on the forward projection.
static void BM_PlaneToGeodeticBeijing54(benchmark::State& state) {
  TPlanePoint p{39451877.539, 4415879.396};
  for (auto _ : state) {
    benchmark::DoNotOptimize(PlaneToGeodetic(TDatum::Beijing1954, p, true, 117));
    p.Y += 1e-6;
  }
}
BENCHMARK(BM_PlaneToGeodeticBeijing54);

static void BM_SolveSeven(benchmark::State& state) {
  std::vector<TCommonGeocentric> points;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    const TGeocentricPoint s =
        GeodeticToGeocentric(kKrassovskyAxes, {115.5 + 0.017 * (i % 97), 39.2 + 0.013 * (i % 89), 10.0 * (i % 7)});
    points.push_back({"P" + std::to_string(i), s, ApplySevenParameters(kParams, s)});
  }
  for (auto _ : state) benchmark::DoNotOptimize(SolveSevenParameters(points, TRotationConvention::PositionVector));
}
BENCHMARK(BM_SolveSeven)->Arg(10)->Arg(1000);
