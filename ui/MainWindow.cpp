#include "ui/MainWindow.h"

#include <QGuiApplication>
#include <QMenu>
#include <map>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <new>

#include "core/angles.h"
#include "core/errors.h"
#include "core/projection.h"
#include "ui/AboutPage.h"
#include "ui/Controls.h"
#include "ui/ConversionPage.h"
#include "ui/DatumPage.h"
#include "io/sinks/format_table.h"
#include "ui/ExportCommands.h"
#include "ui/IndexMapSource.h"
#include "ui/FileChooser.h"
#include "ui/IndependentGridPage.h"
#include "ui/PointQueryPage.h"
#include "ui/WindowFont.h"
#include "ui/FormNames.h"
#include "ui_MainWindow.h"

namespace varnolix {

MainWindow::MainWindow(std::unique_ptr<TDialogs> Dialogs, QWidget* Parent)
    : QWidget(Parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      Ui_(std::make_unique<Ui::MainWindow>()),
      Dialogs_(Dialogs ? std::move(Dialogs) : std::make_unique<TWidgetDialogs>(this)),
      Results_(std::make_unique<ResultStore>()),
      Files_(std::make_unique<FileChooser>(*Dialogs_)) {
  Ui_->setupUi(this);
  NameControls(*this, {{"PageTabs", "RzPageControl1"}, {"GenerateButton", "RzBitBtn1"}, {"SaveButton", "RzBitBtn2"},
                       {"ExportButton", "RzMenuButton1"}, {"QuitButton", "RzBitBtn3"}});
  setFont(WindowFont());
  // Wide enough for the seven tab captions side by side.
  setFixedSize(628, 418);
  setWindowTitle(QStringLiteral("Varnolix"));
  Exports_ = new ExportCommands(*Dialogs_, *Results_, *Files_, this);

  const TPageContext Context{*Dialogs_, *Results_, *Files_};
  QWidget* Tabs = Ui_->PageTabs;
  addPage(new DatumPage(kBeijing1954Page, Context, Tabs));
  addPage(new DatumPage(kXian1980Page, Context, Tabs));
  addPage(new DatumPage(kCgcs2000Page, Context, Tabs));
  addPage(new IndependentGridPage(Context, Tabs));
  addPage(new ConversionPage(Context, Tabs));
  addPage(new PointQueryPage(Context, Tabs));
  addPage(new AboutPage(Context, Tabs));
  Ui_->PageTabs->setCurrentIndex(0);

  buildMenus();
  setIcons();
  // The command bar's captions carry their Alt letter ("保存(&S)"); their
  // accessible names are the captions alone.
  for (QAbstractButton* B : {static_cast<QAbstractButton*>(Ui_->SaveButton), static_cast<QAbstractButton*>(Ui_->ExportButton),
                             static_cast<QAbstractButton*>(Ui_->QuitButton)})
    B->setAccessibleName(QString(B->text()).remove(QRegularExpression(QStringLiteral("\\(&.\\)$"))));

  connect(Ui_->GenerateButton, &QPushButton::clicked, this, &MainWindow::generate);
  connect(Ui_->SaveButton, &QPushButton::clicked, this, &MainWindow::save);
  connect(Ui_->QuitButton, &QPushButton::clicked, this, &QWidget::close);
  connect(Ui_->PageTabs, &QTabWidget::currentChanged, this, &MainWindow::updateCommandBar);
  updateCommandBar();

  if (const QScreen* Screen = QGuiApplication::primaryScreen())
    move(Screen->availableGeometry().center() - rect().center());
}

MainWindow::~MainWindow() = default;

void MainWindow::keepInputsIn(QSettings* Settings) {
  Settings_ = Settings;
  if (Settings_) restoreInputs(*Settings_);
}

void MainWindow::saveInputs(QSettings& Settings) const {
  for (const WindowPage* Page : Pages_) Page->saveInputs(Settings);
  if (const WindowPage* Page = currentPage()) Settings.setValue(QStringLiteral("Window/Page"), Page->objectName());
  Settings.sync();
}

void MainWindow::restoreInputs(QSettings& Settings) {
  QStringList Notes;
  for (WindowPage* Page : Pages_) {
    Page->restoreInputs(Settings);
    Notes << Page->takeRestoreNotes();
  }
  if (!Notes.isEmpty())
    Dialogs_->Error(QStringLiteral("上次保存的输入中有不能用的值，这些输入框已用默认值：\n") + Notes.join(u'\n'));
  const QString Shown = Settings.value(QStringLiteral("Window/Page")).toString();
  for (WindowPage* Page : Pages_)
    if (Page->objectName() == Shown) Ui_->PageTabs->setCurrentWidget(Page);
}

void MainWindow::closeEvent(QCloseEvent* Event) {
  if (Settings_) saveInputs(*Settings_);
  QWidget::closeEvent(Event);
}

void MainWindow::addPage(WindowPage* Page) {
  Ui_->PageTabs->addTab(Page, Page->caption());
  Pages_.push_back(Page);
  connect(Page, &WindowPage::exportedResultChanged, this, [this, Page] {
    if (Page == currentPage()) updateCommandBar();
  });
}

WindowPage* MainWindow::currentPage() const { return qobject_cast<WindowPage*>(Ui_->PageTabs->currentWidget()); }

void MainWindow::buildMenus() {
  buildExportMenu();

  // The coordinate tool menu of the longitude-degree fields.
  PopupMenu2 = new QMenu(this);
  PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
  N3 = PopupMenu2->addAction(QStringLiteral("度-->度分秒(&D)"));
  N3->setObjectName(QStringLiteral("N3"));
  N4 = PopupMenu2->addAction(QStringLiteral("XY-->度分秒(&X)"));
  N4->setObjectName(QStringLiteral("N4"));
  connect(N3, &QAction::triggered, this, &MainWindow::degreesToDms);
  connect(N4, &QAction::triggered, this, &MainWindow::planeToDms);
  for (const WindowPage* Page : Pages_)
    for (const TAngleFields& Group : Page->angleGroups()) Group.Lon[0]->setPopupMenu(PopupMenu2);
}

namespace {

QString WithKey(std::string_view Caption, char Key) {
  QString Text = Utf8(Caption);
  if (Key) Text += QStringLiteral("(&") + QLatin1Char(Key) + QLatin1Char(')');
  return Text;
}

}  // namespace

void MainWindow::buildExportMenu() {
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  // An entry that is off says why in its tool tip.
  PopupMenu1->setToolTipsVisible(true);
  std::map<std::string_view, QMenu*> Groups;
  for (const TFormatInfo& Format : OutputFormats()) {
    const TMenuEntry& E = Format.Menu;
    if (E.Caption.empty()) continue;
    if (E.LineBefore) PopupMenu1->addSeparator();
    QMenu* In = PopupMenu1;
    if (!E.Group.empty()) {
      QMenu*& Group = Groups[E.Group];
      if (!Group) {
        Group = PopupMenu1->addMenu(WithKey(E.Group, E.GroupKey));
        Group->setObjectName(Utf8(E.GroupName));
        Group->menuAction()->setObjectName(Utf8(E.GroupName) + QStringLiteral("Action"));
      }
      In = Group;
    }
    QAction* A = In->addAction(WithKey(E.Caption, E.Key));
    A->setObjectName(Utf8(E.Name));
    const QString Name = Utf8(Format.Name);
    connect(A, &QAction::triggered, this, [this, Name] { exportAs(Name); });
    FormatActions_.emplace_back(A, &Format);
  }
  Frames1 = PopupMenu1->addAction(QStringLiteral("图廓(&T)…"));
  Frames1->setObjectName(QStringLiteral("Frames1"));
  connect(Frames1, &QAction::triggered, this, &MainWindow::exportFrames);
  PopupMenu1->addSeparator();
  Preview1 = PopupMenu1->addAction(QStringLiteral("预览(&V)"));
  Preview1->setObjectName(QStringLiteral("Preview1"));
  connect(Preview1, &QAction::triggered, this, &MainWindow::previewIndexMap);
  Ui_->ExportButton->setMenu(PopupMenu1);
}

void MainWindow::exportAs(const QString& Format) {
  const TFormatInfo* F = FormatNamed(Format.toStdString());
  if (!F) return;
  if (WindowPage* Page = pageWithValidInputs()) Exports_->exportAs(Page->exportedResult(), *F);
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

void MainWindow::setIcons() {
  const QStyle* S = style();
  Ui_->GenerateButton->setIcon(S->standardIcon(QStyle::SP_DialogApplyButton));
  Ui_->SaveButton->setIcon(S->standardIcon(QStyle::SP_DialogSaveButton));
  Ui_->ExportButton->setIcon(S->standardIcon(QStyle::SP_DriveFDIcon));
  Ui_->QuitButton->setIcon(S->standardIcon(QStyle::SP_DialogCloseButton));

  // The tool buttons by their hint.
  const std::pair<QString, QStyle::StandardPixmap> Icons[] = {
      {QStringLiteral("打开"), QStyle::SP_DialogOpenButton},      {QStringLiteral("信息"), QStyle::SP_FileDialogInfoView},
      {QString(), QStyle::SP_FileDialogInfoView},                  {QStringLiteral("导入经纬度"), QStyle::SP_ArrowLeft},
      {QStringLiteral("导入坐标"), QStyle::SP_ArrowLeft},          {QStringLiteral("查找"), QStyle::SP_FileDialogContentsView},
      {QStringLiteral("删除图幅"), QStyle::SP_TrashIcon},          {QStringLiteral("删除"), QStyle::SP_TrashIcon},
      {QStringLiteral("新建"), QStyle::SP_FileIcon},
  };
  for (ToolButton* B : findChildren<ToolButton*>())
    for (const auto& [Hint, Icon] : Icons)
      if (B->toolTip() == Hint) B->setIcon(S->standardIcon(Icon));
}

WindowPage* MainWindow::pageWithValidInputs() {
  WindowPage* Page = currentPage();
  if (!Page) return nullptr;
  QWidget* Field = FirstInvalidField(Page);
  if (!Field) return Page;
  Dialogs_->Error(FieldRefusal(Field));
  Field->setFocus();
  return nullptr;
}

void MainWindow::generate() {
  if (!currentPage() || !currentPage()->canGenerate()) return;
  WindowPage* Page = pageWithValidInputs();
  if (!Page) return;
  try {
    Page->generate();
  } catch (const std::bad_alloc&) {
    Dialogs_->Error(QStringLiteral("内存不足，无法完成计算"));
  } catch (const std::exception& E) {
    Dialogs_->Error(ErrorText(E));
  }
}

void MainWindow::save() {
  if (!currentPage() || !currentPage()->canSave()) return;
  if (WindowPage* Page = pageWithValidInputs()) Page->save();
}

void MainWindow::updateCommandBar() {
  const WindowPage* Page = currentPage();
  if (!Page) return;
  const QString Caption = Page->generateCaption();
  // Alt+G on every page, whatever the caption; screen readers read the
  // caption and say the key themselves.
  if (!Caption.isEmpty()) {
    Ui_->GenerateButton->setText(Caption + QStringLiteral("(&G)"));
    Ui_->GenerateButton->setAccessibleName(Caption);
  }
  Ui_->GenerateButton->setEnabled(Page->canGenerate());
  Ui_->SaveButton->setEnabled(Page->canSave());
  if (const std::optional<bool> Geodetic = Page->offersGeodeticExport()) DegreesOn_ = *Geodetic;
  // The entries of formats without plane sheets need a geodetic export; an
  // entry the result cannot be written in is off and says why.
  const TResultSource Source = Page->exportedResult();
  for (const auto& [A, Format] : FormatActions_) {
    const QString Refusal = ExportCommands::refusalOf(*Format, Source);
    A->setEnabled((Format->Holds(TFormatUse::PlaneGrid) || DegreesOn_) && Refusal.isEmpty());
    A->setToolTip(Refusal);
  }
  Ui_->ExportButton->setEnabled(Page->canExport());
}

// -- coordinate tools

void MainWindow::degreesToDms() {
  const QWidget* Focus = focusWidget();
  const std::optional<std::array<double, 2>> Values =
      Dialogs_->InputPoint(QStringLiteral("输入"), QStringLiteral("经度"), QStringLiteral("纬度"), {0, 0});
  if (!Values) return;
  const WindowPage* Page = currentPage();
  const std::optional<TAngleFields> G = Page ? Page->angleFieldsOf(Focus) : std::nullopt;
  if (!G) return;
  WriteDMS(G->Lon[0], G->Lon[1], G->Lon[2], DegreesToDMS((*Values)[0]));
  WriteDMS(G->Lat[0], G->Lat[1], G->Lat[2], DegreesToDMS((*Values)[1]));
}

void MainWindow::planeToDms() {
  const QWidget* Focus = focusWidget();
  const WindowPage* Page = currentPage();
  const std::optional<TProjectionSettings> P = Page ? Page->inverseProjection() : std::nullopt;
  if (!P) return;  // no field of this page has the tool
  const double L0 = P->CentralMeridian;
  if (!(L0 > 0)) {
    Dialogs_->Error(QStringLiteral("中央经度必须是大于0的值！"));
    return;
  }
  const std::optional<std::array<double, 2>> Values =
      Dialogs_->InputPoint(QStringLiteral("输入"), QStringLiteral("X"), QStringLiteral("Y"), {0, 0});
  if (!Values) return;
  TGeoPoint Point;
  try {
    Point = GaussInverse(P->Datum, (*Values)[1], (*Values)[0], P->IsThreeDegree, L0);
  } catch (const TInputError& E) {
    Dialogs_->Error(ErrorText(E));
    return;
  }
  const std::optional<TAngleFields> G = Page->angleFieldsOf(Focus);
  if (!G) return;
  WriteDMS(G->Lon[0], G->Lon[1], G->Lon[2], Point.Lon);
  WriteDMS(G->Lat[0], G->Lat[1], G->Lat[2], Point.Lat);
}

}  // namespace varnolix
