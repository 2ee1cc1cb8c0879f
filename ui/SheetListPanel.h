// The group box around every sheet list: the check list with its model and
// drawing, and its information, find and delete buttons. The seven lists of
// the window are seven panels; the page adds its own buttons (open, import)
// beside these.
#pragma once

#include <QGroupBox>

class QAbstractButton;

namespace varnolix {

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

 public slots:
  // The highlighted item's sheet in the information dialog; nothing when no
  // item is highlighted.
  void showInformation();
  // Asks for a text and highlights the first item equal to it (ASCII letters
  // compared as capitals); without a match the list keeps its highlight.
  void findItem();
  // Asks, then removes the ticked items. The stored results stay as they are.
  void deleteChecked();

 private:
  TDialogs* Dialogs_ = nullptr;
  SheetListView* List_ = nullptr;
  TInformation Information_ = TInformation::None;
};

}  // namespace varnolix
