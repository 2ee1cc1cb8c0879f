// "预览": the index map of a stored result in a dialog, with commands that
// save it as a PNG picture (300 dpi) or as the SVG the export writes.
#pragma once

#include <QDialog>

#include "io/maps/index_map.h"
#include "ui/ResultStore.h"

class QLabel;
class QPushButton;

namespace varnolix {

class TDialogs;

class IndexMapPreviewDialog : public QDialog {
  Q_OBJECT

 public:
  // Pixels a page millimetre of the picture shown and of the saved PNG.
  static constexpr double kShownPxPerMm = 3.0;
  static constexpr double kPngPxPerMm = 300 / 25.4;

  IndexMapPreviewDialog(TDialogs& Dialogs, const ResultStore& Results, TResultSource Source,
                        const TIndexMapFrame& Frame, QWidget* Parent = nullptr);

  const QImage& picture() const { return Picture_; }

 public slots:
  // Ask for a file name and write the picture there; a failure is shown and
  // leaves any earlier file whole.
  void savePng();
  void saveSvg();

 private:
  TDialogs& Dialogs_;
  const ResultStore& Results_;
  TResultSource Source_;
  TIndexMapFrame Frame_;
  QImage Picture_;
};

}  // namespace varnolix
