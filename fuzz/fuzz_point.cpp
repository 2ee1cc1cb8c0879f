// The sheet of a point: one sheet of the asked scale that holds the point,
// whose name reads back to its extent (east of 0°, see InNamedArea).
#include <fuzzer/FuzzedDataProvider.h>

#include "core/lookup.h"
#include "fuzz_support.h"

using namespace varnolix;
using namespace varnolix::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  FuzzedDataProvider in(Data, Size);
  const double lon = in.ConsumeFloatingPointInRange(0.0, 179.999);
  const double lat = in.ConsumeFloatingPointInRange(0.0, 87.999);
  const int scale = in.ConsumeIntegralInRange(0, kScaleCount - 1);
  const bool isNew = in.ConsumeBool();
  const TGeoPoint point{DegreesToDMS(lon), DegreesToDMS(lat)};
  TStandardMapUnions sheets;
  try {
    sheets = SheetsOfPoint(point, scale, isNew, 0, true, TDatum::Beijing1954);
  } catch (const TVarnolixError& e) {
    RequireMessage(e);
    VARNOLIX_REQUIRE(!isNew && scale >= kSharedScaleCount, e.what());
    return 0;
  }
  VARNOLIX_REQUIRE(sheets.size() == 1 && sheets[0].size() == 1, std::to_string(lon) + "," + std::to_string(lat));
  const TStandardMapUnion& s = sheets[0][0];
  VARNOLIX_REQUIRE(ScaleBySize(ExtentOf(s)) == scale, s.Name);
  const double x = DMSToSeconds(point.Lon), y = DMSToSeconds(point.Lat);
  VARNOLIX_REQUIRE(DMSToSeconds(s.MinLon) <= x + 1e-6 && x - 1e-6 <= DMSToSeconds(s.MaxLon) &&
                       DMSToSeconds(s.MinLat) <= y + 1e-6 && y - 1e-6 <= DMSToSeconds(s.MaxLat),
                   s.Name + " does not hold " + std::to_string(lon) + "," + std::to_string(lat));
  RequireNameReadsBack(s, isNew);
  return 0;
}
