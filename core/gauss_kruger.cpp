#include "core/gauss_kruger.h"

#include <GeographicLib/TransverseMercator.hpp>
#include <cmath>
#include <string>

#include "core/errors.h"

namespace varnolix {

namespace {

std::unique_ptr<const GeographicLib::TransverseMercator> Make(double A, double F) {
  if (!(std::isfinite(A) && std::isfinite(F) && A > 0 && F < 1))
    throw TInputError("椭球参数无效：长半轴 " + std::to_string(A) + " 米，扁率 " + std::to_string(F));
  return std::make_unique<const GeographicLib::TransverseMercator>(A, F, 1.0);
}

}  // namespace

TGaussKruger::TGaussKruger(double A, double F) : Tm_(Make(A, F)) {}
TGaussKruger::~TGaussKruger() = default;
TGaussKruger::TGaussKruger(TGaussKruger&&) noexcept = default;
TGaussKruger& TGaussKruger::operator=(TGaussKruger&&) noexcept = default;

TPlanePoint TGaussKruger::Forward(double LatDeg, double DeltaLonDeg, double FalseEastingM) const {
  // Projecting onto the meridian 0 makes the library's longitude the
  // difference itself, computed once by the caller as the tabulated series do.
  double x = 0, y = 0;
  Tm_->Forward(0, LatDeg, DeltaLonDeg, x, y);
  return {x + FalseEastingM, y};
}

TGaussKruger::TLatLon TGaussKruger::Reverse(double EastingM, double NorthingM) const {
  double lat = 0, lon = 0;
  Tm_->Reverse(0, EastingM, NorthingM, lat, lon);
  return {lat, lon};
}

}  // namespace varnolix
