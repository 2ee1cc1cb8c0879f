// The GIS, CAD and index-map entries of the export menu, and the preview.
#include <QMenu>

#include "ui/ExportCommands.h"
#include "ui/IndexMapPreviewDialog.h"
#include "ui/IndexMapSource.h"
#include "ui/MainWindow.h"
#include "ui/WindowPage.h"

namespace varnolix {

void MainWindow::buildGisMenu() {
  using G = ExportCommands::TGisFormat;
  struct TEntry {
    const char* Name;
    QString Caption;
    G Format;
    bool Degrees;
  };
  const TEntry Entries[] = {
      {"Shapefile1", QStringLiteral("导出Shapefile文件(&H)"), G::Shapefile, false},
      {"GeoPackage1", QStringLiteral("导出GeoPackage文件(&G)"), G::GeoPackage, false},
      {"FlatGeobuf1", QStringLiteral("导出FlatGeobuf文件(&F)"), G::FlatGeobuf, false},
      {"Kml1", QStringLiteral("导出KML文件(&K)"), G::Kml, true},
      {"DxfDegrees1", QStringLiteral("导出DXF文件（经纬度）(&L)"), G::DxfDegrees, true},
      {"DxfPlane1", QStringLiteral("导出DXF文件（平面坐标）(&C)"), G::DxfPlane, false},
      {"Svg1", QStringLiteral("导出索引图（SVG）(&I)"), G::Svg, false},
  };
  PopupMenu1->addSeparator();
  // An entry that is off says why in its tool tip.
  PopupMenu1->setToolTipsVisible(true);
  for (const TEntry& E : Entries) {
    QAction* A = PopupMenu1->addAction(E.Caption);
    A->setObjectName(QString::fromLatin1(E.Name));
    const int Format = static_cast<int>(E.Format);
    connect(A, &QAction::triggered, this, [this, Format] { exportGis(Format); });
    GisActions_.push_back(A);
    if (E.Degrees) DegreesOnly_.push_back(A);
    if (E.Format == G::Kml) Kml1 = A;
  }
  Frames1 = PopupMenu1->addAction(QStringLiteral("图廓(&T)…"));
  Frames1->setObjectName(QStringLiteral("Frames1"));
  connect(Frames1, &QAction::triggered, this, &MainWindow::exportFrames);
  GisActions_.push_back(Frames1);
  PopupMenu1->addSeparator();
  Preview1 = PopupMenu1->addAction(QStringLiteral("预览(&V)"));
  Preview1->setObjectName(QStringLiteral("Preview1"));
  connect(Preview1, &QAction::triggered, this, &MainWindow::previewIndexMap);
}

void MainWindow::exportGis(int Format) {
  if (WindowPage* Page = pageWithValidInputs())
    Exports_->exportGis(Page->exportedResult(), static_cast<ExportCommands::TGisFormat>(Format));
}

void MainWindow::exportFrames() {
  if (WindowPage* Page = currentPage()) Exports_->exportFrames(Page->exportedResult());
}

void MainWindow::previewIndexMap() {
  const WindowPage* Page = currentPage();
  if (!Page) return;
  const TResultSource Source = Page->exportedResult();
  if (Source.Kind == TResultSource::TKind::None) return;
  try {
    const TIndexMapFrame Frame = IndexMapFrameOf(results(), Source);
    Dialogs_->ShowIndexMap(results(), Source, Frame);
  } catch (const std::bad_alloc&) {
    Dialogs_->Error(QStringLiteral("内存不足，无法完成操作"));
  } catch (const std::exception& E) {
    Dialogs_->Error(ErrorText(E));
  }
}

}  // namespace varnolix
