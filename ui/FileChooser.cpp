#include "ui/FileChooser.h"

#include <QDir>
#include <QFileInfo>

namespace varnolix {

QString ReplaceQuestion(const QStringList& Files) {
  if (Files.size() == 1) return QStringLiteral("文件“%1”已存在，要替换它吗？").arg(QDir::toNativeSeparators(Files[0]));
  QString Text = QStringLiteral("以下 %1 个文件已存在，将一起被替换：\n").arg(Files.size());
  for (const QString& F : Files) Text += QDir::toNativeSeparators(F) + u'\n';
  return Text + QStringLiteral("要替换它们吗？");
}

bool MayReplace(TDialogs& Dialogs, const QStringList& Files) {
  QStringList Existing;
  for (const QString& F : Files) {
    const QFileInfo Info(F);
    if (Info.exists() || Info.isSymLink()) Existing << F;
  }
  return Existing.isEmpty() || Dialogs.Question(ReplaceQuestion(Existing));
}

std::optional<FileChooser::TSaveChoice> FileChooser::chooseSave(const QString& Filter, const QString& DefaultExt,
                                                                const TReplacedFiles& Replaced) {
  // The dialog keeps the last name chosen, with the extension of this export.
  const std::optional<TDialogs::TSaveAnswer> Answer =
      Dialogs_.SaveFile(Filter, DefaultExt, WithExtension(SaveName_, DefaultExt));
  if (!Answer) return std::nullopt;
  const QString Ext = Answer->FilterIndex <= 0 ? DefaultExt : FilterExtension(Filter, Answer->FilterIndex);
  // The name is kept only once a file of it has been written (saved()), so
  // that after a failed write the dialog offers the last name that worked.
  TSaveChoice Choice{WithDefaultExtension(Answer->FileName, Ext), Answer->FilterIndex};
  if (!MayReplace(Dialogs_, Replaced ? Replaced(Choice.FileName) : QStringList{Choice.FileName})) return std::nullopt;
  return Choice;
}

std::optional<QString> FileChooser::chooseOpen() {
  const std::optional<QString> Answer = Dialogs_.OpenFile(kTextFilter, OpenName_);
  if (!Answer) return std::nullopt;
  OpenName_ = *Answer;
  return Answer;
}

}  // namespace varnolix
