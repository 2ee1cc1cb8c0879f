// Conversion of a sheet number to every scale of the other standard, under a
// small sheet limit: a refusal has a message; every resulting sheet is of the
// target scale, its name reads back to it, and it overlaps the source sheet.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <string>

#include "core/lookup.h"
#include "fuzz_support.h"

using namespace varnolix;
using namespace varnolix::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  FuzzedDataProvider in(Data, Size);
  const int target = in.ConsumeIntegralInRange(0, kScaleCount - 1);
  const bool toNew = in.ConsumeBool();
  const std::string text = in.ConsumeRemainingBytesAsString();
  const auto direction = toNew ? TConversionDirection::OldToNew : TConversionDirection::NewToOld;
  TStandardMapUnions result;
  try {
    result = ConvertSheetNumber(text, direction, target, TProjectionSettings{}, 64);
  } catch (const TVarnolixError& e) {
    RequireMessage(e);
    return 0;
  }
  std::size_t count = 0;
  for (const auto& inner : result) count += inner.size();
  VARNOLIX_REQUIRE(count <= 64, text);
  if (count == 0) return 0;
  const bool sourceNew = !toNew;
  const TGeoRect source = sourceNew ? ParseNewNumber(text) : ParseOldNumber(text);
  if (!InNamedArea(source)) return 0;
  for (const auto& inner : result)
    for (const TStandardMapUnion& s : inner) {
      VARNOLIX_REQUIRE(ScaleBySize(ExtentOf(s)) == target, text + " -> " + s.Name);
      RequireNameReadsBack(s, toNew);
      const bool overlaps = DMSToSeconds(s.MinLon) < DMSToSeconds(source.MaxLon) &&
                            DMSToSeconds(source.MinLon) < DMSToSeconds(s.MaxLon) &&
                            DMSToSeconds(s.MinLat) < DMSToSeconds(source.MaxLat) &&
                            DMSToSeconds(source.MinLat) < DMSToSeconds(s.MaxLat);
      VARNOLIX_REQUIRE(overlaps, text + " -> " + s.Name);
    }
  return 0;
}
