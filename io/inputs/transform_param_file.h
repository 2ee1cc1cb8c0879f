// The parameter file of a transformation: what `solve` found and `transform`
// reads back.
//
// A text file (GBK, CR LF), one "key = value" a line; "#" starts a comment,
// blank lines are skipped, keys may come in any order:
//
//   model = seven | three | four
//   from = bj54 | xa80 | cgcs2000      (source datum)
//   to = ...                           (target datum)
//   seven:  convention = position_vector | coordinate_frame
//           dx, dy, dz (metres), rx, ry, rz, scale
//   three:  dx, dy, dz (metres): translations only
//   four:   dx, dy (metres), rotation (seconds of arc, counter-clockwise),
//           scale (ppm), zone = 3 | 6, central-meridian (degrees) — the
//           projection the plane coordinates were solved in
//   points, rms (metres): how the parameters were solved (optional)
//   rotation-unit = sec | rad, scale-unit = ppm | factor: the units of the
//           rotations and the scale (seven, four). Written always; a file
//           without them is read in seconds and ppm, unless its values plainly
//           are in the other units (every rotation below 0.0001", a scale
//           within 0.001 of 1), which is refused with a request for the units.
//
// Numbers are written in shortest round-trip form, so that a file read back
// gives the very parameters that were written.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/datum.h"
#include "core/parameter_units.h"
#include "core/transform.h"

namespace varnolix {

enum class TTransformModel { Seven, Four, Three };

// Seven and three parameters act on geocentric coordinates, four on plane ones.
constexpr bool IsGeocentricModel(TTransformModel M) { return M != TTransformModel::Four; }

struct TTransformParameters {
  TTransformModel Model = TTransformModel::Seven;
  TDatum From = TDatum::Beijing1954;
  TDatum To = TDatum::Cgcs2000;
  TSevenParameters Seven;  // when Model is Seven or Three (rotations and scale 0)
  TFourParameters Four;    // when Model is Four
  bool IsThreeDegree = true;   // four: zone width of the plane coordinates
  double CentralMeridian = 0;  // four: their central meridian (degrees; 0 none given)
  std::size_t Points = 0;      // common points of the solution (0: not solved here)
  double Rms = 0;              // unit-weight RMS error of the solution (metres)
  // The units the file gives rotations and scale in; Seven and Four hold
  // seconds and ppm whatever they are.
  TRotationUnit RotationUnit = TRotationUnit::ArcSecond;
  TScaleUnit ScaleUnit = TScaleUnit::Ppm;
  friend bool operator==(const TTransformParameters&, const TTransformParameters&) = default;
};

std::vector<std::string> TransformParameterLines(const TTransformParameters& P);

// Throws TFileFormatError naming FileName and the line for an unknown key, a
// key given twice, a value that does not read; naming the file for a key the
// model needs that is missing.
TTransformParameters ParseTransformParameterLines(const std::vector<std::string>& Lines, const std::string& FileName);

// Writes the lines to Path (GBK, CR LF), replacing any earlier file whole.
void WriteTransformParameterFile(const std::string& Path, const TTransformParameters& P);

TTransformParameters ReadTransformParameterFile(const std::string& Path);

}  // namespace varnolix
