// The 接图表 of a standard sheet: the sheet in the middle of a 3 × 3 table
// and its eight neighbours around it, north at the top; a neighbour off the
// grid leaves its cell empty, and a line under the table says so.
#pragma once

#include <QDialog>

#include "core/neighbours.h"

class QTableWidget;

namespace varnolix {

class NeighbourTableDialog : public QDialog {
  Q_OBJECT

 public:
  explicit NeighbourTableDialog(const TNeighbourhood& Hood, QWidget* Parent = nullptr);

  QTableWidget* table() const { return Table_; }

 private:
  QTableWidget* Table_;
};

}  // namespace varnolix
