// The main window: the tab pages, the command bar under them with the export
// menu, and the coordinate tool menu of the longitude-degree fields. The
// pages answer generate and save for themselves; the window owns what they
// share: the stored results, the export commands and the file dialogs.
#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "ui/Dialogs.h"
#include "ui/ResultStore.h"

class QAction;
class QMenu;
class QSettings;

namespace varnolix {

namespace Ui {
class MainWindow;
}

class ExportCommands;
class FileChooser;
class WindowPage;
struct TFormatInfo;

class MainWindow : public QWidget {
  Q_OBJECT

 public:
  // Dialogs answers every modal question; without one the window uses the
  // real message boxes and dialogs.
  explicit MainWindow(std::unique_ptr<TDialogs> Dialogs = nullptr, QWidget* Parent = nullptr);
  ~MainWindow() override;

  TDialogs& dialogs() { return *Dialogs_; }
  // The stored results, "省略坐标大数" already subtracted.
  const ResultStore& results() const { return *Results_; }
  ResultStore& results() { return *Results_; }
  WindowPage* currentPage() const;
  // The pages in tab order.
  const std::vector<WindowPage*>& pages() const { return Pages_; }

  // Keeps the inputs of every page and the page last shown in Settings: they
  // are restored now and written back when the window closes. Settings must
  // outlive the window.
  void keepInputsIn(QSettings* Settings);
  void saveInputs(QSettings& Settings) const;
  void restoreInputs(QSettings& Settings);

 public slots:
  // The generate command of the shown page ("生成图幅号", "转换图幅号",
  // "查询图幅号"); an error it raises is shown and changes nothing.
  void generate();
  // Saves the shown page's inputs.
  void save();
  // The shown page's stored result in the file of the format of the table
  // named Format (the entry of the export menu; a command off in the menu
  // still refuses with its reason).
  void exportAs(const QString& Format);
  void exportFrames();
  // "预览": the index map of the shown page's stored result, to look at and
  // to save as PNG or SVG.
  void previewIndexMap();
  // "度-->度分秒": decimal degrees into the angle group whose longitude-degree
  // field has the focus.
  void degreesToDms();
  // "XY-->度分秒": plane coordinates, projected back with the page's datum,
  // zone width and central meridian, into the same fields.
  void planeToDms();

 protected:
  void closeEvent(QCloseEvent* Event) override;

 private slots:
  // Sets the command bar for the shown page.
  void updateCommandBar();

 private:
  void addPage(WindowPage* Page);
  // The shown page, when every field of it holds a value; otherwise the
  // first field that does not is named with its reason in the "错误" box,
  // given the focus, and there is no page to run a command on.
  WindowPage* pageWithValidInputs();
  void buildMenus();
  // The export menu from the format table: an entry for each row that has
  // one, its caption, Alt letter and submenu from the row.
  void buildExportMenu();
  void setIcons();

  std::unique_ptr<Ui::MainWindow> Ui_;
  std::unique_ptr<TDialogs> Dialogs_;
  std::unique_ptr<ResultStore> Results_;
  std::unique_ptr<FileChooser> Files_;
  ExportCommands* Exports_ = nullptr;
  std::vector<WindowPage*> Pages_;
  QSettings* Settings_ = nullptr;

  QMenu* PopupMenu1 = nullptr;
  // The entries that write a format, each with its row of the table.
  std::vector<std::pair<QAction*, const TFormatInfo*>> FormatActions_;
  bool DegreesOn_ = true;  // whether the shown page has a geodetic export
  QAction* Preview1 = nullptr;
  QAction* Frames1 = nullptr;
  QMenu* PopupMenu2 = nullptr;
  QAction* N3 = nullptr;
  QAction* N4 = nullptr;
};

}  // namespace varnolix
