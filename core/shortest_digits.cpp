#include "core/shortest_digits.h"

#include <bit>
#include <cstring>

namespace varnolix {

namespace {

// g(k) = floor(10^-k 2^-r) + 1 for the decimal exponents k of doubles, with
// 2^125 <= g(k) < 2^126, as {upper, lower} 63 bits.
struct TPow10 {
  std::uint64_t Hi, Lo;
};
constexpr int kMinK = -324;
constexpr TPow10 kPow10[] = {
#include "core/pow10_table.inc"
};

// floor(E log10 2), floor(E log10 2 + log10 3/4) and floor(E log2 10), exact
// over the exponents of doubles.
inline int FloorLog10Pow2(int E) { return static_cast<int>((E * 661971961083LL) >> 41); }
inline int FloorLog10ThreeQuartersPow2(int E) {
  return static_cast<int>((E * 661971961083LL - 274743187321LL) >> 41);
}
inline int FloorLog2Pow10(int E) { return static_cast<int>((E * 913124641741LL) >> 38); }

__extension__ typedef unsigned __int128 TUint128;  // g++ and clang, also for wasm32

inline std::uint64_t MulHigh(std::uint64_t A, std::uint64_t B) {
  return static_cast<std::uint64_t>((static_cast<TUint128>(A) * B) >> 64);
}

// floor(Cp g / 2^127) with its lowest bit set when the division was not exact
// (the "round to odd" that keeps the comparisons below exact).
inline std::uint64_t RoundToOdd(const TPow10& G, std::uint64_t Cp) {
  const std::uint64_t x1 = MulHigh(G.Lo, Cp);
  const std::uint64_t y0 = G.Hi * Cp;
  const std::uint64_t y1 = MulHigh(G.Hi, Cp);
  const std::uint64_t z = (y0 >> 1) + x1;
  const std::uint64_t vbp = y1 + (z >> 63);
  constexpr std::uint64_t kMask63 = (std::uint64_t{1} << 63) - 1;
  return vbp | (((z & kMask63) + kMask63) >> 63);
}

// Divides N by 10^K where 10^K divides it (Granlund and Montgomery's test):
// N times the inverse of 5^K modulo 2^64 is N / 5^K exactly when 5^K divides
// N, and above (2^64 - 1) / 5^K otherwise; turned right by K bits it is
// N / 10^K, at most (2^64 - 1) / 10^K, exactly when 10^K divides N. One
// multiplication, no division.
template <int K>
inline bool DivideOutTens(std::uint64_t& N) {
  constexpr std::uint64_t kInverse5 = 0xCCCCCCCCCCCCCCCDu;  // 5 × this ≡ 1 (mod 2^64)
  constexpr std::uint64_t inverse = [] {
    std::uint64_t v = 1;
    for (int i = 0; i < K; ++i) v *= kInverse5;
    return v;
  }();
  constexpr std::uint64_t most = [] {
    std::uint64_t p = 1;
    for (int i = 0; i < K; ++i) p *= 10;
    return ~std::uint64_t{0} / p;
  }();
  const std::uint64_t r = std::rotr(N * inverse, K);
  if (r > most) return false;
  N = r;
  return true;
}

TShortestDecimal Trimmed(std::uint64_t Digits, int Exponent) {
  // Digits is never zero here and has at most 17 digits, so at most 16
  // trailing zeros. Most digits of a computed value end in another digit;
  // the others lose eight zeros at a time, then four, two and one.
  if (!DivideOutTens<1>(Digits)) return {Digits, Exponent};
  ++Exponent;
  while (DivideOutTens<8>(Digits)) Exponent += 8;
  if (DivideOutTens<4>(Digits)) Exponent += 4;
  if (DivideOutTens<2>(Digits)) Exponent += 2;
  if (DivideOutTens<1>(Digits)) ++Exponent;
  return {Digits, Exponent};
}

constexpr std::uint64_t kPowersOfTen[] = {1,
                                           10,
                                           100,
                                           1000,
                                           10000,
                                           100000,
                                           1000000,
                                           10000000,
                                           100000000,
                                           1000000000,
                                           10000000000,
                                           100000000000,
                                           1000000000000,
                                           10000000000000,
                                           100000000000000,
                                           1000000000000000,
                                           10000000000000000,
                                           100000000000000000,
                                           1000000000000000000,
                                           10000000000000000000u};

// The eight decimal digits of V (below 10^8, leading zeros included) as
// characters, the first in the lowest byte, by multiplications on all eight
// places at once: V splits into two halves of four digits in 32-bit lanes,
// each into two pairs in 16-bit lanes, each into two digits in bytes
// (x / 100 = x * 10486 >> 20 for x < 10^4, x / 10 = x * 103 >> 10 for x < 100).
inline std::uint64_t EightChars(std::uint32_t V) {
  std::uint64_t y = (V / 10000) | (static_cast<std::uint64_t>(V % 10000) << 32);
  const std::uint64_t hundreds = ((y * 10486) >> 20) & 0x0000007F0000007FULL;
  y = hundreds | ((y - 100 * hundreds) << 16);
  const std::uint64_t tens = ((y * 103) >> 10) & 0x000F000F000F000FULL;
  y = tens | ((y - 10 * tens) << 8);
  return y + 0x3030303030303030ULL;
}

// Eight characters at Out, the lowest byte first. Whole words are stored and
// never read back, so no store waits for another.
inline void StoreEight(char* Out, std::uint64_t Chars) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(Out, &Chars, 8);
  } else {
    for (int i = 0; i < 8; ++i) Out[i] = static_cast<char>(Chars >> (8 * i));
  }
}

