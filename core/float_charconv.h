#pragma once
// Text to double and double to text, as std::from_chars and std::to_chars do.
//
// Every number the system writes or reads goes through these functions. Where
// the standard library has the floating-point overloads (g++ 12's libstdc++)
// they are those overloads. Where it has not (the libc++ of the WebAssembly
// toolchain deletes them), a portable form built on snprintf and strtod of the
// "C" locale gives the same characters for every double and reads the same
// double from every text: the shortest forms take their digits from
// core/shortest_digits.h, and the fixed, scientific and general forms with a
// precision are printf's, which the standard defines them to be. The portable form is also
// built natively, where the tests hold it to the library's results.

#include <charconv>
#include <system_error>

namespace varnolix {

namespace portable {

// The shortest text that reads back as Value; among texts of that length the
// one closest to it. Format as std::to_chars: without one, fixed or
// scientific, whichever is shorter (fixed on a tie).
std::to_chars_result to_chars(char* First, char* Last, double Value);
std::to_chars_result to_chars(char* First, char* Last, double Value, std::chars_format Format);
// Value rounded to Precision digits (after the point for fixed, after the
// first digit for scientific, significant digits for general), as printf's
// %.*f, %.*e and %.*g.
std::to_chars_result to_chars(char* First, char* Last, double Value, std::chars_format Format, int Precision);
// The longest prefix of [First, Last) that is a number in Format, read
// correctly rounded: an optional '-', digits with an optional point, an
// exponent as Format allows, or inf, infinity, nan, nan(chars). No leading
// '+' or blanks. A value beyond the double's range leaves Value unchanged
// and returns result_out_of_range.
std::from_chars_result from_chars(const char* First, const char* Last, double& Value,
                                  std::chars_format Format = std::chars_format::general);

}  // namespace portable

// The library that turns numbers into text here: the portable one where the
// C++ library has no floating-point overloads.
#if defined(__EMSCRIPTEN__) || defined(VARNOLIX_PORTABLE_CHARCONV)
namespace charconv_library = portable;
#else
namespace charconv_library = std;
#endif

inline std::to_chars_result ToChars(char* First, char* Last, double Value) {
  return charconv_library::to_chars(First, Last, Value);
}
inline std::to_chars_result ToChars(char* First, char* Last, double Value, std::chars_format Format) {
  return charconv_library::to_chars(First, Last, Value, Format);
}
inline std::to_chars_result ToChars(char* First, char* Last, double Value, std::chars_format Format, int Precision) {
  return charconv_library::to_chars(First, Last, Value, Format, Precision);
}
inline std::from_chars_result FromChars(const char* First, const char* Last, double& Value,
                                        std::chars_format Format = std::chars_format::general) {
  return charconv_library::from_chars(First, Last, Value, Format);
}

}  // namespace varnolix
