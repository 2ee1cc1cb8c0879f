// The parameter file of a transformation: what `solve` found and `transform`
// reads back.
//
// A text file (GBK, CR LF), one "key = value" a line; "#" starts a comment,
// blank lines are skipped, keys may come in any order:
//
//   model = seven | four
//   from = bj54 | xa80 | cgcs2000      (source datum)
//   to = ...                           (target datum)
//   seven:  convention = position_vector | coordinate_frame
//           dx, dy, dz (metres), rx, ry, rz (seconds of arc), scale (ppm)
//   four:   dx, dy (metres), rotation (seconds of arc, counter-clockwise),
//           scale (ppm), zone = 3 | 6, central-meridian (degrees) — the
//           projection the plane coordinates were solved in
//   points, rms (metres): how the parameters were solved (optional)
//
// Numbers are written in shortest round-trip form, so that a file read back
// gives the very parameters that were written.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/datum.h"
#include "core/transform.h"

namespace varnolix {

enum class TTransformModel { Seven, Four };

struct TTransformParameters {
  TTransformModel Model = TTransformModel::Seven;
  TDatum From = TDatum::Beijing1954;
  TDatum To = TDatum::Cgcs2000;
  TSevenParameters Seven;  // when Model is Seven
  TFourParameters Four;    // when Model is Four
  bool IsThreeDegree = true;   // four: zone width of the plane coordinates
  double CentralMeridian = 0;  // four: their central meridian (degrees; 0 none given)
  std::size_t Points = 0;      // common points of the solution (0: not solved here)
  double Rms = 0;              // unit-weight RMS error of the solution (metres)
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
