// The window's two file dialogs, "SaveDialog1" and "OpenDialog1": each starts
// with the name last chosen in it, through the window's TDialogs.
#pragma once

#include <QString>
#include <optional>

#include "ui/Dialogs.h"

namespace varnolix {

inline const QString kTextFilter = QStringLiteral("文本文件（*.txt）|*.txt");

class FileChooser {
 public:
  explicit FileChooser(TDialogs& Dialogs) : Dialogs_(Dialogs) {}

  struct TSaveChoice {
    QString FileName;
    int FilterIndex = 0;  // the filter pair it was chosen under, 0 for the first
  };
  // The save dialog with Filter, starting with the last name written and DefaultExt
  // ("txt", no dot) as its extension. A name chosen without an extension gets
  // that of the chosen filter (DefaultExt for the first).
  std::optional<TSaveChoice> chooseSave(const QString& Filter, const QString& DefaultExt);
  // The open dialog for text files.
  std::optional<QString> chooseOpen();

  // A file of this name was written: the next save dialog starts with it.
  void saved(const QString& FileName) { SaveName_ = FileName; }

 private:
  TDialogs& Dialogs_;
  QString SaveName_;
  QString OpenName_;
};

}  // namespace varnolix
