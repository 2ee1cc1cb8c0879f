#include "ui/Dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

#include "ui/unInputString.h"
#include "ui/unTFInformation.h"

namespace varnolix {

void TWidgetDialogs::Error(const QString& Text) {
  QMessageBox Box(QMessageBox::Critical, QStringLiteral("错误"), Text, QMessageBox::Ok, Owner_);
  Box.exec();
}

bool TWidgetDialogs::Question(const QString& Text) {
  QMessageBox Box(QMessageBox::Question, QStringLiteral("确认"), Text, QMessageBox::Yes | QMessageBox::No, Owner_);
  Box.setDefaultButton(QMessageBox::Yes);
  return Box.exec() == QMessageBox::Yes;
}

std::optional<QString> TWidgetDialogs::InputString(const QString& Caption, const QString& Prompt,
                                                   const QString& Initial) {
  QString Value = Initial;
  if (!varnolix::InputString(Owner_, Caption, Prompt, Value)) return std::nullopt;
  return Value;
}

std::optional<QString> TWidgetDialogs::OpenFile(const QString& Filter) {
  const QString Path = QFileDialog::getOpenFileName(Owner_, QString(), QString(), QtFileFilter(Filter));
  if (Path.isEmpty()) return std::nullopt;
  return Path;
}

std::optional<QString> TWidgetDialogs::SaveFile(const QString& Filter, const QString& DefaultExt) {
  QFileDialog Dialog(Owner_, QString(), QString(), QtFileFilter(Filter));
  Dialog.setAcceptMode(QFileDialog::AcceptSave);
  Dialog.setFileMode(QFileDialog::AnyFile);
  Dialog.setDefaultSuffix(DefaultExt.startsWith(u'.') ? DefaultExt.mid(1) : DefaultExt);
  if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return std::nullopt;
  return Dialog.selectedFiles().constFirst();
}

void TWidgetDialogs::ShowStandardInformation(const TStandardMapUnion& Sheet) {
  TfrmTFInformation Dialog(Owner_);
  Dialog.ShowStandard(Sheet);
  Dialog.exec();
}

void TWidgetDialogs::ShowCustomInformation(const TCustomMapUnion& Sheet) {
  TfrmTFInformation Dialog(Owner_);
  Dialog.ShowCustom(Sheet);
  Dialog.exec();
}

QString QtFileFilter(const QString& Filter) {
  if (Filter.isEmpty()) return QString();
  const QStringList Parts = Filter.split(u'|');
  QStringList Out;
  for (qsizetype i = 0; i + 1 < Parts.size(); i += 2) {
    const QString& Name = Parts[i];
    const QString Patterns = QString(Parts[i + 1]).replace(u';', u' ');
    // Qt reads the patterns only from ASCII parentheses at the end, so a
    // description with full-width ones ("文本文件（*.txt）") gets them added.
    const QString Tail = QStringLiteral("(") + Patterns + u')';
    Out << (Name.endsWith(Tail) ? Name : Name + u' ' + Tail);
  }
  if (Parts.size() % 2 == 1) Out << Parts.constLast();
  return Out.join(QStringLiteral(";;"));
}

}  // namespace varnolix
