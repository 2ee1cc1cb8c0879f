// The group box around every sheet list: the check list with its model and
// drawing, and its information, find and delete buttons. The seven lists of
// the window are seven panels; the page adds its own buttons (open, import)
// beside these.
#pragma once

#include <QGroupBox>
#include <functional>

#include "ui/ResultStore.h"

class QAbstractButton;
class QFontMetrics;
class QLabel;
class QMenu;

namespace varnolix {

// Text in lines no wider than Width pixels of Metrics, broken between words
// only: after a full-width "；", "：", "，" or "、", never inside a phrase such
// as "北京54坐标系结果" or "1,024 幅". A phrase wider than a line by itself
// is broken between its characters.
QStringList WrapBetweenWords(const QString& Text, const QFontMetrics& Metrics, int Width);

class SheetListView;
class SheetListModel;
class TDialogs;

class SheetListPanel : public QGroupBox {
  Q_OBJECT

 public:
  // What the information command shows of the highlighted item's object.
  enum class TInformation { Standard, Custom, None };

  explicit SheetListPanel(QWidget* Parent = nullptr);

  // Connects the panel's list (its one SheetListView child) and its buttons;
  // a button may be null when the list has none. A double-click on the list
  // shows the information unless Information is None.
  void attach(TDialogs& Dialogs, TInformation Information, QAbstractButton* InfoButton,
              QAbstractButton* FindButton, QAbstractButton* DeleteButton);

  SheetListView* list() const { return List_; }
  SheetListModel* model() const;

  // The status line under the list: the number of items, counted in Unit
  // ("幅", "个点"), and, where an export from the page would write something
  // else than the list shows, what it writes ("导出将写入：北京54坐标系结果，
  // 57,600 幅"). Source tells which stored result the page exports.
  void showExportStatus(const ResultStore& Results, std::function<TResultSource()> Source);
  void setCountUnit(const QString& Unit);
  QLabel* statusLine() const { return Status_; }
  QString statusText() const;

 public slots:
  // The highlighted item's sheet in the information dialog; nothing when no
  // item is highlighted.
  void showInformation();
  // Asks for a text and highlights the first item equal to it (ASCII letters
  // compared as capitals); without a match the list keeps its highlight.
  void findItem();
  // Asks, then removes the ticked items. The stored results stay as they are.
  void deleteChecked();
  void updateStatus();
  // The list's menu of its commands (信息, 查找, 删除, those it has), under
  // the highlighted item: the menu key and Shift+F10 open it.
  void showMenu();

 protected:
  // The status line's height follows the font's lines.
  void changeEvent(QEvent* Event) override;

 private:
  TDialogs* Dialogs_ = nullptr;
  SheetListView* List_ = nullptr;
  TInformation Information_ = TInformation::None;
  QLabel* Status_ = nullptr;
  QRect ListArea_;  // the list's place in the form, status line included
  QMenu* Menu_ = nullptr;
  QString Unit_ = QStringLiteral("幅");
  const ResultStore* Results_ = nullptr;
  std::function<TResultSource()> Source_;
};

}  // namespace varnolix
