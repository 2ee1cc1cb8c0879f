#include "ui/SheetListPanel.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <algorithm>

#include "ui/Dialogs.h"
#include "ui/FormatFloat.h"
#include "ui/SheetList.h"

namespace varnolix {

namespace {

// The status line takes at least two lines of the window's font under every
// list, and a third when its text needs one.
constexpr int kStatusLines = 2;
constexpr int kStatusPadding = 4;  // pixels

bool EndsWord(QChar C) {
  return C == QChar(0xFF1B) || C == QChar(0xFF1A) || C == QChar(0xFF0C) || C == QChar(0x3001) || C == u'\n';
}

// A label that wraps its text with WrapBetweenWords; the toolkit's own
// wrapping breaks Chinese text between any two characters.
class StatusLine final : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter P(this);
    const QRect Area = contentsRect();
    const int Spacing = fontMetrics().lineSpacing();
    int Top = Area.top();
    for (const QString& Line : WrapBetweenWords(text(), fontMetrics(), Area.width())) {
      style()->drawItemText(&P, QRect(Area.left(), Top, Area.width(), Spacing), Qt::AlignLeft | Qt::AlignTop,
                            palette(), isEnabled(), Line, foregroundRole());
      Top += Spacing;
    }
  }
};

}  // namespace

QStringList WrapBetweenWords(const QString& Text, const QFontMetrics& Metrics, int Width) {
  QStringList Words;
  QString Word;
  for (const QChar C : Text) {
    if (C != u'\n') Word += C;
    if (EndsWord(C)) {
      Words << Word;
      Word.clear();
      if (C == u'\n') Words << QString(QChar(u'\n'));
    }
  }
  if (!Word.isEmpty()) Words << Word;
  QStringList Lines;
  QString Line;
  const auto Fits = [&](const QString& S) { return Metrics.horizontalAdvance(S) <= Width; };
  for (const QString& W : std::as_const(Words)) {
    if (W == QStringLiteral("\n")) {
      Lines << Line;
      Line.clear();
    } else if (Fits(Line + W)) {
      Line += W;
    } else {
      if (!Line.isEmpty()) Lines << Line;
      Line.clear();
      // A word wider than the line: between its characters.
      for (const QChar C : W) {
        if (!Line.isEmpty() && !Fits(Line + C)) {
          Lines << Line;
          Line.clear();
        }
        Line += C;
      }
    }
  }
  if (!Line.isEmpty() || Lines.isEmpty()) Lines << Line;
  return Lines;
}

SheetListPanel::SheetListPanel(QWidget* Parent) : QGroupBox(Parent) {}

SheetListModel* SheetListPanel::model() const { return List_->sheetModel(); }

void SheetListPanel::attach(TDialogs& Dialogs, TInformation Information, QAbstractButton* InfoButton,
                            QAbstractButton* FindButton, QAbstractButton* DeleteButton) {
  Dialogs_ = &Dialogs;
  Information_ = Information;
  List_ = findChild<SheetListView*>(QString(), Qt::FindDirectChildrenOnly);
  Q_ASSERT(List_);
  if (InfoButton) connect(InfoButton, &QAbstractButton::clicked, this, &SheetListPanel::showInformation);
  if (FindButton) connect(FindButton, &QAbstractButton::clicked, this, &SheetListPanel::findItem);
  if (DeleteButton) connect(DeleteButton, &QAbstractButton::clicked, this, &SheetListPanel::deleteChecked);
  if (Information != TInformation::None)
    connect(List_, &SheetListView::doubleClickedAnywhere, this, &SheetListPanel::showInformation);

  // The same commands from the keyboard while the list has the focus: Enter
  // (信息), Ctrl+F (查找), Delete (删除), and the menu key or Shift+F10 for a
  // menu of them, which shows the keys.
  Menu_ = new QMenu(List_);
  Menu_->setObjectName(List_->objectName() + QStringLiteral("Menu"));
  const auto Command = [this](QAbstractButton* Button, const QString& Caption, QKeySequence Keys,
                              void (SheetListPanel::*Slot)()) {
    if (!Button) return;
    QAction* A = Menu_->addAction(Caption, this, Slot);
    A->setShortcut(Keys);
    A->setShortcutContext(Qt::WidgetShortcut);
    List_->addAction(A);
  };
  Command(Information != TInformation::None ? InfoButton : nullptr, QStringLiteral("信息"),
          QKeySequence(Qt::Key_Return), &SheetListPanel::showInformation);
  if (Information != TInformation::None && InfoButton) {
    // Enter of the keypad as well.
    auto* Keypad = new QAction(List_);
    Keypad->setShortcut(QKeySequence(Qt::Key_Enter));
    Keypad->setShortcutContext(Qt::WidgetShortcut);
    connect(Keypad, &QAction::triggered, this, &SheetListPanel::showInformation);
    List_->addAction(Keypad);
  }
  Command(FindButton, QStringLiteral("查找"), QKeySequence::Find, &SheetListPanel::findItem);
  Command(DeleteButton, QStringLiteral("删除"), QKeySequence::Delete, &SheetListPanel::deleteChecked);
  for (const QKeySequence& Keys : {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)}) {
    auto* Open = new QAction(List_);
    Open->setShortcut(Keys);
    Open->setShortcutContext(Qt::WidgetShortcut);
    connect(Open, &QAction::triggered, this, &SheetListPanel::showMenu);
    List_->addAction(Open);
  }
  List_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(List_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& At) { Menu_->popup(List_->viewport()->mapToGlobal(At)); });

  // The status line takes the bottom of the list's place (updateStatus).
  ListArea_ = List_->geometry();
  Status_ = new StatusLine(this);
  Status_->setObjectName(List_->objectName() + QStringLiteral("Status"));
  Status_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  SheetListModel* M = model();
  connect(M, &QAbstractItemModel::modelReset, this, &SheetListPanel::updateStatus);
  connect(M, &QAbstractItemModel::rowsInserted, this, &SheetListPanel::updateStatus);
  connect(M, &QAbstractItemModel::rowsRemoved, this, &SheetListPanel::updateStatus);
  updateStatus();
}

