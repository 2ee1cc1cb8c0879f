#include "ui/Dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QStringList>
#include <algorithm>

#include "ui/DialogPlacement.h"
#include "ui/IndexMapPreviewDialog.h"
#include "ui/PointInputDialog.h"
#include "ui/TextInputDialog.h"
#include "ui/SheetInfoDialog.h"

namespace varnolix {

void TWidgetDialogs::Error(const QString& Text) {
  // Messages built from file lines separate them by CR LF; the box breaks
  // lines at LF only.
  QString Shown = Text;
  Shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QMessageBox Box(QMessageBox::Critical, QStringLiteral("错误"), Shown, QMessageBox::Ok, Owner_);
  CentreOnOwner(&Box, Owner_);
  Box.setTextFormat(Qt::PlainText);
  Box.exec();
}

bool TWidgetDialogs::Question(const QString& Text) {
  QMessageBox Box(QMessageBox::Question, QStringLiteral("确认"), Text, QMessageBox::Yes | QMessageBox::No, Owner_);
  CentreOnOwner(&Box, Owner_);
  Box.setDefaultButton(QMessageBox::Yes);
  return Box.exec() == QMessageBox::Yes;
}

std::optional<QString> TWidgetDialogs::InputString(const QString& Caption, const QString& Prompt,
                                                   const QString& Initial) {
  QString Value = Initial;
  if (!varnolix::InputString(Owner_, Caption, Prompt, Value)) return std::nullopt;
  return Value;
}

std::optional<std::array<double, 2>> TWidgetDialogs::InputPoint(const QString& Caption, const QString& Label1,
                                                                const QString& Label2,
                                                                const std::array<double, 2>& Values) {
  std::array<double, 2> V = Values;
  if (!varnolix::InputPoint(Owner_, Caption, Label1, Label2, V)) return std::nullopt;
  return V;
}

std::optional<QString> TWidgetDialogs::OpenFile(const QString& Filter, const QString& FileName) {
  QFileDialog Dialog(Owner_, QString(), QString(), QtFileFilter(Filter));
  CentreOnOwner(&Dialog, Owner_);
  Dialog.setAcceptMode(QFileDialog::AcceptOpen);
  Dialog.setFileMode(QFileDialog::ExistingFile);
  Dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  if (!FileName.isEmpty()) Dialog.selectFile(FileName);
  if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return std::nullopt;
  return Dialog.selectedFiles().constFirst();
}

std::optional<TDialogs::TSaveAnswer> TWidgetDialogs::SaveFile(const QString& Filter, const QString& DefaultExt,
                                                              const QString& FileName) {
  QFileDialog Dialog(Owner_, QString(), QString(), QtFileFilter(Filter));
  CentreOnOwner(&Dialog, Owner_);
  Dialog.setAcceptMode(QFileDialog::AcceptSave);
  Dialog.setFileMode(QFileDialog::AnyFile);
  // The save dialog of the window replaces a file of the chosen name without
  // asking, as every command that uses it expects.
  Dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  // "文本文件（*.txt）", not "文本文件（*.txt） (*.txt)".
  Dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  const QStringList Filters = Dialog.nameFilters();
  if (!FileName.isEmpty()) Dialog.selectFile(FileName);
  if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return std::nullopt;
  // The extension of the filter chosen when the dialog closed goes to a name
  // typed without one.
  // With the details hidden the dialog may answer with the caption alone.
  const QString Selected = Dialog.selectedNameFilter();
  int Index = 0;
  for (qsizetype i = 0; i < Filters.size(); ++i)
    if (Filters[i] == Selected || Filters[i].startsWith(Selected + QStringLiteral(" ("))) {
      Index = static_cast<int>(i);
      break;
    }
  const QString Ext = Index == 0 ? (DefaultExt.startsWith(u'.') ? DefaultExt.mid(1) : DefaultExt)
                                 : FilterExtension(Filter, Index);
  return TSaveAnswer{WithDefaultExtension(Dialog.selectedFiles().constFirst(), Ext), Index};
}

void TWidgetDialogs::ShowStandardInformation(const TStandardMapUnion& Sheet) {
  SheetInfoDialog Dialog(Owner_);
  Dialog.showStandard(Sheet);
  Dialog.exec();
}

void TWidgetDialogs::ShowCustomInformation(const TCustomMapUnion& Sheet) {
  SheetInfoDialog Dialog(Owner_);
  Dialog.showCustom(Sheet);
  Dialog.exec();
}

namespace {

class TSilentProgress : public TProgressView {
 public:
  void SetValue(std::size_t) override {}
  bool Cancelled() const override { return false; }
};

// A modal QProgressDialog, its bar scaled to int.
class TProgressDialogView : public TProgressView {
 public:
  TProgressDialogView(QWidget* Owner, const QString& Label, std::size_t Total)
      : Dialog_(Label, QStringLiteral("取消"), 0, 1000, Owner), Total_(Total) {
    Dialog_.setWindowTitle(QStringLiteral("请稍候"));
    Dialog_.setWindowModality(Qt::ApplicationModal);
    Dialog_.setMinimumDuration(0);
    Dialog_.setAutoClose(false);
    Dialog_.setAutoReset(false);
    CentreOnOwner(&Dialog_, Owner);
    Dialog_.setValue(0);
    Dialog_.show();
  }
  void SetValue(std::size_t Done) override {
    const double Part = Total_ ? static_cast<double>(Done) / static_cast<double>(Total_) : 0;
    Dialog_.setValue(static_cast<int>(std::min(Part, 1.0) * 1000));
  }
  bool Cancelled() const override { return Dialog_.wasCanceled(); }

