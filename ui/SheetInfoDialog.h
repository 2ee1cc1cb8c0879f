// The sheet information dialog SheetInfoDialog ("图幅信息"): the number, the
// latitude/longitude extent and the four plane corners of one sheet.
#pragma once

#include <QDialog>
#include <array>
#include <memory>
#include <optional>

#include "core/neighbours.h"
#include "core/records.h"
#include "ui/MapUnionObject.h"

class QPushButton;

namespace varnolix {

class NumericField;

namespace Ui {
class SheetInfoDialog;
}

class SheetInfoDialog : public QDialog {
  Q_OBJECT

 public:
  explicit SheetInfoDialog(QWidget* Parent = nullptr);
  ~SheetInfoDialog() override;

  // Fill the fields from a standard sheet: the extent in degrees, minutes and
  // seconds and the corners as the list item holds them.
  void showStandard(const TStandardMapUnion& Sheet);
  // Fill the fields from an independent-grid sheet: the corners built from
  // MinX, MinY, MaxX and MaxY; every angle field shows 0.
  void showCustom(const TCustomMapUnion& Sheet);
  // A sheet of an area: a tab "面积" with its place (内图幅 or 边界图幅), its
  // theoretical area and the area's part in it (square metres).
  void showArea(const TSheetAreaMark& Area);

  // "接图表": shown for a standard sheet, enabled when its number names a
  // sheet of the grid.
  QPushButton* neighboursButton() const { return NeighboursButton_; }

 public slots:
  // The 接图表 of the sheet shown, in a dialog of its own.
  void showNeighbours();

 private:
  static void setAngle(std::array<NumericField*, 3> Fields, const TDMS& Angle);
  static void setCorner(NumericField* XField, NumericField* YField, double X, double Y);

  std::unique_ptr<Ui::SheetInfoDialog> Ui_;
  QPushButton* NeighboursButton_ = nullptr;
  std::optional<TNeighbourhood> Neighbours_;
};

}  // namespace varnolix
