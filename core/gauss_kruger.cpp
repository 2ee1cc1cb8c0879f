#include "core/gauss_kruger.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/errors.h"

namespace varnolix {

namespace {

constexpr double kPiD = 3.141592653589793238462643383279502884;
constexpr double kRadiansPerDegree = kPiD / 180;
constexpr double kHalfPiHi = 1.5707963267948966, kHalfPiLo = 6.123233995736766e-17;  // pi/2 = hi + lo

// Sine and cosine of an angle in degrees, reduced exactly to ±45° first so
// that 30°, 45°, 90° ... come out as exactly as a double allows.
inline void SinCosDegrees(double X, double& S, double& C) {
  int q = 0;
  // remquo's result where it is plain (within ±45° nothing to take away; up
  // to 135° one quarter, exactly), without its cost.
  double r = 0;
  if (X >= -45 && X <= 45) {
    r = X * kRadiansPerDegree;
  } else if (X > 45 && X < 135) {
    r = (X - 90) * kRadiansPerDegree;
    q = 1;
  } else {
    r = std::remquo(X, 90.0, &q) * kRadiansPerDegree;
  }
  const double s = std::sin(r), c = std::cos(r);
  switch (static_cast<unsigned>(q) & 3U) {
    case 0: S = s; C = c; break;
    case 1: S = c; C = -s; break;
    case 2: S = -s; C = -c; break;
    default: S = -c; C = s; break;
  }
  C += 0.0;  // no negative zero
  if (S == 0) S = std::copysign(S, X);
}

// sqrt(1 + X^2) where the last bit does not matter: glibc's hypot rounds
// correctly and costs five times as much. X^2 overflows only beyond 1e154,
// where tan of a latitude never comes.
inline double Hypot1(double X) { return std::sqrt(1 + X * X); }

// e * atanh(e * X), continued for a prolate ellipsoid (e < 0 stands for e^2 < 0).
double EAtanhE(double X, double Es) { return Es > 0 ? Es * std::atanh(Es * X) : -Es * std::atan(Es * X); }

// atan about b = k / 64, k = 0 .. 64: atan(b + e) = Hi + Lo + (D1Hi + D1Lo) e +
// D[0] e^2 + ... + D[7] e^9, the Taylor series whose coefficients follow from
// those of atan' = 1 / (1 + x^2) about b (q_0 = 1 / (1 + b^2), q_1 = -2 b q_0^2,
// q_m = -(2 b q_(m-1) + q_(m-2)) q_0), the coefficient of e^j being q_(j-1) / j.
// Made once in long double, which is exact enough for a table (64 or 113
// bits) however slow it is.
struct TDoubleDouble {
  double Hi, Lo;
};
struct TAtanNode {
  double Hi, Lo, D1Hi, D1Lo;
  double D[8];
};
struct TAtanTable {
  TAtanNode At[65];
  TAtanTable() {
    for (int k = 0; k <= 64; ++k) {
      TAtanNode& n = At[k];
      const long double b = static_cast<long double>(k) / 64;
      const long double a = std::atan(b);
      n.Hi = static_cast<double>(a);
      n.Lo = static_cast<double>(a - static_cast<long double>(n.Hi));
      long double q[9];
      q[0] = 1 / (1 + b * b);
      q[1] = -2 * b * q[0] * q[0];
      for (int m = 2; m < 9; ++m) q[m] = -(2 * b * q[m - 1] + q[m - 2]) * q[0];
      n.D1Hi = static_cast<double>(q[0]);
      n.D1Lo = static_cast<double>(q[0] - static_cast<long double>(n.D1Hi));
      for (int j = 2; j <= 9; ++j) n.D[j - 2] = static_cast<double>(q[j - 1] / j);
    }
  }
};
// Made on first use, so that no projection during another file's static
// initialisation finds it empty.
const TAtanTable& AtanTable() {
  static const TAtanTable table;
  return table;
}

// The rounding error of the product P = A * B, exactly (Dekker's product:
// each factor split into halves of 26 bits, whose products are exact), as
// fma(A, B, -P) gives it but without a call: on the baseline x86-64 fma is a
// library function, and a call costs its caller every live register.
inline double ProductError(double A, double B, double P) {
  constexpr double kSplit = 134217729.0;  // 2^27 + 1
  const double ca = kSplit * A, ah = ca - (ca - A), al = A - ah;
  const double cb = kSplit * B, bh = cb - (cb - B), bl = B - bh;
  return ((ah * bh - P) + ah * bl + al * bh) + al * bl;
}

// atan(Y + YLo) for 0 <= Y <= 1 (YLo a correction far below Y's last unit,
// given as its share of the arc tangent, YLo / (1 + Y^2)), as a sum of two
// doubles within some 1e-21 rad: the Taylor series about the nearest node
// b = k / 64 in e = Y - b, |e| <= 1/128 (so its tenth power is below 1e-21),
// its first term as a sum of two doubles and the rest in double: no division.
inline TDoubleDouble AtanSmall(double Y, double YLoShare) {
  const int k = static_cast<int>(Y * 64 + 0.5);
  const double e = Y - k / 64.0;  // exact: y and b are within a factor of two, or b = 0
  const TAtanNode& n = AtanTable().At[k];
  const double p = n.D1Hi * e;
  const double pLo = ProductError(n.D1Hi, e, p) + n.D1Lo * e;
  // e^2 (D[0] + D[1] e + ... + D[7] e^7) by Estrin's scheme.
  const double e2 = e * e, e4 = e2 * e2;
  const double tail = e2 * (((n.D[0] + n.D[1] * e) + (n.D[2] + n.D[3] * e) * e2) +
                            ((n.D[4] + n.D[5] * e) + (n.D[6] + n.D[7] * e) * e2) * e4);
  const double sum = n.Hi + p;
  const double err = (n.Hi - sum) + p;  // exact: |p| <= |n.Hi| or n.Hi = 0
  const double lo = err + (n.Lo + (pLo + (tail + YLoShare)));
  const double hi = sum + lo;
  return {hi, lo - (hi - sum)};
}

// atan(X) for X >= 0 as ChiHi + ChiLo without a type wider than double: above
// 1 through pi/2 - atan(1/X), with 1/X itself as a sum of two doubles.
// One call of AtanSmall for both, so that it is inlined: its results stay in
// registers.
inline void AtanAsDoubleDouble(double X, double& Hi, double& Lo) {
  const bool above = X > 1;
  double y = X, yLoShare = 0;
  if (above) {
    y = 1 / X;
    const double yX = y * X;
    const double yLo = ((1 - yX) - ProductError(y, X, yX)) * y;  // (1 - y X) / X
    yLoShare = yLo / (1 + y * y);
  }
  const TDoubleDouble a = AtanSmall(y, yLoShare);
  if (!above) {
    Hi = a.Hi;
    Lo = a.Lo;
    return;
  }
  const double diff = kHalfPiHi - a.Hi;
  const double lo = ((kHalfPiHi - diff) - a.Hi) + (kHalfPiLo - a.Lo);  // the first part: the rounding of diff
  Hi = diff + lo;
  Lo = lo - (Hi - diff);
}

}  // namespace

inline TGaussKruger::TSigma TGaussKruger::SigmaOf(double Sin) const {
  double sig = 0;
  if (SigmaSeries_) {
    // sigma = Sin * P(Sin^2), Estrin's scheme.
    const double t = Sin * Sin, t2 = t * t, t4 = t2 * t2;
    const double p01 = Sig_[0] + Sig_[1] * t, p23 = Sig_[2] + Sig_[3] * t;
    const double p45 = Sig_[4] + Sig_[5] * t, p67 = Sig_[6] + Sig_[7] * t;
    sig = Sin * ((p01 + p23 * t2) + (p45 + p67 * t2) * t4);
    // sqrt(1 + g) - 1 = g/2 - g^2/8 + g^3/16 - ..., g = sigma^2 below 1e-4.
    const double g = sig * sig;
    return {sig, g * (0.5 - g * (0.125 - g * 0.0625))};
  }
  sig = std::sinh(EAtanhE(Sin, Es_));
  const double g = sig * sig;
  return {sig, g / (1 + std::sqrt(1 + g))};
}

// tan of the conformal latitude from tan of the latitude Tau, its secant Sec
// and its sine Sin (Karney 2011, eqs. 7-9): tau' = tau sqrt(1 + sigma^2) -
// sigma sqrt(1 + tau^2), with the roundings of the reference implementation
// (GeographicLib's), which the northing keeps within a unit of its last place.
// Sec and Sin need not be correctly rounded: their last bits reach tau' only
// through sigma, some 150 times smaller than tau.
inline double TGaussKruger::ConformalTan(double Tau, double Sec, double Sin) const {
  const TSigma sig = SigmaOf(Sin);
  // 1 + h rounded as the correctly rounded hypot(1, sigma) is, but for ties
  // a hundred thousand times rarer than h's own last bit.
  return (1 + sig.H) * Tau - sig.Sig * Sec;
}

double TGaussKruger::ConformalTan(double Tau) const {
  if (!std::isfinite(Tau)) return Tau;
  const double sec = Hypot1(Tau);
  return ConformalTan(Tau, sec, Tau / sec);
}

// The inverse of ConformalTan by Newton's method (Karney 2011, eqs. 19-21):
// two or three steps reach the last bit.
double TGaussKruger::TanFromConformal(double Taup) const {
  const double Es = Es_, E2m = E2m_;
  const double tol = std::sqrt(2.220446049250313e-16) / 10;
  const double taumax = 2 / std::sqrt(2.220446049250313e-16);
  double tau = std::fabs(Taup) > 70 ? Taup * std::exp(EAtanhE(1, Es)) : Taup / E2m;
  if (!(std::fabs(tau) < taumax)) return tau;
  const double stol = tol * std::max(1.0, std::fabs(Taup));
  for (int i = 0; i < 5; ++i) {
    const double taupa = ConformalTan(tau);
    const double dtau =
        (Taup - taupa) * (1 + E2m * tau * tau) / (E2m * Hypot1(tau) * Hypot1(taupa));
    tau += dtau;
    if (!(std::fabs(dtau) >= stol)) break;
  }
  return tau;
}

namespace {

// The series coefficients of Karney 2011, eqs. 35 and 36: row k holds
// alpha_k / n^k (or beta_k / n^k) as a polynomial in n, lowest power first,
// each term a fraction.
struct TFraction {
  double Num, Den;
};
constexpr TFraction kAlpha[6][6] = {
    {{1, 2}, {-2, 3}, {5, 16}, {41, 180}, {-127, 288}, {7891, 37800}},
    {{13, 48}, {-3, 5}, {557, 1440}, {281, 630}, {-1983433, 1935360}, {0, 1}},
    {{61, 240}, {-103, 140}, {15061, 26880}, {167603, 181440}, {0, 1}, {0, 1}},
    {{49561, 161280}, {-179, 168}, {6601661, 7257600}, {0, 1}, {0, 1}, {0, 1}},
    {{34729, 80640}, {-3418889, 1995840}, {0, 1}, {0, 1}, {0, 1}, {0, 1}},
    {{212378941, 319334400}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}},
};
constexpr TFraction kBeta[6][6] = {
    {{1, 2}, {-2, 3}, {37, 96}, {-1, 360}, {-81, 512}, {96199, 604800}},
    {{1, 48}, {1, 15}, {-437, 1440}, {46, 105}, {-1118711, 3870720}, {0, 1}},
    {{17, 480}, {-37, 840}, {-209, 4480}, {5569, 90720}, {0, 1}, {0, 1}},
    {{4397, 161280}, {-11, 504}, {-830251, 7257600}, {0, 1}, {0, 1}, {0, 1}},
    {{4583, 161280}, {-108847, 3991680}, {0, 1}, {0, 1}, {0, 1}, {0, 1}},
    {{20648693, 638668800}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}},
};

