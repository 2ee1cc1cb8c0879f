// The window's two file dialogs, "SaveDialog1" and "OpenDialog1": each starts
// with the name last chosen in it, through the window's TDialogs.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "ui/Dialogs.h"

namespace varnolix {

// The question before Files, which exist, are replaced.
QString ReplaceQuestion(const QStringList& Files);
// True when none of Files exists, or the user answers "是" to the one
// question that names every one that does.
bool MayReplace(TDialogs& Dialogs, const QStringList& Files);

inline const QString kTextFilter = QStringLiteral("文本文件（*.txt）|*.txt");

class FileChooser {
 public:
  explicit FileChooser(TDialogs& Dialogs) : Dialogs_(Dialogs) {}

  struct TSaveChoice {
    QString FileName;
    int FilterIndex = 0;  // the filter pair it was chosen under, 0 for the first
  };
  // The files that writing to a chosen name replaces (a .mif and its .mid,
  // each file of a Shapefile's set); none given: the file of the name.
  using TReplacedFiles = std::function<QStringList(const QString& FileName)>;
  // The save dialog with Filter, starting with the last name written and DefaultExt
  // ("txt", no dot) as its extension. A name chosen without an extension gets
  // that of the chosen filter (DefaultExt for the first). When files that
  // writing it replaces exist, one question names every one of them; "否"
  // answers as the dialog's 取消 does, and nothing is written.
  std::optional<TSaveChoice> chooseSave(const QString& Filter, const QString& DefaultExt,
                                        const TReplacedFiles& Replaced = {});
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
