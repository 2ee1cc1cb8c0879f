#include "core/decimal_to_double.h"

#include <cstring>

namespace varnolix {

namespace {

__extension__ typedef unsigned __int128 TUint128;  // g++ and clang, also for wasm32

// 5^-K as 2^B / 5^K rounded up to an integer, B = Z + 127 with 2^(Z-1) < 5^K
// < 2^Z, so that the value has exactly 128 bits: Hi is its top word.
struct TInversePow5 {
  std::uint64_t Hi, Lo;
  int Z;
  std::uint64_t Pow5;  // 5^K itself
};

constexpr TInversePow5 InversePow5(int K) {
  std::uint64_t p = 1;
  for (int i = 0; i < K; ++i) p *= 5;
  int z = 0;
  while (z < 64 && (std::uint64_t{1} << z) < p) ++z;
  // floor(2^(z + 127) / p) by long division, one bit at a time; the quotient
  // is below 2^128.
  TUint128 q = 0, r = 0;
  for (int bit = z + 127; bit >= 0; --bit) {
    r = (r << 1) | (bit == z + 127 ? 1 : 0);
    q <<= 1;
    if (r >= p) {
      r -= p;
      q |= 1;
    }
  }
  q += 1;
  return {static_cast<std::uint64_t>(q >> 64), static_cast<std::uint64_t>(q), z, p};
}

struct TInversePow5Table {
  TInversePow5 Entry[-kMinExactDecimalExponent + 1];
};

constexpr TInversePow5Table MakeInversePow5Table() {
  TInversePow5Table t{};
  for (int k = 1; k <= -kMinExactDecimalExponent; ++k) t.Entry[k] = InversePow5(k);
  return t;
}

constexpr TInversePow5Table kInversePow5 = MakeInversePow5Table();
// 5^-1 = 0.2 = 0.CCCC... in binary, its 128 bits rounded up.
static_assert(kInversePow5.Entry[1].Hi == 0xCCCCCCCCCCCCCCCCu && kInversePow5.Entry[1].Lo == 0xCCCCCCCCCCCCCCCDu &&
              kInversePow5.Entry[1].Z == 3);
static_assert(kInversePow5.Entry[27].Hi >> 63 == 1 && kInversePow5.Entry[27].Z == 63);

int LeadingZeros(std::uint64_t V) { return __builtin_clzll(V); }

}  // namespace

bool ExactDecimalToDouble(std::uint64_t W, int Q, double& V) {
  if (Q > 0 || Q < kMinExactDecimalExponent) return false;
  if (W == 0) {
    V = 0;
    return true;
  }
  // Whole numbers: the conversion of the hardware rounds to the nearest, ties
  // to even.
  if (Q == 0) {
    V = static_cast<double>(W);
    return true;
  }
  const TInversePow5& t = kInversePow5.Entry[-Q];
  const int lz = LeadingZeros(W);
  const std::uint64_t w = W << lz;
  // X = w × 2^B / 5^K, in units of 2^64, lies strictly within 1 of Y: the
  // table's rounding up adds less than w < 2^64 to the 192-bit product and
  // dropping the lowest word of w × Lo takes away less than 2^64.
  const TUint128 first = static_cast<TUint128>(w) * t.Hi;
  const TUint128 second = static_cast<TUint128>(w) * t.Lo;
  const TUint128 y = first + static_cast<std::uint64_t>(second >> 64);
  const auto high = static_cast<std::uint64_t>(y >> 64);
  const int upper = static_cast<int>(high >> 63);
  const int shift = 64 + 9 + upper;  // below the 54 bits of mantissa and rounding bit
  const TUint128 unit = static_cast<TUint128>(1) << shift;
  std::uint64_t mantissa = static_cast<std::uint64_t>(y >> shift);  // 54 bits, the last one for rounding
  if ((y & (unit - 1)) != 0) {
    // X is not a multiple of the unit either: a set rounding bit rounds up.
    mantissa = (mantissa + 1) >> 1;
  } else if (W % t.Pow5 == 0) {
    // X is a whole number, so it is Y: the value is exact in 54 bits, a set
    // rounding bit an exact tie, which goes to the even neighbour.
    mantissa = (mantissa >> 1) + (mantissa & (mantissa >> 1) & 1);
  } else {
    // X lies just below or just above a multiple of the unit: the full
    // parser decides (practically never: X would have to come within
    // 2^-64 of a multiple of 2^73).
    return false;
  }
  // The value is mantissa × 2^(shift + 1 + 64 - lz - B + Q).
  int biased = 1086 + upper - lz - t.Z + Q;
  if (mantissa == std::uint64_t{1} << 53) {
    mantissa >>= 1;
    ++biased;
  }
  const std::uint64_t bits = (mantissa & ((std::uint64_t{1} << 52) - 1)) | static_cast<std::uint64_t>(biased) << 52;
  std::memcpy(&V, &bits, sizeof V);
  return true;
}

}  // namespace varnolix
