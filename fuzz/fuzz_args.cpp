// The command-line option and value parsers: a refusal has a message; an
// accepted number, angle or point reads back from its own shortest text.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <string>
#include <vector>

#include "cli/args.h"
#include "cli/command_table.h"
#include "core/numtext.h"
#include "fuzz_support.h"

using namespace varnolix;
using namespace varnolix::cli;
using namespace varnolix::fuzz;

namespace {

bool Near(double A, double B) { return std::fabs(A - B) <= 1e-9 * std::fmax(1.0, std::fabs(A)); }

template <typename TParse>
bool Refused(TParse Parse) {
  try {
    Parse();
    return false;
  } catch (const std::exception& e) {
    RequireMessage(e);
    return true;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  FuzzedDataProvider in(Data, Size);
  const int which = in.ConsumeIntegralInRange(0, 5);
  const std::string text = in.ConsumeRemainingBytesAsString();
  switch (which) {
    case 0: {
      double v = 0;
      if (Refused([&] { v = ParseNumber(text, "--x"); })) break;
      VARNOLIX_REQUIRE(std::isfinite(v), text);
      VARNOLIX_REQUIRE(ParseNumber(FormatShortest(v), "--x") == v, text);
      break;
    }
    case 1: {
      TDMS a;
      if (Refused([&] { a = ParseAngle(text, "--x"); })) break;
      const double d = DMSToDegrees(a);
      VARNOLIX_REQUIRE(std::isfinite(d), text);
      TDMS back;
      VARNOLIX_REQUIRE(!Refused([&] { back = ParseAngle(FormatShortest(d), "--x"); }), text + " " + FormatShortest(d));
      VARNOLIX_REQUIRE(Near(DMSToDegrees(back), d), text);
      break;
    }
    case 2: {
      TGeoPoint p;
      if (Refused([&] { p = ParseGeoPoint(text, "--x"); })) break;
      const std::string again = FormatShortest(DMSToDegrees(p.Lon)) + "," + FormatShortest(DMSToDegrees(p.Lat));
      TGeoPoint back;
      VARNOLIX_REQUIRE(!Refused([&] { back = ParseGeoPoint(again, "--x"); }), text + " " + again);
      VARNOLIX_REQUIRE(Near(DMSToDegrees(back.Lon), DMSToDegrees(p.Lon)) && Near(DMSToDegrees(back.Lat), DMSToDegrees(p.Lat)),
                       text);
      break;
    }
    case 3: {
      int s = -1;
      if (Refused([&] { s = ParseScale(text); })) break;
      VARNOLIX_REQUIRE(s >= 0 && s < kScaleCount, text);
      break;
    }
    case 4: {
      long long w = 0;
      if (Refused([&] { w = ParseWhole(text, "--x"); })) break;
      VARNOLIX_REQUIRE(ParseWhole(std::to_string(w), "--x") == w, text);
      break;
    }
    default: {
      // A whole command line, split at NUL bytes, against the options of sheets.
      std::vector<std::string> argv;
      std::string piece;
      for (const char c : text) {
        if (c == '\0') {
          argv.push_back(piece);
          piece.clear();
        } else {
          piece += c;
        }
      }
      argv.push_back(piece);
      Refused([&] {
        const TArgs args(argv, FindCommand("sheets")->Options());
        ReadSheetOptions(args, TFormatUse::StandardSheets);
      });
      break;
    }
  }
  return 0;
}
