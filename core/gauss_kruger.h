// Gauss-Krüger projection of any ellipsoid: Krüger's series to the sixth power
// of the third flattening n (Karney 2011, "Transverse Mercator with an accuracy
// of a few nanometers"), accurate to 5 nm within 4,000 km of the central
// meridian. Scale 1 on the central meridian, no false northing.
//
// The coefficients are computed once per ellipsoid. The forward projection
// splits into the terms of the latitude alone (TRow), those of the longitude
// difference alone (TColumn) and the few steps that need both, so a grid of
// vertices computes each row's and each column's terms once; the one-point
// routine takes the same three steps and gives the same bits.
#pragma once

#include <cstddef>

#include "core/records.h"

namespace varnolix {

class TGaussKruger {
 public:
  // A (metres) is the semi-major axis, F the flattening. Throws TInputError
  // for an ellipsoid that does not exist (A <= 0, F >= 1, not finite).
  TGaussKruger(double A, double F);

  // The terms of one latitude (degrees, folded to the northern hemisphere).
  struct TRow {
    double Taup;       // tan of the conformal latitude
    double Sec;        // sqrt(1 + Taup^2), 1 / cos of the conformal latitude
    double ChiHi;      // the conformal latitude (radians) as a sum of two
    double ChiLo;      //   doubles, 11 bits beyond a double's
    double Sign;       // 1 north of the equator (and on it), -1 south
    bool OnEquator;
    bool AtPole;
  };
  // The terms of one longitude difference from the central meridian
  // (degrees; one beyond ±180° is first brought within).
  struct TColumn {
    double Sin, Cos;  // of the difference folded to 0..90°
    double Vers;      // 1 - Cos
    double Sign;      // 1 east of the meridian (and on it), -1 west
    bool Backside;    // more than 90° away
    bool Near;        // within 6°: short series replace atan2 and atanh
  };
  TRow RowOf(double LatDeg) const;
  static TColumn ColumnOf(double DeltaLonDeg);

  // Easting (plus FalseEastingM) and northing (metres).
  TPlanePoint Forward(const TRow& Row, const TColumn& Column, double FalseEastingM) const;

  // Count rows of one column into Out[0..Count).
  void Forward(const TRow* Rows, std::size_t Count, const TColumn& Column, double FalseEastingM,
               TPlanePoint* Out) const;

  // Latitude LatDeg and longitude difference DeltaLonDeg from the central
  // meridian (degrees) to easting (plus FalseEastingM) and northing (metres).
  TPlanePoint Forward(double LatDeg, double DeltaLonDeg, double FalseEastingM) const {
    return Forward(RowOf(LatDeg), ColumnOf(DeltaLonDeg), FalseEastingM);
  }

  // Easting from the central meridian (false easting removed) and northing
  // (metres) to latitude and longitude difference (degrees).
  struct TLatLon {
    double LatDeg;
    double DeltaLonDeg;
  };
  TLatLon Reverse(double EastingM, double NorthingM) const;

 private:
  // sigma = sinh(e atanh(e sin phi)) and h = sqrt(1 + sigma^2) - 1.
  struct TSigma {
    double Sig, H;
  };
  TSigma SigmaOf(double Sin) const;
  double ConformalTan(double Tau, double Sec, double Sin) const;
  double ConformalTan(double Tau) const;
  double TanFromConformal(double Taup) const;

  double Es_;        // eccentricity (negative for a prolate ellipsoid)
  double E2m_;       // 1 - e^2
  double A1_;        // rectifying radius: metres per radian of rectifying latitude
  double Alp_[6];    // the forward series alpha_1..alpha_6 as a polynomial (see KrugerSum)
  double Bet_[6];    // the inverse series -beta_1..-beta_6 likewise
  double Sig_[8];    // sigma as a series in sin phi (see SigmaSeries), where
  bool SigmaSeries_; //   the ellipsoid is flat enough for it (|e^2| <= 0.01)
};

}  // namespace varnolix