void Coefficients(const TFraction (&Table)[6][6], double N, double (&Out)[7]) {
  Out[0] = 0;
  double nk = N;
  for (int k = 0; k < 6; ++k) {
    double p = 0;
    for (int j = 5 - k; j >= 0; --j) p = p * N + Table[k][j].Num / Table[k][j].Den;
    Out[k + 1] = nk * p;
    nk *= N;
  }
}

// sum(C_k sin(2k zeta), k = 1..6) for complex zeta = xi + i eta is
// sin(2 zeta) sum(C_k U_(k-1)(w)) with w = cos(2 zeta) and U the Chebyshev
// polynomials of the second kind: a polynomial of degree 5 in w, whose
// coefficients PowersOf gives once per ellipsoid. Estrin's scheme keeps the
// chain of dependent multiplications short.
void PowersOf(const double (&C)[7], double Sign, double (&P)[6]) {
  P[0] = Sign * (C[1] - C[3] + C[5]);
  P[1] = Sign * (2 * C[2] - 4 * C[4] + 6 * C[6]);
  P[2] = Sign * (4 * C[3] - 12 * C[5]);
  P[3] = Sign * (8 * C[4] - 32 * C[6]);
  P[4] = Sign * (16 * C[5]);
  P[5] = Sign * (32 * C[6]);
}