// The last Places digits of V (below 10^8; 1 <= Places <= 8) at Out; the
// eight bytes from Out are written.
inline void PutLastOfEight(char* Out, std::uint32_t V, int Places) {
  StoreEight(Out, EightChars(V) >> (8 * (8 - Places)));
}

// V (below 10^Places; 1 <= Places <= 24) in Places digits, leading zeros
// included, left to right; returns the end. Up to 8 bytes beyond it are
// written.
char* PutPlaces(char* Out, std::uint64_t V, int Places) {
  if (Places <= 8) {
    PutLastOfEight(Out, static_cast<std::uint32_t>(V), Places);
    return Out + Places;
  }
  if (Places <= 16) {
    PutLastOfEight(Out, static_cast<std::uint32_t>(V / 100000000), Places - 8);
    StoreEight(Out + Places - 8, EightChars(static_cast<std::uint32_t>(V % 100000000)));
    return Out + Places;
  }
  const std::uint64_t low = V % 10000000000000000ULL;
  PutLastOfEight(Out, static_cast<std::uint32_t>(V / 10000000000000000ULL), Places - 16);
  StoreEight(Out + Places - 16, EightChars(static_cast<std::uint32_t>(low / 100000000)));
  StoreEight(Out + Places - 8, EightChars(static_cast<std::uint32_t>(low % 100000000)));
  return Out + Places;
}

}  // namespace

TShortestDecimal ShortestDigits(double Magnitude) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &Magnitude, sizeof bits);
  constexpr std::uint64_t kHidden = std::uint64_t{1} << 52;
  const int biased = static_cast<int>(bits >> 52) & 0x7FF;
  const std::uint64_t c = kHidden | (bits & (kHidden - 1));
  const int q = biased - 1075;  // Magnitude = c 2^q
  // A whole number below 2^53 is its own shortest text.
  if (q < 0 && q > -53) {
    const std::uint64_t f = c >> -q;
    if (f << -q == c) return Trimmed(f, 0);
  }
  // The rounding interval of c 2^q is (cbl, cbr) 2^(q-2); below a power of
  // two it is half as wide under the value as above it.
  const std::uint64_t out = c & 1;
  const std::uint64_t cb = c << 2;
  const std::uint64_t cbr = cb + 2;
  std::uint64_t cbl = 0;
  int k = 0;
  if (c != kHidden || biased == 1) {
    cbl = cb - 2;
    k = FloorLog10Pow2(q);
  } else {
    cbl = cb - 1;
    k = FloorLog10ThreeQuartersPow2(q);
  }
  const int h = q + FloorLog2Pow10(-k) + 2;
  const TPow10& g = kPow10[k - kMinK];
  // The value and the interval's ends times 10^-k, in quarters.
  const std::uint64_t vb = RoundToOdd(g, cb << h);
  const std::uint64_t vbl = RoundToOdd(g, cbl << h);
  const std::uint64_t vbr = RoundToOdd(g, cbr << h);
  const std::uint64_t s = vb >> 2;
  if (s >= 100) {
    // At most one multiple of 10^(k+1) lies in the interval: if one does, it
    // is the shortest.
    const std::uint64_t sp10 = 10 * MulHigh(s, 115292150460684698ULL << 4);
    const std::uint64_t tp10 = sp10 + 10;
    const bool upin = vbl + out <= sp10 << 2;
    const bool wpin = (tp10 << 2) + out <= vbr;
    if (upin != wpin) return Trimmed(upin ? sp10 : tp10, k);
  }
  // Otherwise the closest of s and s + 1 that lies in it.
  const std::uint64_t t = s + 1;
  const bool uin = vbl + out <= s << 2;
  const bool win = (t << 2) + out <= vbr;
  if (uin != win) return Trimmed(uin ? s : t, k);
  const auto cmp = static_cast<std::int64_t>(vb - ((s + t) << 1));
  return Trimmed(cmp < 0 || (cmp == 0 && (s & 1) == 0) ? s : t, k);
}

int DigitCount(std::uint64_t N) {
  // bits × log10(2) is the digit count or one less.
  const int bits = 64 - __builtin_clzll(N | 1);
  const int guess = (bits * 1233) >> 12;
  return guess + (guess < 19 && N >= kPowersOfTen[guess]) + (N == 0);
}

void PutDigits(char* Out, std::uint64_t N, int Count) { PutPlaces(Out, N, Count); }

char* PutShortestFixed(char* Out, double Magnitude) {
  // The whole part of the shortest decimal is that of the double: an integer
  // between the two would be a double nearer to both (every integer is one
  // below 2^53), and the decimal would not read back.
  const auto whole = static_cast<std::uint64_t>(Magnitude);
  if (static_cast<double>(whole) == Magnitude) return PutPlaces(Out, whole, DigitCount(whole));
  const TShortestDecimal d = ShortestDigits(Magnitude);
  const int decimals = -d.Exponent;  // > 0: the value is not whole
  char* p = Out;
  if (whole == 0) {
    *p++ = '0';
  } else {
    p = PutPlaces(p, whole, DigitCount(whole));
  }
  *p++ = '.';
  // With a whole part the digits hold it, so 10^decimals is below 10^17.
  const std::uint64_t fraction = whole == 0 ? d.Digits : d.Digits - whole * kPowersOfTen[decimals];
  return PutPlaces(p, fraction, decimals);
}

}  // namespace varnolix
