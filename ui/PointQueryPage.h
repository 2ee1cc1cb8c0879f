// The point query page: the sheet of a chosen scale and standard that holds
// each point of a list of latitude/longitude points.
#pragma once

#include <memory>

#include "ui/WindowPage.h"

namespace varnolix {

namespace Ui {
class PointQueryPage;
}

class SheetListPanel;

class PointQueryPage : public WindowPage {
  Q_OBJECT

 public:
  explicit PointQueryPage(const TPageContext& Context, QWidget* Parent = nullptr);
  ~PointQueryPage() override;

  SheetListPanel* pointPanel() const;
  SheetListPanel* sheetPanel() const;

  QString caption() const override { return QStringLiteral("经纬度查询图幅号"); }
  QString generateCaption() const override { return QStringLiteral("查询图幅号"); }
  void saveInputs(QSettings& Settings) const override;
  void restoreInputs(QSettings& Settings) override;
  TResultSource exportedResult() const override { return TResultSource::Standard(datum()); }
  std::optional<TProjectionSettings> inverseProjection() const override { return projection(); }
  std::vector<TAngleFields> angleGroups() const override;

 public slots:
  // The sheet of every listed point, in list order.
  void generate() override;
  // Writes the point list to a point file.
  void save() override;
  // Adds the point of the "经纬度" fields.
  void addPoint();
  // Adds the points of a point file.
  void loadPoints();

 private:
  TDatum datum() const;
  TProjectionSettings projection() const;

  std::unique_ptr<Ui::PointQueryPage> Ui_;
};

}  // namespace varnolix
