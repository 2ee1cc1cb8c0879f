// Transformation parameters as other programs give them: rotations in seconds
// of arc or in radians, scale as a difference in ppm or as a factor, and an
// unstated rotation convention that known points decide.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/transform.h"
#include "core/transform_solve.h"

namespace varnolix {

enum class TRotationUnit { ArcSecond, Radian };
enum class TScaleUnit { Ppm, Factor };

// "sec" / "rad" and "ppm" / "factor", as the options and parameter files take
// them ("second", "arcsec" and "radian" are taken too); nothing otherwise.
std::optional<TRotationUnit> RotationUnitOfKey(std::string_view Key);
std::optional<TScaleUnit> ScaleUnitOfKey(std::string_view Key);
std::string_view RotationUnitKey(TRotationUnit U);
std::string_view ScaleUnitKey(TScaleUnit U);

// A rotation in Unit to seconds of arc. Throws TInputError for a value that is
// not finite or, in radians, beyond 0.01 (about 34′: no datum shift turns so
// far, so it is a value in another unit).
double RotationToSeconds(double Value, TRotationUnit Unit);
double SecondsToRotation(double Seconds, TRotationUnit Unit);

// A scale in Unit to the difference in ppm: a factor k is (k - 1) · 10⁶.
// Throws TInputError for a factor outside 0.9..1.1 (a difference, not a
// factor) or a ppm value beyond ±100,000 (a factor written as ppm).
double ScaleToPpm(double Value, TScaleUnit Unit);
double PpmToScale(double Ppm, TScaleUnit Unit);

// Three parameters: translations only.
TSevenParameters ThreeParameters(double Dx, double Dy, double Dz);

// The fit of one rotation convention on known points.
struct TConventionFit {
  TRotationConvention Convention = TRotationConvention::PositionVector;
  std::vector<TPointResidual> Residuals;  // transformed source less target (metres), one per point
  double Rms = 0;                         // sqrt of the mean squared residual length (metres)
  double Max = 0;                         // the largest residual length (metres)
};

struct TConventionCheck {
  TConventionFit Fits[2];  // position_vector, coordinate_frame
  // The convention that fits: its RMS is below a third of the other's. None
  // when the two are that close (rotations too small to tell apart, or the
  // parameters fit neither).
  std::optional<TRotationConvention> Fitting;
};

// Applies Params in both conventions (its own Convention is ignored) to the
// sources of Points and compares them with the targets. Throws TInputError
// without points.
TConventionCheck CheckConventions(const TSevenParameters& Params, const std::vector<TCommonGeocentric>& Points);

}  // namespace varnolix
