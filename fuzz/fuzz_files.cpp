// The sheet-number, point and parameter files through the one text reader: a
// refused text has a message, and read -> write -> read gives the same values.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "io/inputs/param_file.h"
#include "io/inputs/point_file.h"
#include "io/text/text_file.h"

using namespace varnolix;
using namespace varnolix::fuzz;

namespace {

const std::string kName = "fuzz.txt";

// The lines as a file written and read again holds them, or false when the
// writer refused them (with a message).
bool WrittenAndRead(const std::vector<std::string>& Lines, std::vector<std::string>& Back) {
  std::string bytes;
  try {
    bytes = EncodeTextLines(Lines, kName);
  } catch (const TIoError& e) {
    RequireMessage(e);
    return false;
  }
  Back = DecodeTextLines(bytes, kName);
  return true;
}

void SheetNumbers(const std::vector<std::string>& Lines) {
  std::vector<std::string> back;
  if (WrittenAndRead(Lines, back)) VARNOLIX_REQUIRE(back == Lines, "");
}

void Points(const std::vector<std::string>& Lines) {
  const TPointFileRead read = ParsePointLines(Lines);
  if (read.FormatError) {
    VARNOLIX_REQUIRE(read.ErrorLine >= 1 && read.ErrorLine <= Lines.size(), std::to_string(read.ErrorLine));
    return;
  }
  for (const TGeoPoint& p : read.Points)
    if (PackedAngleRefusal(p.Lon) || PackedAngleRefusal(p.Lat)) return;  // refused on saving, with a message
  std::vector<std::string> back;
  if (!WrittenAndRead(PointFileLines(read.Points), back)) return;
  const TPointFileRead again = ParsePointLines(back);
  VARNOLIX_REQUIRE(!again.FormatError, back.size() > 1 ? back[1] : "");
  VARNOLIX_REQUIRE(again.Points.size() == read.Points.size(), "");
  for (std::size_t i = 0; i < read.Points.size(); ++i)
    VARNOLIX_REQUIRE(again.Points[i] == read.Points[i], back[i + 1]);
}

void Parameters(const std::vector<std::string>& Lines) {
  std::vector<std::string> first;
  try {
    first = ParameterLines(ParseParameterLines(Lines, kName));
  } catch (const TVarnolixError& e) {
    RequireMessage(e);
    return;
  }
  std::vector<std::string> back;
  if (!WrittenAndRead(first, back)) return;
  const std::vector<std::string> second = ParameterLines(ParseParameterLines(back, kName));
  VARNOLIX_REQUIRE(second == first, "");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  const int kind = Data[0] % 3;
  const std::string bytes(reinterpret_cast<const char*>(Data) + 1, Size - 1);
  std::vector<std::string> lines;
  try {
    lines = DecodeTextLines(bytes, kName);
  } catch (const TIoError& e) {
    RequireMessage(e);
    return 0;
  }
  if (kind == 0) SheetNumbers(lines);
  if (kind == 1) Points(lines);
  if (kind == 2) Parameters(lines);
  return 0;
}