// The change (d xi, d eta) that the series adds to zeta, given sin and cos of
// 2 xi and sinh and cosh of 2 eta.
struct TSum {
  double Xi, Eta;
};
inline TSum KrugerSum(const double (&P)[6], double S0, double C0, double Sh0, double Ch0) {
  const double wr = C0 * Ch0, wi = -S0 * Sh0;  // cos(2 zeta)
  const double w2r = wr * wr - wi * wi, w2i = 2 * wr * wi;
  const double t0r = P[0] + P[1] * wr, t0i = P[1] * wi;
  const double t1r = P[2] + P[3] * wr, t1i = P[3] * wi;
  const double t2r = P[4] + P[5] * wr, t2i = P[5] * wi;
  // t1 + w^2 t2, then t0 + w^2 (t1 + w^2 t2)
  const double ur = t1r + (w2r * t2r - w2i * t2i), ui = t1i + (w2r * t2i + w2i * t2r);
  const double vr = t0r + (w2r * ur - w2i * ui), vi = t0i + (w2r * ui + w2i * ur);
  const double br = S0 * Ch0, bi = C0 * Sh0;  // sin(2 zeta)
  return {br * vr - bi * vi, br * vi + bi * vr};
}

// Product of two power series in t, to the power t^7.
void SeriesProduct(const double (&A)[8], const double (&B)[8], double (&Out)[8]) {
  double p[8] = {};
  for (int i = 0; i < 8; ++i)
    for (int j = 0; i + j < 8; ++j) p[i + j] += A[i] * B[j];
  std::copy(p, p + 8, Out);
}

