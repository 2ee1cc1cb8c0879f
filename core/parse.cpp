#include "core/parse.h"
#include "core/float_charconv.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/angles.h"
#include "core/errors.h"
#include "core/scales.h"

namespace varnolix {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The character code of a letter of a sheet number, as a byte: the parsers
// place a sheet by any code, not only "A" to "Z".
int CodeOf(char c) { return static_cast<unsigned char>(c); }

// Bytes taken by the first character of a UTF-8 text (1 for plain ASCII and for
// a byte that starts no sequence), never more than the text holds.
std::size_t FirstCharLength(std::string_view Text) {
  if (Text.empty()) return 0;
  const unsigned char lead = static_cast<unsigned char>(Text[0]);
  std::size_t n = 1;
  if ((lead & 0xE0U) == 0xC0U)
    n = 2;
  else if ((lead & 0xF0U) == 0xE0U)
    n = 3;
  else if ((lead & 0xF8U) == 0xF0U)
    n = 4;
  return n < Text.size() ? n : Text.size();
}

// A sheet being placed, in seconds of arc: its west and north edges and its cell.
struct TSheetSeconds {
  double West = 0;
  double North = 0;
  double W = 0;
  double H = 0;
};

// The 1:1,000,000 sheet of a row letter and a column number text.
TSheetSeconds Start1M(char Letter, std::string_view ColumnText) {
  const TScale& cell = kScales[0];
  TSheetSeconds s;
  s.West = (static_cast<double>(ParseInteger(ColumnText)) - 31) * cell.CellLonSec;
  s.North = static_cast<double>(CodeOf(Letter) - 64) * cell.CellLatSec;
  return s;
}

// Moves the sheet to the place of sub-sheet N (counted from 1, west to east
// along the northern row first) of a parent of Columns sub-sheets a row, each
// W x H seconds. Numbers outside the parent are used as they stand; the
// arithmetic is 64-bit, so no 32-bit number can overflow it.
void StepNumber(TSheetSeconds& S, std::int64_t N, std::int64_t Columns, double W, double H) {
  const std::int64_t k = N - 1;
  S.West += static_cast<double>(k % Columns) * W;   // % and / truncate toward zero
  S.North -= static_cast<double>(k / Columns) * H;
}

// The letter step: "A" north-west, "B" north-east, "C" south-west, "D"
// south-east of the parent, cell W x H. Any other code lands outside it.
void StepLetter(TSheetSeconds& S, char Letter, double W, double H) {
  const int v = CodeOf(Letter) - 65;
  const int row = v / 2;
  const int col = v - 2 * row;
  S.West += col * W;
  S.North -= row * H;
}

void StepScale(TSheetSeconds& S, int ScaleIndex) {
  S.W = kScales[static_cast<std::size_t>(ScaleIndex)].CellLonSec;
  S.H = kScales[static_cast<std::size_t>(ScaleIndex)].CellLatSec;
}

// The integer between the first character of Piece and its first Close: the
// 24 of "(24)" or the 2 of "[2]". A piece without Close after its first
// character is not an integer and is named as it stands.
int BracketedInteger(std::string_view Piece, char Close) {
  const std::size_t open = FirstCharLength(Piece);
  const std::size_t close = Piece.find(Close);
  if (close == std::string_view::npos || close < open) throw TConvertError(std::string(Piece));
  return ParseInteger(Piece.substr(open, close - open));
}

bool IsQuarterLetter(std::string_view Piece) {
  return Piece == "A" || Piece == "B" || Piece == "C" || Piece == "D";
}

TGeoRect RectOf(const TSheetSeconds& S) {
  return {SecondsToDMS(S.West), SecondsToDMS(S.North - S.H), SecondsToDMS(S.West + S.W), SecondsToDMS(S.North)};
}

// The old-standard kind of Pieces, equal to the scale index of the number, or -1
// when the pieces do not have the shape of an old number.
int OldKindOf(const std::vector<std::string>& Pieces) {
  switch (Pieces.size()) {
    case 2:
      return 0;
    case 3:
      if (IsQuarterLetter(Pieces[2])) return 1;
      if (Pieces[2].find('[') != std::string::npos) return 2;
      if (IsNumber(Pieces[2])) return 3;
      return -1;
    case 4:
      if (IsQuarterLetter(Pieces[3])) return 4;
      if (Pieces[3].find('(') != std::string::npos) return 6;
      return -1;
    case 5:
      if (IsQuarterLetter(Pieces[4])) return 7;
      if (IsNumber(Pieces[4])) return 5;
      return -1;
    default:
      return -1;
  }
}

std::optional<TGeoRect> TryParseOld(std::string_view Text) {
  // An old number has at most five pieces.
  const std::optional<std::vector<std::string>> pieces = SplitStringAtMost(Text, '-', 5);
  if (!pieces) return std::nullopt;
  const std::vector<std::string>& p = *pieces;
  const int kind = OldKindOf(p);
  if (kind < 0) return std::nullopt;
  // The row letter, and the 1:50,000 letter of a 1:25,000 number (which is
  // taken untested), must be there to be read.
  if (p[0].empty()) return std::nullopt;
  if (kind == 5 && p[3].empty()) return std::nullopt;

  TSheetSeconds s = Start1M(p[0][0], p[1]);
  switch (kind) {
    case 0:
      break;
    case 1:
      StepLetter(s, p[2][0], kScales[1].CellLonSec, kScales[1].CellLatSec);
      break;
    case 2:
      StepNumber(s, BracketedInteger(p[2], ']'), 4, kScales[2].CellLonSec, kScales[2].CellLatSec);
      break;
    default: {
      // Kinds 3 to 7 all hang under a 1:100,000 sheet.
      StepNumber(s, ParseInteger(p[2]), 12, kScales[3].CellLonSec, kScales[3].CellLatSec);
      if (kind == 4 || kind == 5) StepLetter(s, p[3][0], kScales[4].CellLonSec, kScales[4].CellLatSec);
      if (kind == 5) StepNumber(s, ParseInteger(p[4]), 2, kScales[5].CellLonSec, kScales[5].CellLatSec);
      if (kind == 6 || kind == 7)
        StepNumber(s, BracketedInteger(p[3], ')'), 8, kScales[6].CellLonSec, kScales[6].CellLatSec);
      if (kind == 7) StepLetter(s, p[4][0], kScales[7].CellLonSec, kScales[7].CellLatSec);
      break;
    }
  }
  StepScale(s, kind);
  return RectOf(s);
}

// The scale index of the letter of a new number of Length characters: B to I
// in ten characters (three-digit rows and columns), J and K in twelve (four).
int NewScaleOf(char Letter, std::size_t Length) {
  for (int i = 1; i < kScaleCount; ++i) {
    const TScale& scale = kScales[static_cast<std::size_t>(i)];
    if (scale.Letter == Letter && 4 + 2 * static_cast<std::size_t>(scale.Digits) == Length) return i;
  }
  return -1;
}

std::optional<TGeoRect> TryParseNew(std::string_view Text) {
  if (Text.size() != 3 && Text.size() != 10 && Text.size() != 12) return std::nullopt;
  // Lengths count bytes; a text with a character outside ASCII is not a new
  // number of any length (and is never cut inside a character).
  for (const char c : Text)
    if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;

  // The column of the 1:1,000,000 sheet is read before the scale letter is
  // looked at, so a bad column is an error even where the letter is unknown.
  TSheetSeconds s = Start1M(Text[0], Text.substr(1, 2));
  const int scale = Text.size() == 3 ? 0 : NewScaleOf(Text[3], Text.size());
  if (scale < 0) return std::nullopt;
  StepScale(s, scale);
  if (scale == 0) return RectOf(s);
  const std::size_t digits = static_cast<std::size_t>(kScales[static_cast<std::size_t>(scale)].Digits);
  const std::int64_t row = ParseInteger(Text.substr(4, digits));
  const std::int64_t col = ParseInteger(Text.substr(4 + digits, digits));
  s.West += static_cast<double>(col - 1) * s.W;
  s.North -= static_cast<double>(row - 1) * s.H;
  return RectOf(s);
}

}  // namespace

