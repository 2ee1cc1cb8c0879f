// The export commands: a stored result written into the file of a format of
// the format table, through the format's sheet sink and the one driver that
// the command-line tool writes with, to a file the user chooses; and the
// frames. They read the stored results, never the lists, so check marks and
// deletions do not change what is written.
#pragma once

#include <QObject>
#include <QString>

#include "ui/ResultStore.h"

namespace varnolix {

class FileChooser;
class TDialogs;
struct TFormatInfo;

class ExportCommands : public QObject {
  Q_OBJECT

 public:
  ExportCommands(TDialogs& Dialogs, ResultStore& Results, FileChooser& Files, QObject* Parent = nullptr);

  // Source in the file of Format (an entry of the export menu; a workbook's
  // entry writes .xls or .xlsx by the name chosen or, for a name with
  // neither, by the filter it was chosen under). A result the format cannot
  // hold asks for nothing: the independent grid has no degrees, None no
  // result. An empty result, and a result the format refuses (KML of an old
  // datum), are refused with the reason before any file is asked for.
  // Big results are written on worker threads with the progress dialog and
  // 取消; a cancel leaves any earlier file or file set whole.
  void exportAs(TResultSource Source, const TFormatInfo& Format);

  // Why Format's entry is off for Source, as its tool tip says; empty when
  // the entry is on.
  static QString refusalOf(const TFormatInfo& Format, TResultSource Source);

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
