// Least-squares solution of the seven- and four-parameter transformations from
// common points known in both datums.
//
// Every coordinate is one observation of equal weight. The unit-weight root
// mean square error is sqrt(sum of squared residuals / redundancy), with the
// redundancy 3n - 7 (seven parameters) or 2n - 4 (four). The solution is
// computed on coordinates reduced to their centroids, so that the large
// absolute coordinates (geocentric, or eastings with a zone prefix) do not
// spoil it; it is then expressed for the absolute coordinates and the
// residuals come from the same Apply functions that `transform` uses.
// Noise-free points give back the parameters to about 1e-9 m, 1e-9" and
// 1e-9 ppm over a network of a few hundred kilometres.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/transform.h"

namespace varnolix {

// A point set from which the parameters cannot be determined. what() says why
// and names the points concerned.
class TDegeneratePointsError : public TVarnolixError {
 public:
  enum class TReason { TooFew, Coincident, Collinear };
  TDegeneratePointsError(TReason Why, const std::string& Text) : TVarnolixError(Text), Reason_(Why) {}
  TReason Reason() const { return Reason_; }

 private:
  TReason Reason_;
};

struct TCommonGeocentric {
  std::string Name;
  TGeocentricPoint Source;
  TGeocentricPoint Target;
};

struct TCommonPlane {
  std::string Name;
  TPlanePoint Source;
  TPlanePoint Target;
};

// The residuals of one point: the transformed source less the given target
// (metres), and their length.
struct TPointResidual {
  double V[3] = {0, 0, 0};  // X, Y, Z (seven) or X, Y and 0 (four)
  double Length = 0;
  bool Flagged = false;     // Length exceeds three times the RMS error
};

// What every solution reports besides its parameters.
struct TSolutionQuality {
  std::vector<TPointResidual> Residuals;  // one per common point, in their order
  int Redundancy = 0;                     // observations less unknowns
  double Rms = 0;                         // unit-weight RMS error (metres); 0 without redundancy
  std::vector<std::size_t> Flagged;       // indexes of the points beyond 3 × Rms
};

struct TSevenSolution {
  TSevenParameters Parameters;
  // Standard errors of Dx, Dy, Dz (metres), Rx, Ry, Rz (seconds of arc) and
  // the scale (ppm) from Rms and the normal matrix; 0 without redundancy.
  double StdDev[7] = {0, 0, 0, 0, 0, 0, 0};
  TSolutionQuality Quality;
};

struct TFourSolution {
  TFourParameters Parameters;
  double StdDev[4] = {0, 0, 0, 0};  // Dx, Dy (metres), rotation (seconds of arc), scale (ppm)
  TSolutionQuality Quality;
};

// At least three points, no two within 1 mm of each other (source
// coordinates), not all on one straight line. Throws TDegeneratePointsError.
TSevenSolution SolveSevenParameters(const std::vector<TCommonGeocentric>& Points, TRotationConvention Convention);

// At least two points, no two within 1 mm of each other. Throws
// TDegeneratePointsError.
TFourSolution SolveFourParameters(const std::vector<TCommonPlane>& Points);

}  // namespace varnolix
