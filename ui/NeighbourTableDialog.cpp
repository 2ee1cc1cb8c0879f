#include "ui/NeighbourTableDialog.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/DialogPlacement.h"
#include "ui/WindowFont.h"

namespace varnolix {

NeighbourTableDialog::NeighbourTableDialog(const TNeighbourhood& Hood, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
  setFont(WindowFont());
  setWindowTitle(QStringLiteral("接图表"));
  Table_ = new QTableWidget(3, 3, this);
  Table_->setObjectName(QStringLiteral("NeighbourTable"));
  Table_->setAccessibleName(QStringLiteral("接图表"));
  Table_->horizontalHeader()->hide();
  Table_->verticalHeader()->hide();
  Table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Table_->setSelectionMode(QAbstractItemView::NoSelection);
  Table_->setFocusPolicy(Qt::NoFocus);
  Table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  bool OffGrid = false;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      const QString Text = QString::fromStdString(NeighbourTableCell(Hood, r, c));
      OffGrid = OffGrid || Text.isEmpty();
      auto* Item = new QTableWidgetItem(Text);
      Item->setTextAlignment(Qt::AlignCenter);
      if (r == 1 && c == 1) {
        QFont F = Item->font();
        F.setBold(true);
        Item->setFont(F);
      }
      Table_->setItem(r, c, Item);
    }
  for (int i = 0; i < 3; ++i) {
    Table_->setColumnWidth(i, 120);
    Table_->setRowHeight(i, 40);
  }
  Table_->setFixedSize(3 * 120 + 2 * Table_->frameWidth(), 3 * 40 + 2 * Table_->frameWidth());

  auto* Note = new QLabel(this);
  Note->setObjectName(QStringLiteral("OffGridNote"));
  Note->setText(OffGrid ? QStringLiteral("空格处的邻幅超出图幅网格（赤道以南、极点以北或跨180°经线），没有图幅")
                        : QStringLiteral("上方为北"));
  Note->setWordWrap(true);
  auto* Close = new QPushButton(QStringLiteral("返回"), this);
  Close->setObjectName(QStringLiteral("CloseButton"));
  Close->setDefault(true);
  connect(Close, &QPushButton::clicked, this, &QDialog::accept);

  auto* Layout = new QVBoxLayout(this);
  Layout->addWidget(Table_);
  Layout->addWidget(Note);
  Layout->addWidget(Close, 0, Qt::AlignRight);
  Layout->setSizeConstraint(QLayout::SetFixedSize);
  CentreOnOwner(this, Parent);
}

}  // namespace varnolix
