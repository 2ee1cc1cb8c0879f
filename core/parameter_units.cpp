#include "core/parameter_units.h"

#include <algorithm>
#include <cmath>

#include "core/errors.h"
#include "core/numtext.h"

namespace varnolix {

std::optional<TRotationUnit> RotationUnitOfKey(std::string_view Key) {
  if (Key == "sec" || Key == "second" || Key == "arcsec") return TRotationUnit::ArcSecond;
  if (Key == "rad" || Key == "radian") return TRotationUnit::Radian;
  return std::nullopt;
}

std::optional<TScaleUnit> ScaleUnitOfKey(std::string_view Key) {
  if (Key == "ppm") return TScaleUnit::Ppm;
  if (Key == "factor") return TScaleUnit::Factor;
  return std::nullopt;
}

std::string_view RotationUnitKey(TRotationUnit U) { return U == TRotationUnit::ArcSecond ? "sec" : "rad"; }
std::string_view ScaleUnitKey(TScaleUnit U) { return U == TScaleUnit::Ppm ? "ppm" : "factor"; }

double RotationToSeconds(double Value, TRotationUnit Unit) {
  if (!std::isfinite(Value)) throw TInputError("旋转参数不是有限数");
  if (Unit == TRotationUnit::ArcSecond) return Value;
  if (std::fabs(Value) > 0.01)
    throw TInputError("旋转 " + FormatShortest(Value) + " 弧度超过 0.01（约 34 分）：数值像是秒，请检查旋转单位");
  return Value * kSecondsPerRadian;
}

double SecondsToRotation(double Seconds, TRotationUnit Unit) {
  return Unit == TRotationUnit::ArcSecond ? Seconds : Seconds / kSecondsPerRadian;
}

double ScaleToPpm(double Value, TScaleUnit Unit) {
  if (!std::isfinite(Value)) throw TInputError("尺度参数不是有限数");
  if (Unit == TScaleUnit::Factor) {
    if (Value < 0.9 || Value > 1.1)
      throw TInputError("尺度因子 " + FormatShortest(Value) + " 不在 0.9 到 1.1 之间：数值像是尺度差，请用 ppm");
    return (Value - 1) * 1e6;
  }
  if (std::fabs(Value) > 100'000)
    throw TInputError("尺度 " + FormatShortest(Value) + " ppm 超过 ±100000：数值像是尺度因子，请检查尺度单位");
  return Value;
}

double PpmToScale(double Ppm, TScaleUnit Unit) { return Unit == TScaleUnit::Ppm ? Ppm : 1 + Ppm * 1e-6; }

TSevenParameters ThreeParameters(double Dx, double Dy, double Dz) {
  TSevenParameters p;
  p.Dx = Dx;
  p.Dy = Dy;
  p.Dz = Dz;
  return p;
}

TConventionCheck CheckConventions(const TSevenParameters& Params, const std::vector<TCommonGeocentric>& Points) {
  if (Points.empty()) throw TInputError("检查旋转约定需要至少一个已知点");
  TConventionCheck check;
  const TRotationConvention conventions[2] = {TRotationConvention::PositionVector,
                                              TRotationConvention::CoordinateFrame};
  for (int c = 0; c < 2; ++c) {
    TSevenParameters p = Params;
    p.Convention = conventions[c];
    TConventionFit& fit = check.Fits[c];
    fit.Convention = conventions[c];
    double sum = 0;
    for (const TCommonGeocentric& pt : Points) {
      const TGeocentricPoint t = ApplySevenParameters(p, pt.Source);
      TPointResidual v;
      v.V[0] = t.X - pt.Target.X;
      v.V[1] = t.Y - pt.Target.Y;
      v.V[2] = t.Z - pt.Target.Z;
      v.Length = std::sqrt(v.V[0] * v.V[0] + v.V[1] * v.V[1] + v.V[2] * v.V[2]);
      sum += v.Length * v.Length;
      fit.Max = std::max(fit.Max, v.Length);
      fit.Residuals.push_back(v);
    }
    fit.Rms = std::sqrt(sum / static_cast<double>(Points.size()));
  }
  const double pv = check.Fits[0].Rms, cf = check.Fits[1].Rms;
  if (pv < cf / 3) check.Fitting = TRotationConvention::PositionVector;
  else if (cf < pv / 3) check.Fitting = TRotationConvention::CoordinateFrame;
  return check;
}

}  // namespace varnolix
