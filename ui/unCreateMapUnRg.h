// The main window TfrmCreateMapUnRg: six tab pages, each with its inputs and
// sheet lists, the command bar under them, and the three stored results that
// the exports write.
#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "core/datum.h"
#include "core/records.h"
#include "ui/Dialogs.h"

class QAction;
class QMenu;

namespace varnolix {

namespace Ui {
class TfrmCreateMapUnRg;
}

class TRzCheckList;
class TRzNumericEdit;
class TRzSpinEdit;

class TfrmCreateMapUnRg : public QWidget {
  Q_OBJECT

 public:
  // Dialogs answers every modal question; without one the window uses the
  // real message boxes and dialogs.
  explicit TfrmCreateMapUnRg(std::unique_ptr<TDialogs> Dialogs = nullptr, QWidget* Parent = nullptr);
  ~TfrmCreateMapUnRg() override;

  // The stored results: the standard sheets last shown for each datum and the
  // last independent grid, with the "省略坐标大数" amounts already subtracted.
  const TStandardMapUnions& MapUnions54() const { return FMapUnions54; }
  const TStandardMapUnions& MapUnions80() const { return FMapUnions80; }
  const TCustomMapUnions& CustomMapUnions() const { return FCustomMapUnions; }

  TDialogs& Dialogs() { return *Dialogs_; }

  // Shows a standard-sheet result in List and stores it by its datum: the
  // four corners of every sheet less OmitX and OmitY (metres), one unchecked
  // item per sheet, outer-major, nothing highlighted. Replaces the list and
  // the stored result whole, and only once everything is built.
  void LoadStandardMapUnions(TStandardMapUnions Rows, TRzCheckList* List, TDatum Datum, double OmitX,
                             double OmitY);
  // The same for an independent grid, stored in FCustomMapUnions.
  void LoadCustomMapUnions(TCustomMapUnions Rows, TRzCheckList* List);

  // Information on the highlighted item's standard sheet; nothing when no
  // item is highlighted.
  void ShowItemInformation(TRzCheckList* List);
  void ShowStandardInformation(const TStandardMapUnion& Sheet);
  void ShowCustomInformation(const TCustomMapUnion& Sheet);
  // Asks for a text and highlights the first item equal to it (ASCII letters
  // compared as capitals); without a match the list keeps its highlight.
  void FindListItem(TRzCheckList* List);
  // Asks, then removes the ticked items. The stored results stay as they are.
  void DeleteCheckedItems(TRzCheckList* List);
  // The one-line text dialog: true and Value set on "确定".
  bool InputString(const QString& Caption, const QString& Prompt, QString& Value);
  // The two-number dialog TfrmInputPoint: true and Values set on "确定".
  bool InputPoint(const QString& Caption, const QString& Label1, const QString& Label2,
                  std::array<double, 2>& Values);

 public slots:
  // The generate command of the active page.
  void RzBitBtn1Click();

 private slots:
  void RzBitBtn3Click();
  void RzPageControl1Change(int Page);
  void RzRadioButton9Click();
  void RzRadioButton10Click();
  // Double-clicks; RzCheckList7 shares RzCheckList1's handler, RzCheckList6
  // has none.
  void RzCheckList1DblClick(TRzCheckList* Sender);
  void RzCheckList2DblClick();
  void RzCheckList3DblClick();
  void RzCheckList4DblClick();
  void RzCheckList5DblClick();
  // The list tool buttons: information, find and delete.
  void RzToolbarButton5Click();
  void RzToolbarButton6Click();
  void RzToolbarButton8Click();
  void RzToolbarButton21Click();
  void RzToolbarButton17Click();
  void RzToolbarButton29Click();
  void RzToolbarButton10Click();
  void RzToolbarButton11Click();
  void RzToolbarButton15Click();
  void RzToolbarButton18Click();
  void RzToolbarButton25Click();
  void RzToolbarButton30Click();
  void RzToolbarButton1Click();
  void RzToolbarButton2Click();
  void RzToolbarButton3Click();
  void RzToolbarButton16Click();
  void RzToolbarButton19Click();
  void RzToolbarButton22Click();
  void RzToolbarButton27Click();

  // Saving the page's inputs and loading the parameter files of pages 0 and 1.
  void RzBitBtn2Click();
  void RzToolbarButton12Click();
  void RzToolbarButton13Click();
  // The source numbers of page 3: one typed, or the lines of a file.
  void RzToolbarButton20Click();
  void RzToolbarButton14Click();
  // A listed sheet's extent back into the inputs of pages 0, 1 and 2.
  void RzToolbarButton4Click();
  void RzToolbarButton7Click();
  void RzToolbarButton9Click();
  // The point list of page 4: the typed point, or the points of a file.
  void RzToolbarButton23Click();
  void RzToolbarButton26Click();
  // The exports: MIF/MID pairs in the geodetic and the plane form, workbooks.
  void N1Click();
  void N2Click();
  void Excel1Click();
  // The coordinate tools of the longitude-degree fields.
  void N3Click();
  void N4Click();

 private:
  struct TDatumPage;
  TDatumPage DatumPage(int Page) const;
  void GenerateDatumPage(const TDatumPage& Page);
  void LoadParameterFile(const TDatumPage& Page);
  void TakeSheetExtent(const TDatumPage& Page);
  void ConnectCommands();

  // The stored result that the exports write from a page.
  enum class TExported { None, MapUnions54, MapUnions80, Custom };
  TExported ExportedResult(int Page) const;
  const TStandardMapUnions& StandardResult(TExported Which) const;

  // SaveDialog1 and OpenDialog1: each starts with the name last chosen in it.
  // The save dialog's answer gets the default extension of the chosen filter
  // when it has none.
  struct TSaveChoice {
    QString FileName;
    int FilterIndex = 0;
  };
  std::optional<TSaveChoice> RunSaveDialog(const QString& Filter, const QString& DefaultExt);
  std::optional<QString> RunOpenDialog();
  // Runs Body; an error it raises is shown in the "错误" box.
  template <class F>
  void Guarded(F&& Body);
  void GenerateCustomGrid();
  void GenerateConversion();
  void GenerateSheetsOfPoints();
  void BuildMenus();
  void ConnectLists();
  void SetIcons();

  std::unique_ptr<Ui::TfrmCreateMapUnRg> Ui_;
  std::unique_ptr<TDialogs> Dialogs_;

  QMenu* PopupMenu1 = nullptr;
  QMenu* MIF1 = nullptr;
  QAction* N1 = nullptr;
  QAction* N2 = nullptr;
  QAction* Excel1 = nullptr;
  QMenu* PopupMenu2 = nullptr;
  QAction* N3 = nullptr;
  QAction* N4 = nullptr;

  TStandardMapUnions FMapUnions54;
  TStandardMapUnions FMapUnions80;
  TCustomMapUnions FCustomMapUnions;

  QString FSaveFileName;  // the last name chosen in SaveDialog1
  QString FOpenFileName;  // the last name chosen in OpenDialog1
};

}  // namespace varnolix
