// The conversion page: sheet numbers, typed or read from a file, converted
// between the old and the new standard at a target scale.
#pragma once

#include <memory>

#include "ui/WindowPage.h"

namespace varnolix {

namespace Ui {
class ConversionPage;
}

class SheetListPanel;

class ConversionPage : public WindowPage {
  Q_OBJECT

 public:
  explicit ConversionPage(const TPageContext& Context, QWidget* Parent = nullptr);
  ~ConversionPage() override;

  SheetListPanel* sourcePanel() const;
  SheetListPanel* targetPanel() const;

  QString caption() const override { return QStringLiteral("图幅号转换"); }
  QString generateCaption() const override { return QStringLiteral("转换图幅号"); }
  void saveInputs(QSettings& Settings) const override;
  void restoreInputs(QSettings& Settings) override;
  TResultSource exportedResult() const override { return TResultSource::Standard(datum()); }

 public slots:
  // Converts every source number; the target list and the stored result of
  // the page's datum are replaced once all are converted.
  void generate() override;
  // Writes the source numbers to a sheet-number file.
  void save() override;
  // Asks for one sheet number and adds it.
  void addNumber();
  // Adds the numbers of a sheet-number file.
  void loadNumbers();

 private:
  TDatum datum() const;
  TProjectionSettings projection() const;

  std::unique_ptr<Ui::ConversionPage> Ui_;
};

}  // namespace varnolix
