// The reader of transformation parameters: a refused text has a message; the
// parameters of an accepted one are written and read back bit for bit, and
// carry a point to finite coordinates.
#include <cmath>
#include <string>
#include <vector>

#include "core/datum_transform.h"
#include "fuzz_support.h"
#include "io/text/text_file.h"
#include "io/inputs/transform_param_file.h"

using namespace varnolix;
using namespace varnolix::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string bytes(reinterpret_cast<const char*>(Data), Size);
  std::vector<std::string> lines;
  try {
    lines = DecodeTextLines(bytes, "params.txt");
  } catch (const TIoError& e) {
    RequireMessage(e);
    return 0;
  }
  TTransformParameters p;
  try {
    p = ParseTransformParameterLines(lines, "params.txt");
  } catch (const TFileFormatError& e) {
    RequireMessage(e);
    VARNOLIX_REQUIRE(e.Line() <= lines.size(), std::to_string(e.Line()));
    return 0;
  }
  TTransformParameters again;
  try {
    again = ParseTransformParameterLines(TransformParameterLines(p), "params.txt");
  } catch (const TFileFormatError& e) {
    Broken("written parameters read back", e.what());
  }
  VARNOLIX_REQUIRE(again == p, "");
  if (p.Model == TTransformModel::Seven) {
    const TGeodeticPosition t = TransformBetweenDatums({117, 40, 0}, p.From, p.To, p.Seven);
    VARNOLIX_REQUIRE(std::isfinite(t.LonDeg) && std::isfinite(t.LatDeg) && std::isfinite(t.Height), "");
  } else {
    const TPlanePoint t = ApplyFourParameters(p.Four, {39'500'000, 4'400'000});
    VARNOLIX_REQUIRE(std::isfinite(t.X) && std::isfinite(t.Y), "");
  }
  return 0;
}
