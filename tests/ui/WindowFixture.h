// A main window with scripted dialogs, and helpers that drive it by the
// object names of its controls.
#pragma once

#include <QComboBox>
#include <QRadioButton>
#include <QStringList>
#include <QTest>
#include <memory>

#include "ScriptedDialogs.h"
#include "ui/Controls.h"
#include "ui/SheetList.h"
#include "ui/MainWindow.h"

struct TWindow {
  TScriptedDialogs* Dialogs;
  std::unique_ptr<varnolix::MainWindow> Form;

  TWindow() {
    auto D = std::make_unique<TScriptedDialogs>();
    Dialogs = D.get();
    Form = std::make_unique<varnolix::MainWindow>(std::move(D));
  }

  template <class T>
  T* Get(const QString& Name) const {
    T* W = Form->findChild<T*>(Name);
    if (!W) qFatal("no control %s", qPrintable(Name));
    return W;
  }
  varnolix::SpinField* Spin(int N) const { return Get<varnolix::SpinField>(QStringLiteral("RzSpinEdit%1").arg(N)); }
  varnolix::NumericField* Numeric(int N) const {
    return Get<varnolix::NumericField>(QStringLiteral("RzNumericEdit%1").arg(N));
  }
  QComboBox* Combo(int N) const { return Get<QComboBox>(QStringLiteral("RzComboBox%1").arg(N)); }
  QRadioButton* Radio(int N) const { return Get<QRadioButton>(QStringLiteral("RzRadioButton%1").arg(N)); }
  varnolix::SheetListView* List(int N) const {
    return Get<varnolix::SheetListView>(QStringLiteral("RzCheckList%1").arg(N));
  }
  QAbstractButton* Tool(int N) const { return Get<QAbstractButton>(QStringLiteral("RzToolbarButton%1").arg(N)); }
  QAbstractButton* Button(const QString& Name) const { return Get<QAbstractButton>(Name); }

  // Page numbers as the behaviour of the six pages is described, by their
  // object names: 0 TabSheet2 (北京54), 1 TabSheet3 (西安80), 2 TabSheet4
  // (独立坐标系), 3 TabSheet1 (转换), 4 TabSheet5 (查询), 5 TabSheet6 (关于). The
  // CGCS2000 page (TabSheet7) is the third tab and has SetCgcs2000Page.
  static int TabOf(int Page) { return Page < 2 ? Page : Page + 1; }
  void SetPage(int Page) const { SetTab(TabOf(Page)); }
  void SetCgcs2000Page() const { SetTab(2); }
  void SetTab(int Tab) const { Get<QTabWidget>(QStringLiteral("RzPageControl1"))->setCurrentIndex(Tab); }

  // Writes an angle into three consecutive spin fields from FirstField.
  void SetAngle(int DegField, int MinField, int SecField, double Deg, double Min, double Sec) const {
    Spin(DegField)->setValue(Deg);
    Spin(MinField)->setValue(Min);
    Spin(SecField)->setValue(Sec);
  }
  // The rectangle of page 0 (Page0 true) or page 1.
  void SetRect(bool Page0, const varnolix::TGeoRect& R) const {
    const int B = Page0 ? 1 : 14;
    SetAngle(B, B + 1, B + 2, R.MinLon.Deg, R.MinLon.Min, R.MinLon.Sec);
    SetAngle(B + 3, B + 4, B + 5, R.MinLat.Deg, R.MinLat.Min, R.MinLat.Sec);
    SetAngle(B + 6, B + 7, B + 8, R.MaxLon.Deg, R.MaxLon.Min, R.MaxLon.Sec);
    SetAngle(B + 9, B + 10, B + 11, R.MaxLat.Deg, R.MaxLat.Min, R.MaxLat.Sec);
  }

  void Generate() const { Button(QStringLiteral("RzBitBtn1"))->click(); }

  // The plane range of the independent page (page 2).
  void SetPlaneRange(double MinX, double MinY, double MaxX, double MaxY) const {
    Numeric(5)->setValue(MinX);
    Numeric(6)->setValue(MinY);
    Numeric(7)->setValue(MaxX);
    Numeric(8)->setValue(MaxY);
  }
  QRadioButton* SquareSheets() const { return Get<QRadioButton>(QStringLiteral("SquareSheets")); }

  // Generates the independent grid (0, 0)-(MaxX, MaxY) in sheets of StepX by
  // StepY on page 2.
  void GenerateGrid(double MaxX, double MaxY, double StepX, double StepY) const {
    SetPage(2);
    SetPlaneRange(0, 0, MaxX, MaxY);
    Spin(28)->setValue(StepX);
    Spin(29)->setValue(StepY);
    Generate();
  }

  static QStringList Texts(const varnolix::SheetListView* L) {
    QStringList Out;
    for (const varnolix::TSheetListItem& I : L->sheetModel()->items()) Out << QString::fromStdString(I.Text);
    return Out;
  }
  QStringList Texts(int ListN) const { return Texts(List(ListN)); }

  // Items with the given texts, each owning an empty standard sheet named by
  // its text.
  static void Fill(varnolix::SheetListView* L, const QStringList& Texts) {
    std::vector<varnolix::TSheetListItem> Items;
    for (const QString& T : Texts) {
      varnolix::TStandardMapUnion S;
      S.Name = T.toStdString();
      Items.push_back({S.Name, varnolix::TMapUnionObject::CreateStandard(S), false});
    }
    L->sheetModel()->assign(std::move(Items));
  }
};

inline varnolix::TDMS Dms(double D, double M = 0, double S = 0) { return varnolix::TDMS{D, M, S}; }
