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

 private:
  TDialogs& Dialogs_;
  ResultStore& Results_;
  FileChooser& Files_;
};

}  // namespace varnolix