bool IsNumber(std::string_view Text) {
  // std::from_chars reads the C locale's form whatever the global locale is. It
  // takes no "+" and would take "inf" and "nan", which are not decimal numbers.
  std::string_view body = Text;
  std::string_view digits = Text;  // what follows the one optional sign
  if (!Text.empty() && Text.front() == '+') {
    body.remove_prefix(1);
    digits = body;
  } else if (!Text.empty() && Text.front() == '-') {
    digits.remove_prefix(1);
  }
  if (digits.empty() || !(IsDigit(digits.front()) || digits.front() == '.')) return false;
  double value = 0;
  const auto [end, ec] = FromChars(body.data(), body.data() + body.size(), value, std::chars_format::general);
  // A number beyond the range of a double still has the shape of a number.
  if (ec != std::errc() && ec != std::errc::result_out_of_range) return false;
  return end == body.data() + body.size();
}

int ParseInteger(std::string_view Text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < Text.size() && (Text[i] == '+' || Text[i] == '-')) {
    negative = Text[i] == '-';
    ++i;
  }
  if (i == Text.size()) throw TConvertError(std::string(Text));
  // The magnitude is held in 64 bits and may reach 2^31 (INT32_MIN); a digit
  // that takes it beyond stops the reading at once, so nothing can overflow.
  constexpr std::int64_t kLimit = std::int64_t{1} << 31;
  std::int64_t magnitude = 0;
  for (; i < Text.size(); ++i) {
    if (!IsDigit(Text[i])) throw TConvertError(std::string(Text));
    magnitude = magnitude * 10 + (Text[i] - '0');
    if (magnitude > kLimit) throw TConvertError(std::string(Text));
  }
  if (!negative && magnitude == kLimit) throw TConvertError(std::string(Text));
  return static_cast<int>(negative ? -magnitude : magnitude);
}

TGeoRect ParseOldNumber(std::string_view Text) { return TryParseOld(Text).value_or(TGeoRect{}); }

TGeoRect ParseNewNumber(std::string_view Text) { return TryParseNew(Text).value_or(TGeoRect{}); }

TNumberStandard NumberStandardOf(std::string_view Text) {
  // A recognised number always has a positive extent, so being recognised is
  // the whole test; the old parser is asked first.
  if (TryParseOld(Text)) return TNumberStandard::Old;
  if (TryParseNew(Text)) return TNumberStandard::New;
  return TNumberStandard::None;
}

}  // namespace varnolix
