// The sheet lists of the window: a model over a contiguous vector of items or
// over a grid whose rows it computes, a delegate that draws the striped rows,
// and the list view that puts them together. A million items cost one vector,
// never one widget each; a grid's million sheets a few bits each.
#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/MapUnionObject.h"
#include "ui/SheetRows.h"

namespace varnolix {

// One list item: its text, the object it owns and its check mark (which marks
// it for deletion).
struct TSheetListItem {
  std::string Text;  // UTF-8
  TMapUnionObject Object;
  bool Checked = false;
};

// The items of one list, in the order they were added. Check boxes have two
// states; the text cannot be edited. A list holds its items, or computes them
// from a source (a grid's sheets) as they are shown and keeps only which of
// them the user deleted and ticked: a bit or two per sheet.
class SheetListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& Index, const QVariant& Value, int Role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& Index) const override;

  std::size_t count() const;
  // Row's item, made for a computed list. Throws std::out_of_range for a row
  // the list does not have.
  TSheetListItem at(std::size_t Row) const;
  std::string text(std::size_t Row) const;
  TMapUnionObject object(std::size_t Row) const;
  bool checked(std::size_t Row) const;
  // Every item, in order: made one by one for a computed list, so meant for
  // lists of a size that fits in memory as items.
  std::vector<TSheetListItem> items() const;
  // Every item still in the list, in order, without making the list's items
  // at once: what an export of the list writes.
  void forEachKept(const std::function<void(const TMapUnionObject&)>& Object) const;
  // The source of a computed list, or null.
  const TListSource* source() const { return Source_.get(); }

  // Replaces every item at once; the view loses its current item.
  void assign(std::vector<TSheetListItem> Items);
  // Shows every item of Source, unticked, in its order, in place of the
  // list's items.
  void assign(std::shared_ptr<const TListSource> Source);
  // True while the items are those of the last assign: none added or
  // removed since.
  bool pristine() const { return Pristine_; }
  void clear() { assign(std::vector<TSheetListItem>{}); }
  void append(TSheetListItem Item);
  // Appends every item of Items, in order, at the end.
  void append(std::vector<TSheetListItem> Items);
  void setChecked(std::size_t Row, bool Checked);

  // Removes every ticked item and tells where a surviving row went: Row's new
  // index, or -1 when Row was removed or was -1 already.
  int removeChecked(int Row);

  // The first row whose text equals Text when the ASCII letters a to z of both
  // are taken as capitals; every other character must match as it is. -1 when
  // no row does.
  int find(const QString& Text) const;

 private:
  // A computed list taken over as items, before items are added to it.
  void keepItems();
  std::uint64_t sourceIndex(std::size_t Row) const;

  std::vector<TSheetListItem> Items_;
  // A computed list: its source, the source's items still in the list, and
  // the ticked ones among them (by source index).
  std::shared_ptr<const TListSource> Source_;
  TIndexBits Kept_;
  TIndexBits Ticked_;
  bool Pristine_ = true;
};

// How a row stands: the highlighted item of a list with the keyboard focus,
// the highlighted item of a list without it, or any other row.
enum class TRowState { Focused, Highlighted, Plain };

// Draws one item's text area Rect, the part right of its check box: the item
// with the input focus (the current item of a focused list) in the hot-track
// colour with caption-coloured text; the highlighted item of a list that has
// lost the focus in a pale inactive colour, so that the user still sees what
// the information and import commands act on; every other row by its Index,
// even rows light grey (239, 239, 239) and odd rows in the window colour,
// with black text. The text stands 2 pixels right of and 4 pixels below
// Rect's corner, clipped to Rect.
void DrawSheetRow(QPainter* Painter, int Index, const QRect& Rect, TRowState State, const QString& Text,
                  const QFont& Font, const QPalette& Palette);

// Draws the rows of every check list: the check box by the style, as the
// list's own part, then the text area by DrawSheetRow.
class SheetRowDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The colours that stand for the system's hot-track and caption-text colours.
  static QColor focusFill();
  static QColor focusText();
  static QColor inactiveFill();
  static QColor stripeFill(int Row, const QPalette& Palette);

  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
};

// A check list: a list view over its own SheetListModel, rows 17 pixels high,
// one current item at most ("the highlighted item"), single selection. Its
// rows are laid out by arithmetic (row r starts r rows down, every row as
// wide as the first), never item by item: the list view's own layout keeps
// positions for every row, several bytes a sheet on lists of millions. The
// vertical scroll bar counts rows.
class SheetListView : public QListView {
  Q_OBJECT

 public:
  explicit SheetListView(QWidget* Parent = nullptr);

  SheetListModel* sheetModel() const { return Model_; }

  // The highlighted row, or -1.
  int currentRow() const;
  // Highlights Row (scrolled into view), or nothing for -1.
  void setCurrentRow(int Row);
  // Removes the ticked items; the highlighted item stays highlighted unless it
  // was ticked, and the view keeps its scroll position as far as it can.
  void removeCheckedItems();

  QRect visualRect(const QModelIndex& Index) const override;
  void scrollTo(const QModelIndex& Index, ScrollHint Hint = EnsureVisible) override;
  QModelIndex indexAt(const QPoint& Point) const override;
  void doItemsLayout() override;

 signals:
  // A double-click anywhere on the list, on an item or not.
  void doubleClickedAnywhere();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  // Taking the focus never highlights an item by itself.
  void focusInEvent(QFocusEvent* Event) override;

  void scrollContentsBy(int Dx, int Dy) override;
  void paintEvent(QPaintEvent* Event) override;
  int horizontalOffset() const override;
  int verticalOffset() const override;
  QModelIndex moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers) override;
  void setSelection(const QRect& Rect, QItemSelectionModel::SelectionFlags Flags) override;
  QRegion visualRegionForSelection(const QItemSelection& Selection) const override;
  void updateGeometries() override;
  QSize viewportSizeHint() const override;

 private:
  // Every row's size: the delegate's for the first row, as a list of
  // uniform items takes it.
  QSize itemSize() const;
  int rows() const;
  // Rows that fit in the viewport, at least one.
  int rowsPerPage() const;
  // Lays out what is pending (after a reset, an insertion, a removal).
  void layOutPending() const;

  SheetListModel* Model_;
};

}  // namespace varnolix
