// The export commands: a stored result written as a MIF/MID pair (geodetic
// or plane form) or as a workbook, to a file the user chooses. They read the
// stored results, never the lists, so check marks and deletions do not
// change what is written.
#pragma once

#include <QObject>

#include "ui/ResultStore.h"

namespace varnolix {

class FileChooser;
class TDialogs;

class ExportCommands : public QObject {
  Q_OBJECT

 public:
  enum class TMifForm { Geodetic, Plane };

  ExportCommands(TDialogs& Dialogs, ResultStore& Results, FileChooser& Files, QObject* Parent = nullptr);

  // The MIF/MID pair of Source. The independent grid has no geodetic form
  // and None no result: then no file is asked for.
  void exportMif(TResultSource Source, TMifForm Form);
  // The workbook of Source, .xls or .xlsx by the name chosen (or, for a name
  // without either, by the filter it was chosen under).
  void exportWorkbook(TResultSource Source);

  // The formats of the GIS and CAD programs and the index-map picture.
  enum class TGisFormat { Shapefile, GeoPackage, FlatGeobuf, Kml, DxfDegrees, DxfPlane, Svg };
  // Source as a dataset of Format: the GDAL formats in the datum's
  // geographic system (an independent grid without one), KML only from
  // CGCS2000, DXF in degrees or plane coordinates, the SVG index map. A
  // format the result cannot be written in is refused with the reason before
  // any file is asked for; the independent grid has no degrees form, and then
  // nothing is asked at all, as for the geodetic MIF.
  void exportGis(TResultSource Source, TGisFormat Format);

  // The frames (图廓整饰) of Source's sheets into one DXF drawing, or one
  // sheet's into an SVG page. The notes and a names file are asked once
  // (no names file: no names); an independent grid is framed only when its
  // sheets are those of an urban scheme, whose scale it then has.
  void exportFrames(TResultSource Source);

 private:
  // An empty result is refused, as the preview refuses it, before any file
  // is asked for; true when refused.
  bool refuseEmpty(TResultSource Source) const;

  TDialogs& Dialogs_;
  ResultStore& Results_;
  FileChooser& Files_;
};

}  // namespace varnolix
