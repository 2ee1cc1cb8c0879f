// Sheet-number parsing and standard detection: a recognised number has the
// extent of a sheet of one scale, and within the named area the sheet at its
// centre has that extent and a name that reads back to it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/lookup.h"
#include "fuzz_support.h"

using namespace varnolix;
using namespace varnolix::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string text(reinterpret_cast<const char*>(Data), Size);
  TNumberStandard k = TNumberStandard::None;
  try {
    k = NumberStandardOf(text);
  } catch (const TConvertError& e) {
    RequireMessage(e);
    return 0;
  }
  if (k == TNumberStandard::None) return 0;
  const bool isNew = k == TNumberStandard::New;
  const TGeoRect r = isNew ? ParseNewNumber(text) : ParseOldNumber(text);
  const int scale = ScaleBySize(r);
  VARNOLIX_REQUIRE(scale >= 0, text + " " + ExtentText(r));
  if (!InNamedArea(r)) return 0;
  const TGeoPoint centre{DegreesToDMS((DMSToDegrees(r.MinLon) + DMSToDegrees(r.MaxLon)) / 2),
                         DegreesToDMS((DMSToDegrees(r.MinLat) + DMSToDegrees(r.MaxLat)) / 2)};
  const TStandardMapUnions sheets = SheetsOfPoint(centre, scale, isNew, 0, true, TDatum::Beijing1954);
  VARNOLIX_REQUIRE(sheets.size() == 1 && sheets[0].size() == 1, text);
  const TStandardMapUnion& s = sheets[0][0];
  VARNOLIX_REQUIRE(SameExtent(ExtentOf(s), r), text + " -> " + s.Name);
  RequireNameReadsBack(s, isNew);
  return 0;
}
