// Gauss-Krüger projection of any ellipsoid, through GeographicLib's transverse
// Mercator: Krüger's series to order 6 in the third flattening, accurate to
// 5 nm within 4,000 km of the central meridian. Scale 1 on the central
// meridian, no false northing.
#pragma once

#include <memory>

#include "core/records.h"

namespace GeographicLib {
class TransverseMercator;
}

namespace varnolix {

class TGaussKruger {
 public:
  // A (metres) is the semi-major axis, F the flattening. Throws TInputError
  // for an ellipsoid that does not exist (A <= 0, F >= 1).
  TGaussKruger(double A, double F);
  ~TGaussKruger();
  TGaussKruger(TGaussKruger&&) noexcept;
  TGaussKruger& operator=(TGaussKruger&&) noexcept;

  // Latitude LatDeg and longitude difference DeltaLonDeg from the central
  // meridian (degrees) to easting (plus FalseEastingM) and northing (metres).
  // The library folds a difference beyond ±180° back into that range.
  TPlanePoint Forward(double LatDeg, double DeltaLonDeg, double FalseEastingM) const;

  // Easting from the central meridian (false easting removed) and northing
  // (metres) to latitude and longitude difference (degrees).
  struct TLatLon {
    double LatDeg;
    double DeltaLonDeg;
  };
  TLatLon Reverse(double EastingM, double NorthingM) const;

 private:
  std::unique_ptr<const GeographicLib::TransverseMercator> Tm_;
};

}  // namespace varnolix
