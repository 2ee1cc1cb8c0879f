#include "ui/FileChooser.h"

namespace varnolix {

std::optional<FileChooser::TSaveChoice> FileChooser::chooseSave(const QString& Filter, const QString& DefaultExt) {
  // The dialog keeps the last name chosen, with the extension of this export.
  const std::optional<TDialogs::TSaveAnswer> Answer =
      Dialogs_.SaveFile(Filter, DefaultExt, WithExtension(SaveName_, DefaultExt));
  if (!Answer) return std::nullopt;
  const QString Ext = Answer->FilterIndex <= 0 ? DefaultExt : FilterExtension(Filter, Answer->FilterIndex);
  const QString Name = WithDefaultExtension(Answer->FileName, Ext);
  SaveName_ = Name;
  return TSaveChoice{Name, Answer->FilterIndex};
}

std::optional<QString> FileChooser::chooseOpen() {
  const std::optional<QString> Answer = Dialogs_.OpenFile(kTextFilter, OpenName_);
  if (!Answer) return std::nullopt;
  OpenName_ = *Answer;
  return Answer;
}

}  // namespace varnolix
