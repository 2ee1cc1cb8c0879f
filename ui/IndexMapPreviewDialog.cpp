#include "ui/IndexMapPreviewDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>
#include <new>

#include "io/maps/svg_index_map.h"
#include "ui/DialogPlacement.h"
#include "ui/Dialogs.h"
#include "ui/FileChooser.h"
#include "ui/IndexMapPainter.h"
#include "ui/IndexMapSource.h"
#include "ui/WindowFont.h"
#include "ui/WindowPage.h"

namespace varnolix {

IndexMapPreviewDialog::IndexMapPreviewDialog(TDialogs& Dialogs, const ResultStore& Results, TResultSource Source,
                                             const TIndexMapFrame& Frame, QWidget* Parent)
    : QDialog(Parent), Dialogs_(Dialogs), Results_(Results), Source_(Source), Frame_(Frame) {
  setFont(WindowFont());
  setWindowTitle(QStringLiteral("预览"));
  Picture_ = RenderIndexMap(Results_, Source_, Frame_, kShownPxPerMm);

  auto* Image = new QLabel(this);
  Image->setObjectName(QStringLiteral("Picture"));
  Image->setAccessibleName(QStringLiteral("索引图"));
  Image->setPixmap(QPixmap::fromImage(Picture_));
  auto* Scroll = new QScrollArea(this);
  Scroll->setWidget(Image);
  Scroll->setAccessibleName(QStringLiteral("索引图"));

  auto* Png = new QPushButton(QStringLiteral("保存为PNG"), this);
  Png->setObjectName(QStringLiteral("SavePngButton"));
  auto* Svg = new QPushButton(QStringLiteral("保存为SVG"), this);
  Svg->setObjectName(QStringLiteral("SaveSvgButton"));
  auto* Close = new QPushButton(QStringLiteral("关闭"), this);
  Close->setObjectName(QStringLiteral("CloseButton"));
  Close->setDefault(true);
  connect(Png, &QPushButton::clicked, this, &IndexMapPreviewDialog::savePng);
  connect(Svg, &QPushButton::clicked, this, &IndexMapPreviewDialog::saveSvg);
  connect(Close, &QPushButton::clicked, this, &QDialog::accept);

  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch();
  Buttons->addWidget(Png);
  Buttons->addWidget(Svg);
  Buttons->addWidget(Close);
  auto* Layout = new QVBoxLayout(this);
  Layout->addWidget(Scroll);
  Layout->addLayout(Buttons);
  resize(std::min(Picture_.width() + 40, 940), std::min(Picture_.height() + 80, 700));
  CentreOnOwner(this, Parent);
}

void IndexMapPreviewDialog::savePng() {
  const std::optional<TDialogs::TSaveAnswer> A =
      Dialogs_.SaveFile(QStringLiteral("PNG 图片（*.png）|*.png"), QStringLiteral("png"), QString());
  if (!A || !MayReplace(Dialogs_, {A->FileName})) return;
  try {
    QImage Print = RenderIndexMap(Results_, Source_, Frame_, kPngPxPerMm);
    // The print's resolution in the file, so that it prints at its size.
    const int DotsPerMetre = static_cast<int>(std::lround(kPngPxPerMm * 1000));
    Print.setDotsPerMeterX(DotsPerMetre);
    Print.setDotsPerMeterY(DotsPerMetre);
    // Written beside the target and put in place only when whole.
    QSaveFile File(A->FileName);
    if (!File.open(QIODevice::WriteOnly) || !Print.save(&File, "PNG") || !File.commit())
      Dialogs_.Error(QStringLiteral("无法写入文件 ") + A->FileName + QStringLiteral("：") + File.errorString());
  } catch (const std::bad_alloc&) {
    Dialogs_.Error(QStringLiteral("内存不足，无法完成操作"));
  }
}

void IndexMapPreviewDialog::saveSvg() {
  const std::optional<TDialogs::TSaveAnswer> A =
      Dialogs_.SaveFile(QStringLiteral("SVG 图片（*.svg）|*.svg"), QStringLiteral("svg"), QString());
  if (!A || !MayReplace(Dialogs_, {A->FileName})) return;
  try {
    TSvgIndexMapWriter Writer(LocalPath(A->FileName), Frame_);
    PlaceIndexMapSheets(Results_, Source_, Frame_, [&](const TIndexMapSheet& S) { Writer.Add(S); });
    Writer.Commit();
  } catch (const std::bad_alloc&) {
    Dialogs_.Error(QStringLiteral("内存不足，无法完成操作"));
  } catch (const std::exception& E) {
    Dialogs_.Error(ErrorText(E));
  }
}

}  // namespace varnolix
