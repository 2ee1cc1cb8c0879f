#include "ui/FileChooser.h"

namespace varnolix {

std::optional<FileChooser::TSaveChoice> FileChooser::chooseSave(const QString& Filter, const QString& DefaultExt) {
  // The dialog keeps the last name chosen, with the extension of this export.
  const std::optional<TDialogs::TSaveAnswer> Answer =
      Dialogs_.SaveFile(Filter, DefaultExt, WithExtension(SaveName_, DefaultExt));
  if (!Answer) return std::nullopt;
  const QString Ext = Answer->FilterIndex <= 0 ? DefaultExt : FilterExtension(Filter, Answer->FilterIndex);
  // The name is kept only once a file of it has been written (saved()), so
  // that after a failed write the dialog offers the last name that worked.
  return TSaveChoice{WithDefaultExtension(Answer->FileName, Ext), Answer->FilterIndex};
}

std::optional<QString> FileChooser::chooseOpen() {
  const std::optional<QString> Answer = Dialogs_.OpenFile(kTextFilter, OpenName_);
  if (!Answer) return std::nullopt;
  OpenName_ = *Answer;
  return Answer;
}

}  // namespace varnolix
