// Area files: the user's boundary, line or point layer, read through GDAL's
// vector drivers (Shapefile, GeoPackage, FlatGeobuf, GeoJSON, KML, MapInfo,
// DXF, CSV with a WKT column) and taken to longitude and latitude on the job's
// datum.
//
// The file's coordinate system decides: a geographic system of the datum, or
// a Gauss-Krüger (transverse Mercator, scale 1, no false northing) plane on it,
// with or without the zone prefix. WGS 84 is taken as CGCS2000. Another datum
// needs seven parameters. A file without a system needs one from the caller.
// Edges are straight in the file's own coordinates: the edges of a plane file
// are densified so that none moves more than 1 mm when taken to degrees.
//
// Several features are one area, their union; holes are kept; an invalid
// polygon is repaired by GDAL's make-valid and said so.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/area.h"
#include "core/datum.h"
#include "core/transform.h"
#include "io/text/io_error.h"

namespace varnolix {

// A coordinate system given for a file without one: an EPSG code, or the
// Gauss-Krüger plane of the job's datum on CentralMeridian (degrees; 0: the
// zone of each point is not known, so a central meridian is required).
struct TAreaCrs {
  int Epsg = 0;                // 0: a plane of the job's datum
  double CentralMeridian = 0;  // (degrees) plane only
};

// The plane of a grid of plane sheets, which the area is wanted in.
struct TAreaPlaneTarget {
  // (degrees) the grid's central meridian; 0: not known, the grid is in the
  // file's own plane (a file in degrees then cannot be used).
  double CentralMeridian = 0;
  // (metres) what the grid's eastings add: 500,000, or with the zone prefix;
  // nullopt: as the file's eastings (500,000 for a file in degrees).
  std::optional<double> FalseEasting;
};

struct TAreaReadOptions {
  std::string Path;
  std::string Layer;   // empty: the first layer
  std::string Where;   // GDAL attribute filter; empty: every feature
  TDatum Datum = TDatum::Cgcs2000;
  std::optional<TAreaCrs> AssumedCrs;             // for a file without a system
  std::optional<TDatum> ParamsFrom;               // with Params: the file's datum they start from
  std::optional<TSevenParameters> Params;         // from ParamsFrom to Datum
  double BufferM = 0;                             // widen by this distance on the ground (metres)
  // For a grid of plane sheets: the area in the grid's plane (TAreaFile::Plane)
  // instead of degrees. A file without a system may then be given as the
  // grid's own coordinates (AssumedCrs with Epsg 0 and CentralMeridian 0).
  std::optional<TAreaPlaneTarget> ToPlane;
};

// The area in degrees, and what was done to it that the user should know.
struct TAreaFile {
  TAreaShape Shape;
  std::vector<std::string> Notes;  // one sentence each
  std::string CrsName;             // the system the file was read in
  std::size_t Features = 0;
  // With ToPlane: the area in the grid's plane, edges straight there (a file
  // in degrees or in another plane is densified to 1 mm on the way); the
  // plane's central meridian (0: not known, so no ellipsoidal areas) and what
  // its eastings add (metres).
  TPlaneAreaShape Plane;
  double PlaneCentralMeridian = 0;
  double PlaneFalseEasting = 0;
};

// A file without a coordinate system, and none given for it: the caller may
// ask for one (AssumedCrs) and read again.
class TAreaCrsMissing : public TIoError {
 public:
  using TIoError::TIoError;
};

// Throws TAreaCrsMissing for a file without a system when none is assumed,
// TIoError (naming the file, the layer and the feature id) for a file
// that cannot be opened, a layer that does not exist, a filter GDAL refuses,
// an empty selection, a geometry that cannot be used, a system that cannot be
// used and coordinates outside the datum's range.
TAreaFile ReadAreaFile(const TAreaReadOptions& Options);

// The pieces of an area's polygons inside a rectangle of degrees, for writing
// each boundary sheet's part as its own geometry.
class TAreaClipper {
 public:
  explicit TAreaClipper(const TAreaShape& Shape);
  ~TAreaClipper();
  TAreaClipper(const TAreaClipper&) = delete;
  TAreaClipper& operator=(const TAreaClipper&) = delete;
  // The polygons of the area inside [West, East] x [South, North] (degrees).
  std::vector<TLonLatPolygon> Clip(double West, double South, double East, double North) const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl_;
};

}  // namespace varnolix
