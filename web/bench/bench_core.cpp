// The core's speed on one thread, the same source natively and in WebAssembly
// (web/bench/compare.mjs runs both): the grid walk of a sheet list and the
// Gauss-Krüger projection of single points.
#include <chrono>
#include <cstdio>
#include <cstring>

#include "core/angles.h"
#include "core/projection.h"
#include "core/sheets.h"

namespace {

using namespace varnolix;

struct TCounter : TSheetSink {
  std::size_t Count = 0;
  double Sum = 0;
  void BeginGrid(std::size_t, std::size_t) override {}
  void Sheet(const TStandardMapUnion& S) override {
    ++Count;
    Sum += S.UpperLeft.X;
  }
};

template <typename F>
double BestNanoseconds(std::size_t Items, F&& Run) {
  double best = 1e300;
  for (int round = 0; round < 5; ++round) {
    const auto t0 = std::chrono::steady_clock::now();
    Run();
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    if (ns < best) best = ns;
  }
  return best / static_cast<double>(Items);
}

}  // namespace

int main() {
  const TGeoRect rect{DegreesToDMS(110), DegreesToDMS(30), DegreesToDMS(114), DegreesToDMS(33)};
  struct TCase {
    const char* Name;
    TDatum Datum;
  };
  const TCase cases[] = {{"bj54", TDatum::Beijing1954}, {"cgcs2000", TDatum::Cgcs2000}};
  for (const TCase& c : cases) {
    const char* name = c.Name;
    const TDatum datum = c.Datum;
    TProjectionSettings settings;
    settings.Datum = datum;
    TCounter counter;
    StreamStandardSheets(rect, 7, true, settings, counter);
    const std::size_t sheets = counter.Count;
    const double ns = BestNanoseconds(sheets, [&] {
      counter = TCounter{};
      StreamStandardSheets(rect, 7, true, settings, counter);
    });
    std::printf("sheet walk 1:5000 %s\t%.1f ns/sheet\t(%zu sheets)\n", name, ns, counter.Count);
  }
  for (const TCase& c : cases) {
    const char* name = c.Name;
    const TDatum datum = c.Datum;
    constexpr std::size_t kPoints = 200000;
    double sum = 0;
    const double ns = BestNanoseconds(kPoints, [&] {
      for (std::size_t i = 0; i < kPoints; ++i) {
        const double lon = 110 + static_cast<double>(i % 997) * 0.003;
        const double lat = 20 + static_cast<double>(i % 1009) * 0.02;
        sum += GaussForward(datum, TGeoPoint{DegreesToDMS(lon), DegreesToDMS(lat)}, true, 0).X;
      }
    });
    std::printf("projection %s\t%.1f ns/point\t(%g)\n", name, ns, sum > 0 ? 1.0 : 0.0);
  }
}
