// The common-point reader: a refused text has a message naming a line of it;
// an accepted one is written and read back to the very same points.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "io/inputs/common_point_file.h"
#include "io/text/text_file.h"

using namespace varnolix;
using namespace varnolix::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  const TCoordinateKind kind = Data[0] % 2 == 0 ? TCoordinateKind::Geodetic : TCoordinateKind::Plane;
  const std::string bytes(reinterpret_cast<const char*>(Data) + 1, Size - 1);
  std::vector<std::string> lines;
  try {
    lines = DecodeTextLines(bytes, "points.txt");
  } catch (const TIoError& e) {
    RequireMessage(e);
    return 0;
  }
  TCommonPointSet set;
  try {
    set = ParseCommonPointLines(lines, kind, "points.txt");
  } catch (const TFileFormatError& e) {
    RequireMessage(e);
    VARNOLIX_REQUIRE(e.Line() <= lines.size(), std::to_string(e.Line()));
    return 0;
  }
  for (const TCommonPoint& p : set.Points) VARNOLIX_REQUIRE(p.Line >= 1 && p.Line <= lines.size(), p.Name);
  const std::vector<std::string> written = CommonPointLines(set, kind);
  TCommonPointSet again;
  try {
    again = ParseCommonPointLines(written, kind, "points.txt");
  } catch (const TFileFormatError& e) {
    Broken("written points read back", e.what());
  }
  VARNOLIX_REQUIRE(again.HasHeights == set.HasHeights, "");
  VARNOLIX_REQUIRE(again.Points.size() == set.Points.size(), "");
  for (std::size_t i = 0; i < set.Points.size(); ++i) {
    VARNOLIX_REQUIRE(again.Points[i].Name == set.Points[i].Name, set.Points[i].Name);
    VARNOLIX_REQUIRE(again.Points[i].Source == set.Points[i].Source, set.Points[i].Name);
    VARNOLIX_REQUIRE(again.Points[i].Target == set.Points[i].Target, set.Points[i].Name);
  }
  return 0;
}
