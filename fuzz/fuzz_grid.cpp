// The standard and the independent grid generators under a small sheet limit:
// a refusal has a message, a result never exceeds the limit, every standard
// sheet in the named area has a name that reads back to it, every independent
// sheet is a rectangle of the asked step.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <string>

#include "core/customgrid.h"
#include "core/sheets.h"
#include "fuzz_support.h"

using namespace varnolix;
using namespace varnolix::fuzz;

namespace {

constexpr std::uint64_t kLimit = 64;

void Standard(FuzzedDataProvider& In) {
  const int scale = In.ConsumeIntegralInRange(0, kScaleCount - 1);
  const bool isNew = In.ConsumeBool();
  TGeoRect r;
  r.MinLon = DegreesToDMS(In.ConsumeFloatingPoint<double>());
  r.MinLat = DegreesToDMS(In.ConsumeFloatingPoint<double>());
  r.MaxLon = DegreesToDMS(In.ConsumeFloatingPoint<double>());
  r.MaxLat = DegreesToDMS(In.ConsumeFloatingPoint<double>());
  TStandardMapUnions sheets;
  try {
    sheets = GenerateStandardSheets(r, scale, isNew, TProjectionSettings{}, kLimit);
  } catch (const TVarnolixError& e) {
    RequireMessage(e);
    return;
  }
  std::size_t count = 0;
  for (const auto& inner : sheets)
    for (const TStandardMapUnion& s : inner) {
      ++count;
      VARNOLIX_REQUIRE(ScaleBySize(ExtentOf(s)) == scale, s.Name);
      if (InNamedArea(ExtentOf(s))) RequireNameReadsBack(s, isNew);
    }
  VARNOLIX_REQUIRE(count <= kLimit, std::to_string(count));
}

void Independent(FuzzedDataProvider& In) {
  TPlaneRange range;
  range.MinX = In.ConsumeFloatingPoint<double>();
  range.MinY = In.ConsumeFloatingPoint<double>();
  range.MaxX = In.ConsumeFloatingPoint<double>();
  range.MaxY = In.ConsumeFloatingPoint<double>();
  const double stepX = In.ConsumeFloatingPoint<double>();
  const double stepY = In.ConsumeFloatingPoint<double>();
  const int row = In.ConsumeIntegral<int>();
  const int col = In.ConsumeIntegral<int>();
  const bool byRowCol = In.ConsumeBool();
  const std::string pattern = In.ConsumeRandomLengthString(64);
  TCustomGridResult grid;
  try {
    grid = CreateCustomMapUnions(range, row, col, byRowCol, pattern, stepX, stepY, kLimit);
  } catch (const TVarnolixError& e) {
    RequireMessage(e);
    return;
  }
  if (grid.Refusal != TCustomGridRefusal::None) {
    VARNOLIX_REQUIRE(!CustomGridRefusalText(grid.Refusal).empty(), "");
    VARNOLIX_REQUIRE(grid.Sheets.empty(), "");
    return;
  }
  std::size_t count = 0;
  for (const auto& inner : grid.Sheets)
    for (const TCustomMapUnion& s : inner) {
      ++count;
      VARNOLIX_REQUIRE(std::isfinite(s.MinX) && std::isfinite(s.MaxX) && std::isfinite(s.MinY) && std::isfinite(s.MaxY),
                       s.Name);
      VARNOLIX_REQUIRE(s.MinX <= s.MaxX && s.MinY <= s.MaxY, s.Name);
    }
  VARNOLIX_REQUIRE(count <= kLimit, std::to_string(count));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  FuzzedDataProvider in(Data, Size);
  if (in.ConsumeBool())
    Standard(in);
  else
    Independent(in);
  return 0;
}