// sigma = sinh(e atanh(e x)) = x (C_0 + C_1 t + ... + C_7 t^7), t = x^2, for
// |e^2| <= 0.01: e atanh(e x) = x alpha(t) with alpha = sum e^(2j+2) t^j / (2j+1),
// then sinh(x alpha) = x alpha (1 + w/6 + w^2/120 + w^3/5040), w = t alpha^2.
// Each power of t is e^2 times smaller than the one before: the next would
// add less than 1e-16 of sigma. (A prolate ellipsoid, e^2 < 0, gives
// e atan(e x) and the same series.)
void SigmaSeries(double E2, double (&C)[8]) {
  double alpha[8] = {};
  double ek = E2;
  for (int j = 0; j < 8; ++j) {
    alpha[j] = ek / (2 * j + 1);
    ek *= E2;
  }
  double w[8] = {};
  SeriesProduct(alpha, alpha, w);
  std::copy_backward(w, w + 7, w + 8);  // times t
  w[0] = 0;
  // 1 + w (1/6 + w (1/120 + w / 5040)) by Horner's scheme on series.
  double s[8] = {1.0 / 5040};
  for (const double k : {1.0 / 120, 1.0 / 6, 1.0}) {
    SeriesProduct(s, w, s);
    s[0] += k;
  }
  SeriesProduct(alpha, s, C);
}

}  // namespace

