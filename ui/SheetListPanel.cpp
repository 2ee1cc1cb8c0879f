#include "ui/SheetListPanel.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>

#include "ui/Dialogs.h"
#include "ui/FormatFloat.h"
#include "ui/SheetList.h"

namespace varnolix {

namespace {

// Two lines of the window's font under every list (pixels).
constexpr int kStatusHeight = 28;

}  // namespace

SheetListPanel::SheetListPanel(QWidget* Parent) : QGroupBox(Parent) {}

SheetListModel* SheetListPanel::model() const { return List_->Model(); }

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

  // The status line takes the bottom of the list's place.
  const QRect L = List_->geometry();
  List_->setGeometry(L.x(), L.y(), L.width(), L.height() - kStatusHeight);
  Status_ = new QLabel(this);
  Status_->setObjectName(List_->objectName() + QStringLiteral("Status"));
  Status_->setGeometry(L.x(), L.bottom() + 1 - kStatusHeight + 2, L.width(), kStatusHeight - 2);
  Status_->setWordWrap(true);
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

void SheetListPanel::setCountUnit(const QString& Unit) {
  Unit_ = Unit;
  updateStatus();
}

QString SheetListPanel::statusText() const { return Status_ ? Status_->text() : QString(); }

void SheetListPanel::updateStatus() {
  if (!Status_) return;
  const auto Count = [](std::size_t N) { return FormatFloat(QStringLiteral(",0"), static_cast<double>(N)); };
  QString Text = QStringLiteral("共 %1 %2").arg(Count(model()->Count()), Unit_);
  if (Results_ && Source_) {
    const TResultSource Source = Source_();
    const bool Same = Results_->shownIn(Source) == model() && model()->Pristine();
    const bool NothingEither = Results_->shownIn(Source) == nullptr && model()->Count() == 0;
    if (Source.Kind != TResultSource::TKind::None && !Same && !NothingEither)
      Text += QStringLiteral("；导出将写入：%1，%2 幅").arg(ResultStore::name(Source), Count(Results_->count(Source)));
  }
  Status_->setText(Text);
  Status_->setAccessibleName(Text);
}

void SheetListPanel::showMenu() {
  if (Menu_->isEmpty()) return;
  // Under the highlighted item, or at the list's corner.
  const int Row = List_->CurrentRow();
  QRect Item = Row >= 0 ? List_->visualRect(model()->index(Row, 0)) : QRect();
  const QPoint At = Item.isValid() ? Item.bottomLeft() : QPoint(0, 0);
  Menu_->popup(List_->viewport()->mapToGlobal(At));
}

void SheetListPanel::showInformation() {
  const int Row = List_->CurrentRow();
  if (Row < 0) return;
  const TMapUnionObject Object = model()->object(static_cast<std::size_t>(Row));
  switch (Information_) {
    case TInformation::Standard:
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
  const int Row = model()->Find(*Text);
  if (Row >= 0) List_->SetCurrentRow(Row);
}

void SheetListPanel::deleteChecked() {
  if (!Dialogs_->Question(QStringLiteral("真的要删除选中的数据吗？"))) return;
  List_->RemoveCheckedItems();
}

}  // namespace varnolix
