// The independent coordinate system page: a grid of equal sheets over a
// rectangle of a local plane system, named by a pattern of row and column
// numbers or corner coordinates.
#pragma once

#include <memory>

#include "core/square_sheets.h"
#include "ui/WindowPage.h"

namespace varnolix {

namespace Ui {
class IndependentGridPage;
}

class SheetListPanel;

class IndependentGridPage : public WindowPage {
  Q_OBJECT

 public:
  explicit IndependentGridPage(const TPageContext& Context, QWidget* Parent = nullptr);
  ~IndependentGridPage() override;

  SheetListPanel* sheetPanel() const;

  QString caption() const override { return QStringLiteral("独立坐标系"); }
  bool canSave() const override { return false; }
  std::optional<bool> offersGeodeticExport() const override { return false; }
  TResultSource exportedResult() const override { return TResultSource::Custom(); }

 public slots:
  void generate() override;
  // The highlighted sheet's X/Y extent into the "坐标范围" fields.
  void takeSheetExtent();
  // "行列号": the row/column pattern, start numbers enabled.
  void nameByRowAndColumn();
  // "坐标": the coordinate pattern, start numbers disabled.
  void nameByCoordinates();
  // "正方形分幅": the sheets of the urban surveys at the chosen scale, of
  // the chosen shape (square, or 40 x 50 cm), numbered by the chosen scheme
  // (south-west kilometres, serial with the survey code, rows and columns,
  // from the 1:5,000 sheet); the steps follow the size.
  void useSquareSheets(bool On);

 private:
  int squareScaleIndex() const;
  // The urban sheet scheme the page's choices make ("正方形分幅").
  TUrbanScheme urbanScheme() const;
  void generateSquareSheets(const TPlaneRange& Range);
  std::unique_ptr<Ui::IndependentGridPage> Ui_;
};

}  // namespace varnolix