TGaussKruger::TGaussKruger(double A, double F) {
  if (!(std::isfinite(A) && std::isfinite(F) && A > 0 && F < 1))
    throw TInputError("椭球参数无效：长半轴 " + std::to_string(A) + " 米，扁率 " + std::to_string(F));
  const double e2 = F * (2 - F);
  Es_ = (F < 0 ? -1 : 1) * std::sqrt(std::fabs(e2));
  E2m_ = 1 - e2;
  const double n = F / (2 - F);
  const double n2 = n * n;
  // Rectifying radius a / (1 + n) (1 + n^2/4 + n^4/64 + n^6/256).
  A1_ = (n2 * (n2 * (n2 + 4) + 64) + 256) / (256 * (1 + n)) * A;
  double c[7];
  Coefficients(kAlpha, n, c);
  PowersOf(c, 1, Alp_);
  Coefficients(kBeta, n, c);
  PowersOf(c, -1, Bet_);
  SigmaSeries_ = std::fabs(e2) <= 0.01;
  if (SigmaSeries_) SigmaSeries(e2, Sig_);
}

TGaussKruger::TRow TGaussKruger::RowOf(double LatDeg) const {
  TRow r{};
  r.Sign = std::signbit(LatDeg) ? -1 : 1;
  const double lat = std::fabs(LatDeg);
  r.OnEquator = lat == 0;
  r.AtPole = lat == 90;
  if (!(lat <= 90)) {
    r.Taup = r.Sec = r.ChiHi = r.ChiLo = NAN;
    return r;
  }
  if (r.AtPole) {
    r.Taup = INFINITY;
    r.Sec = INFINITY;
    r.ChiHi = kPiD / 2;
    return r;
  }
  double s = 0, c = 0;
  SinCosDegrees(lat, s, c);
  // sqrt(1 + tau^2) = 1 / cos, and tau / sqrt(1 + tau^2) = sin, within a
  // unit or two of their last places.
  r.Taup = ConformalTan(s / c, 1 / c, s);
  r.Sec = Hypot1(r.Taup);
  // The conformal latitude to more than a double's precision: added to the
  // small angle of each vertex, its sum is rounded once, as atan2 rounds.
  AtanAsDoubleDouble(r.Taup, r.ChiHi, r.ChiLo);
  return r;
}

TGaussKruger::TColumn TGaussKruger::ColumnOf(double DeltaLonDeg) {
  TColumn c{};
  double lon = DeltaLonDeg;
  if (!(std::fabs(lon) <= 180)) lon = std::remainder(lon, 360.0);
  c.Sign = std::signbit(lon) ? -1 : 1;
  lon = std::fabs(lon);
  c.Backside = lon > 90;
  if (c.Backside) lon = 180 - lon;
  SinCosDegrees(lon, c.Sin, c.Cos);
  c.Vers = 1 - c.Cos;  // exact for Cos >= 0.5, which Near implies
  c.Near = lon <= 6;
  return c;
}

