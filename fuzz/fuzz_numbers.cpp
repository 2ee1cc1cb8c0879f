// The number formats of the files: every format of an accepted number reads
// back to it within the digits the format keeps.
#include <cmath>
#include <cstring>
#include <string>

#include "core/float_charconv.h"
#include "core/numtext.h"
#include "fuzz_support.h"
#include "io/text/number_format.h"

using namespace varnolix;
using namespace varnolix::fuzz;

namespace {

double Back(const std::string& Text, const char* Format) {
  const std::optional<double> v = ParseDecimal(Text);
  if (!v) Broken("a formatted number reads back", std::string(Format) + " " + Text);
  return *v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string text(reinterpret_cast<const char*>(Data), Size);
  // The plain reader gives the library's double bit for bit, and a text it
  // would copy back is the one the writer formats.
  TPlainDecimal d;
  const char* const end = text.data() + text.size();
  if (ReadPlainDecimalPrefix(text.data(), end, d) == end) {
    double library = 0;
    FromChars(text.data(), end, library);
    VARNOLIX_REQUIRE(std::memcmp(&d.Value, &library, sizeof library) == 0, text);
    if (IsPlainShortest(d)) VARNOLIX_REQUIRE(FormatPlainShortest(d.Value) == text, text);
  }
  const std::optional<double> parsed = ParseDecimal(text);
  if (!parsed) return 0;
  const double v = *parsed;
  VARNOLIX_REQUIRE(std::isfinite(v), text);
  const double scale = std::fabs(v);
  // Fifteen significant digits: within half a unit of the fifteenth digit,
  // and the few units in the last place of reading that decimal back.
  const double fifteen = scale * (5e-15 + 0x1p-50) + 1e-300;
  VARNOLIX_REQUIRE(std::fabs(Back(FormatGeneral(v), "general") - v) <= fifteen, text + " " + FormatGeneral(v));
  const std::string plain = FormatDecimalText(v);
  VARNOLIX_REQUIRE(plain.find_first_of("eE") == std::string::npos, plain);
  VARNOLIX_REQUIRE(std::fabs(Back(plain, "decimal") - v) <= fifteen, text + " " + plain);
  const std::string two = FormatTwoDecimals(v);
  VARNOLIX_REQUIRE(std::fabs(Back(two, "two decimals") - v) <= 0.005 + scale * 0x1p-52, text + " " + two);
  VARNOLIX_REQUIRE(Back(FormatInteger(v), "integer") == std::trunc(v) + 0.0, text + " " + FormatInteger(v));
  VARNOLIX_REQUIRE(Back(FormatShortest(v), "shortest") == v, text + " " + FormatShortest(v));
  return 0;
}
