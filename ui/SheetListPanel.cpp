#include "ui/SheetListPanel.h"

#include <QAbstractButton>

#include "ui/Dialogs.h"
#include "ui/SheetList.h"

namespace varnolix {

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
}

void SheetListPanel::showInformation() {
  const int Row = List_->CurrentRow();
  if (Row < 0) return;
  const TMapUnionObject& Object = model()->At(static_cast<std::size_t>(Row)).Object;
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
