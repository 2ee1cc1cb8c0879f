// The sheet information dialog SheetInfoDialog ("图幅信息"): the number, the
// latitude/longitude extent and the four plane corners of one sheet.
#pragma once

#include <QDialog>
#include <memory>

#include "core/records.h"

namespace varnolix {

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
  void ShowStandard(const TStandardMapUnion& Sheet);
  // Fill the fields from an independent-grid sheet: the corners built from
  // MinX, MinY, MaxX and MaxY; every angle field shows 0.
  void ShowCustom(const TCustomMapUnion& Sheet);

 private:
  void SetAngle(int FirstField, const TDMS& Angle);
  void SetCorner(int FirstField, double X, double Y);

  std::unique_ptr<Ui::SheetInfoDialog> Ui_;
};

}  // namespace varnolix