 private:
  QProgressDialog Dialog_;
  std::size_t Total_;
};

}  // namespace

std::unique_ptr<TProgressView> TDialogs::Progress(const QString&, std::size_t) {
  return std::make_unique<TSilentProgress>();
}

std::unique_ptr<TProgressView> TWidgetDialogs::Progress(const QString& Label, std::size_t Total) {
  return std::make_unique<TProgressDialogView>(Owner_, Label, Total);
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

QString FilterExtension(const QString& Filter, int Index) {
  const QStringList Parts = Filter.split(u'|');
  const qsizetype At = 2 * static_cast<qsizetype>(Index) + 1;
  if (Index < 0 || At >= Parts.size()) return QString();
  const QString Pattern = Parts[At].section(u';', 0, 0).trimmed();
  if (!Pattern.startsWith(QStringLiteral("*.")) || Pattern.size() < 3) return QString();
  const QString Ext = Pattern.mid(2);
  return Ext.contains(u'*') || Ext.contains(u'?') ? QString() : Ext;
}

QString WithDefaultExtension(const QString& FileName, const QString& Ext) {
  if (Ext.isEmpty() || FileName.isEmpty()) return FileName;
  const QString Last = FileName.mid(FileName.lastIndexOf(u'/') + 1);
  if (Last.contains(u'.')) return FileName;
  return FileName + u'.' + Ext;
}

QString WithExtension(const QString& FileName, const QString& Ext) {
  if (Ext.isEmpty() || FileName.isEmpty()) return FileName;
  const qsizetype NameStart = FileName.lastIndexOf(u'/') + 1;
  const qsizetype Dot = FileName.lastIndexOf(u'.');
  const QString Stem = Dot >= NameStart ? FileName.left(Dot) : FileName;
  return Stem + u'.' + Ext;
}

void TDialogs::ShowIndexMap(const ResultStore&, const TResultSource&, const TIndexMapFrame&) {}

void TWidgetDialogs::ShowIndexMap(const ResultStore& Results, const TResultSource& Source,
                                  const TIndexMapFrame& Frame) {
  IndexMapPreviewDialog Dialog(*this, Results, Source, Frame, Owner_);
  Dialog.exec();
}

}  // namespace varnolix