TPlanePoint TGaussKruger::Forward(const TRow& Row, const TColumn& Column, double FalseEastingM) const {
  // (xi', eta') of the Gauss-Schreiber projection of the conformal sphere,
  // then Krüger's series to (xi, eta).
  double xip = 0, etap = 0, s0 = 0, c0 = 0, sh0 = 0, ch0 = 0;
  if (Row.AtPole) {
    xip = kPiD / 2;
    c0 = -1;
    ch0 = 1;
  } else {
    const double tau = Row.Taup, c = Column.Cos, s = Column.Sin;
    const double tau2 = tau * tau;
    // sin xi' = tau / h, cos xi' = c / h, sinh eta' = s / h, cosh eta' = Sec / h
    // with h^2 = tau^2 + c^2: the double angles need no function calls.
    const double inv = 1 / (tau2 + c * c);
    s0 = 2 * tau * c * inv;
    c0 = (c * c - tau2) * inv;
    sh0 = 2 * s * Row.Sec * inv;
    ch0 = (1 + tau2 + s * s) * inv;
    if (Column.Near) {
      // xi' = chi + delta with tan delta = tau (1 - c) / (c + tau^2), at most
      // 0.003 within 6° of the meridian; eta' = atanh(s / Sec), at most 0.105.
      const double d = tau * Column.Vers / (c + tau2);
      const double d2 = d * d;
      const double delta = d * (1 - d2 * (1.0 / 3 - d2 * (1.0 / 5 - d2 * (1.0 / 7))));
      xip = Row.ChiHi + (Row.ChiLo + delta);
      const double u = s / Row.Sec;
      const double u2 = u * u;
      const double p =
          1.0 / 3 +
          u2 * (1.0 / 5 +
                u2 * (1.0 / 7 +
                      u2 * (1.0 / 9 +
                            u2 * (1.0 / 11 + u2 * (1.0 / 13 + u2 * (1.0 / 15 + u2 * (1.0 / 17 + u2 * (1.0 / 19))))))));
      etap = u * (1 + u2 * p);
    } else {
      xip = std::atan2(tau, c);
      etap = std::asinh(s / std::hypot(tau, c));
    }
  }
  const TSum d = KrugerSum(Alp_, s0, c0, sh0, ch0);
  const double xi = xip + d.Xi, eta = etap + d.Eta;
  double latSign = Row.Sign;
  if (Column.Backside && Row.OnEquator) latSign = -1;
  return {A1_ * eta * Column.Sign + FalseEastingM, A1_ * (Column.Backside ? kPiD - xi : xi) * latSign};
}

void TGaussKruger::Forward(const TRow* Rows, std::size_t Count, const TColumn& Column, double FalseEastingM,
                           TPlanePoint* Out) const {
  for (std::size_t i = 0; i < Count; ++i) Out[i] = Forward(Rows[i], Column, FalseEastingM);
}

TGaussKruger::TLatLon TGaussKruger::Reverse(double EastingM, double NorthingM) const {
  double xi = NorthingM / A1_, eta = EastingM / A1_;
  const double xiSign = std::signbit(xi) ? -1 : 1, etaSign = std::signbit(eta) ? -1 : 1;
  xi = std::fabs(xi);
  eta = std::fabs(eta);
  const bool backside = xi > kPiD / 2;
  if (backside) xi = kPiD - xi;
  const TSum d = KrugerSum(Bet_, std::sin(2 * xi), std::cos(2 * xi), std::sinh(2 * eta), std::cosh(2 * eta));
  const double xip = xi + d.Xi, etap = eta + d.Eta;
  const double s = std::sinh(etap), c = std::max(0.0, std::cos(xip)), r = std::hypot(s, c);
  double lat = 90, lon = 0;
  if (r != 0) {
    lon = std::atan2(s, c) / kRadiansPerDegree;
    lat = std::atan(TanFromConformal(std::sin(xip) / r)) / kRadiansPerDegree;
  }
  if (backside) lon = 180 - lon;
  return {lat * xiSign, lon * etaSign};
}

}  // namespace varnolix
