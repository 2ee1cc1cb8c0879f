#include "ui/Dialogs.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QDateTime>
#include <QMessageBox>
#include <QProgressDialog>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "core/errors.h"
#include "ui/DialogPlacement.h"
#include "ui/LongWork.h"
#include "ui/IndexMapPreviewDialog.h"
#include "ui/PointInputDialog.h"
#include "ui/TextInputDialog.h"
#include "ui/SheetInfoDialog.h"

namespace varnolix {

namespace {

// The file dialog's columns of size, type and date in Chinese whatever the
// system's locale: the toolkit writes them in the system's language ("0
// bytes", "plain text document", "21 Dec 2026") even where its own captions
// are translated.
class TChineseFileColumns final : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& Index, int Role) const override {
    const auto* Files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (Role != Qt::DisplayRole || Index.column() == 0 || !Files) return QIdentityProxyModel::data(Index, Role);
    const QModelIndex Source = mapToSource(Index);
    const QFileInfo Info = Files->fileInfo(Source);
    switch (Index.column()) {
      case 1:
        return Info.isDir() ? QString() : SizeText(Info.size());
      case 2:
        if (Info.isDir()) return QStringLiteral("文件夹");
        return Info.suffix().isEmpty() ? QStringLiteral("文件") : Info.suffix().toUpper() + QStringLiteral(" 文件");
      case 3:
        return Files->lastModified(Source).toString(QStringLiteral("yyyy/M/d HH:mm"));
      default:
        return QIdentityProxyModel::data(Index, Role);
    }
  }

  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override {
    // "大小", where the toolkit's translation reads "体积" (volume).
    if (Section == 1 && Orientation == Qt::Horizontal && Role == Qt::DisplayRole) return QStringLiteral("大小");
    return QIdentityProxyModel::headerData(Section, Orientation, Role);
  }

 private:
  // "512 字节", "2.9 KB", "1.4 MB", as Chinese desktops write sizes.
  static QString SizeText(qint64 Bytes) {
    if (Bytes < 1024) return QStringLiteral("%1 字节").arg(Bytes);
    double Size = static_cast<double>(Bytes) / 1024;
    int Unit = 0;
    for (; Size >= 1024 && Unit < 3; ++Unit) Size /= 1024;
    static const char* const kUnits[] = {"KB", "MB", "GB", "TB"};
    return QStringLiteral("%1 %2").arg(Size, 0, 'f', 1).arg(QLatin1String(kUnits[Unit]));
  }
};

// The window's own file dialog (not the desktop's, which speaks the
// desktop's language), centred on the window, with Chinese columns.
void PrepareFileDialog(QFileDialog& Dialog, QWidget* Owner) {
  CentreOnOwner(&Dialog, Owner);
  Dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  Dialog.setProxyModel(new TChineseFileColumns(&Dialog));
  // "文本文件（*.txt）", not "文本文件（*.txt） (*.txt)".
  Dialog.setOption(QFileDialog::HideNameFilterDetails, true);
}

}  // namespace

QString ErrorText(const std::exception& Error) {
  if (const auto* Limit = dynamic_cast<const TSheetLimitError*>(&Error);
      Limit && std::isfinite(Limit->Count()) && Limit->Count() < 1e18)
    return QString::fromStdString(SheetLimitMessage(CountText(Limit->Count()).toStdString(),
                                                    CountText(static_cast<double>(Limit->Limit())).toStdString()));
  return QString::fromUtf8(Error.what());
}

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
  PrepareFileDialog(Dialog, Owner_);
  Dialog.setAcceptMode(QFileDialog::AcceptOpen);
  Dialog.setFileMode(QFileDialog::ExistingFile);
  if (!FileName.isEmpty()) Dialog.selectFile(FileName);
  if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return std::nullopt;
  return Dialog.selectedFiles().constFirst();
}

std::optional<TDialogs::TSaveAnswer> TWidgetDialogs::SaveFile(const QString& Filter, const QString& DefaultExt,
                                                              const QString& FileName) {
  QFileDialog Dialog(Owner_, QString(), QString(), QtFileFilter(Filter));
  PrepareFileDialog(Dialog, Owner_);
  Dialog.setAcceptMode(QFileDialog::AcceptSave);
  Dialog.setFileMode(QFileDialog::AnyFile);
  // The save dialog of the window replaces a file of the chosen name without
  // asking, as every command that uses it expects.
  Dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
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

void TWidgetDialogs::ShowAreaSheetInformation(const TStandardMapUnion& Sheet, const TSheetAreaMark& Area) {
  SheetInfoDialog Dialog(Owner_);
  Dialog.showStandard(Sheet);
  Dialog.showArea(Area);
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
