// The main window TfrmCreateMapUnRg: six tab pages, each with its inputs and
// sheet lists, the command bar under them, and the three stored results that
// the exports write.
#pragma once

#include <QWidget>
#include <memory>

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
  void LoadStandardMapUnions(TStandardMapUnions Rows, TRzCheckList* List, bool IsBeijing54, double OmitX,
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

 private:
  struct TDatumPage;
  void GenerateDatumPage(const TDatumPage& Page);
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
};

}  // namespace varnolix
