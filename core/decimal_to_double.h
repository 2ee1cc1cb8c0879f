// A decimal W × 10^Q read as the nearest double (ties to even), the double
// std::from_chars gives for its text, by Eisel and Lemire's method (Lemire,
// "Number parsing at a gigabyte per second", 2021): W, shifted to the top of
// 64 bits, times the 128 leading bits of 5^Q, of which the top 54 bits are
// the result's mantissa and a rounding bit, with a tie told apart where one can
// occur. Integer arithmetic alone: the same double on every target.
#pragma once

#include <cstdint>

namespace varnolix {

// The decimal exponents read here: texts with up to 27 digits after the point
// and no exponent.
inline constexpr int kMinExactDecimalExponent = -27;

// W × 10^Q (W below 2^64, Q from kMinExactDecimalExponent to 0) into V,
// correctly rounded. False, V untouched, for a Q outside that range; the
// callers' full parsers read those.
bool ExactDecimalToDouble(std::uint64_t W, int Q, double& V);

}  // namespace varnolix