void SheetListPanel::showExportStatus(const ResultStore& Results, std::function<TResultSource()> Source) {
  Results_ = &Results;
  Source_ = std::move(Source);
  connect(&Results, &ResultStore::changed, this, &SheetListPanel::updateStatus);
  updateStatus();
}

void SheetListPanel::changeEvent(QEvent* Event) {
  QGroupBox::changeEvent(Event);
  if (Event->type() == QEvent::FontChange) updateStatus();
}

void SheetListPanel::setCountUnit(const QString& Unit) {
  Unit_ = Unit;
  updateStatus();
}

QString SheetListPanel::statusText() const { return Status_ ? Status_->text() : QString(); }

void SheetListPanel::updateStatus() {
  if (!Status_) return;
  const auto Count = [](std::size_t N) { return FormatFloat(QStringLiteral(",0"), static_cast<double>(N)); };
  QString Text = QStringLiteral("共 %1 %2").arg(Count(model()->count()), Unit_);
  if (Results_ && Source_) {
    const TResultSource Source = Source_();
    const bool Same = Results_->shownIn(Source) == model() && model()->pristine();
    const bool NothingEither = Results_->shownIn(Source) == nullptr && model()->count() == 0;
    if (Source.Kind != TResultSource::TKind::None && !Same && !NothingEither)
      Text += QStringLiteral("；导出将写入：%1，%2 幅").arg(ResultStore::name(Source), Count(Results_->count(Source)));
  }
  Status_->setText(Text);
  Status_->setAccessibleName(Text);
  const int Lines = std::max(kStatusLines, static_cast<int>(
                                               WrapBetweenWords(Text, Status_->fontMetrics(), ListArea_.width()).size()));
  const int Height = Lines * Status_->fontMetrics().lineSpacing() + kStatusPadding;
  const QRect A = ListArea_;
  List_->setGeometry(A.x(), A.y(), A.width(), A.height() - Height);
  Status_->setGeometry(A.x(), A.bottom() + 1 - Height + 2, A.width(), Height - 2);
}

void SheetListPanel::showMenu() {
  if (Menu_->isEmpty()) return;
  // Under the highlighted item, or at the list's corner.
  const int Row = List_->currentRow();
  QRect Item = Row >= 0 ? List_->visualRect(model()->index(Row, 0)) : QRect();
  const QPoint At = Item.isValid() ? Item.bottomLeft() : QPoint(0, 0);
  Menu_->popup(List_->viewport()->mapToGlobal(At));
}

void SheetListPanel::showInformation() {
  const int Row = List_->currentRow();
  if (Row < 0) return;
  const TMapUnionObject Object = model()->object(static_cast<std::size_t>(Row));
  switch (Information_) {
    case TInformation::Standard:
      if (const auto& Mark = Object.AreaMark())
        Dialogs_->ShowAreaSheetInformation(Object.GetStandardMapUnion(), *Mark);
      else
        Dialogs_->ShowStandardInformation(Object.GetStandardMapUnion());
      break;
    case TInformation::Custom:
      Dialogs_->ShowCustomInformation(Object.GetCustomMapUnion());
      break;
    case TInformation::None:
      break;
  }
}

void SheetListPanel::findItem() {
  const std::optional<QString> Text =
      Dialogs_->InputString(QStringLiteral("查找"), QStringLiteral("请输入要查找的数据"), QString());
  if (!Text) return;
  List_->setFocus(Qt::OtherFocusReason);
  const int Row = model()->find(*Text);
  if (Row >= 0) List_->setCurrentRow(Row);
}

void SheetListPanel::deleteChecked() {
  if (!Dialogs_->Question(QStringLiteral("真的要删除选中的数据吗？"))) return;
  List_->removeCheckedItems();
}

}  // namespace varnolix
