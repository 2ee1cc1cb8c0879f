#include "ui/SheetList.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace varnolix {

namespace {

char AsciiUpper(char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C; }

// The row height of every check list (pixels).
constexpr int kItemHeight = 17;

}  // namespace

// ---- SheetListModel ------------------------------------------------------

std::size_t SheetListModel::count() const {
  return Source_ ? static_cast<std::size_t>(Kept_.Count()) : Items_.size();
}

int SheetListModel::rowCount(const QModelIndex& Parent) const {
  return Parent.isValid() ? 0 : static_cast<int>(count());
}

std::uint64_t SheetListModel::sourceIndex(std::size_t Row) const {
  if (Row >= count()) throw std::out_of_range("SheetListModel: no row " + std::to_string(Row));
  return Kept_.Select(Row);
}

std::string SheetListModel::text(std::size_t Row) const {
  return Source_ ? Source_->Text(sourceIndex(Row)) : Items_.at(Row).Text;
}

TMapUnionObject SheetListModel::object(std::size_t Row) const {
  return Source_ ? Source_->Object(sourceIndex(Row)) : Items_.at(Row).Object;
}

bool SheetListModel::checked(std::size_t Row) const {
  return Source_ ? Ticked_.Contains(sourceIndex(Row)) : Items_.at(Row).Checked;
}

TSheetListItem SheetListModel::at(std::size_t Row) const {
  if (!Source_) return Items_.at(Row);
  const std::uint64_t I = sourceIndex(Row);
  return TSheetListItem{Source_->Text(I), Source_->Object(I), Ticked_.Contains(I)};
}

std::vector<TSheetListItem> SheetListModel::items() const {
  if (!Source_) return Items_;
  std::vector<TSheetListItem> Out;
  Out.reserve(count());
  for (std::size_t Row = 0; Row < count(); ++Row) Out.push_back(at(Row));
  return Out;
}

void SheetListModel::forEachKept(const std::function<void(const TMapUnionObject&)>& Object) const {
  if (!Source_) {
    for (const TSheetListItem& Item : Items_) Object(Item.Object);
    return;
  }
  Kept_.ForEachRun([&](std::uint64_t First, std::uint64_t Last) { Source_->Walk(First, Last, Object); });
}

QVariant SheetListModel::data(const QModelIndex& Index, int Role) const {
  if (!Index.isValid() || Index.row() < 0 || static_cast<std::size_t>(Index.row()) >= count()) return {};
  const auto Row = static_cast<std::size_t>(Index.row());
  switch (Role) {
    case Qt::DisplayRole: {
      // The sheets of an area say whether they lie wholly inside it.
      QString Text = QString::fromStdString(text(Row));
      if (!Source_)
        if (const auto& Mark = Items_[Row].Object.AreaMark())
          Text += Mark->Inner ? QStringLiteral("　内") : QStringLiteral("　边界");
      return Text;
    }
    case Qt::CheckStateRole:
      return checked(Row) ? Qt::Checked : Qt::Unchecked;
    default:
      return {};
  }
}

bool SheetListModel::setData(const QModelIndex& Index, const QVariant& Value, int Role) {
  if (Role != Qt::CheckStateRole || !Index.isValid() || Index.row() < 0 ||
      static_cast<std::size_t>(Index.row()) >= count())
    return false;
  setChecked(static_cast<std::size_t>(Index.row()), static_cast<Qt::CheckState>(Value.toInt()) == Qt::Checked);
  return true;
}

Qt::ItemFlags SheetListModel::flags(const QModelIndex& Index) const {
  if (!Index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren;
}

void SheetListModel::assign(std::vector<TSheetListItem> Items) {
  std::shared_ptr<const TListSource> OldSource;
  beginResetModel();
  Items_.swap(Items);
  OldSource.swap(Source_);
  Kept_.Reset(0, true);
  Ticked_.Reset(0, false);
  Pristine_ = true;
  endResetModel();
  // The old items go here, after the view has let go of them.
}

void SheetListModel::assign(std::shared_ptr<const TListSource> Source) {
  if (!Source) return assign(std::vector<TSheetListItem>{});
  // The sets first: they may throw before anything changes.
  TIndexBits Kept, Ticked;
  Kept.Reset(Source->Count(), true);
  Ticked.Reset(Source->Count(), false);
  std::vector<TSheetListItem> OldItems;
  beginResetModel();
  OldItems.swap(Items_);
  Source_ = std::move(Source);
  std::swap(Kept_, Kept);
  std::swap(Ticked_, Ticked);
  Pristine_ = true;
  endResetModel();
}

void SheetListModel::keepItems() {
  if (!Source_) return;
  // Made before anything changes; the view hears of no change, since every
  // row stays what it was.
  std::vector<TSheetListItem> Items = this->items();
  Items_.swap(Items);
  Source_.reset();
  Kept_.Reset(0, true);
  Ticked_.Reset(0, false);
}

void SheetListModel::append(TSheetListItem Item) {
  keepItems();
  const int Row = static_cast<int>(Items_.size());
  // May throw before the view hears of it. The capacity grows geometrically,
  // so that items appended one at a time cost amortised constant time.
  if (Items_.size() == Items_.capacity()) Items_.reserve(std::max<std::size_t>(16, 2 * Items_.size()));
  beginInsertRows(QModelIndex(), Row, Row);
  Items_.push_back(std::move(Item));
  Pristine_ = false;
  endInsertRows();
}

void SheetListModel::append(std::vector<TSheetListItem> Items) {
  if (Items.empty()) return;
  keepItems();
  const int First = static_cast<int>(Items_.size());
  // May throw before the view hears of it.
  if (Items_.capacity() - Items_.size() < Items.size())
    Items_.reserve(std::max(Items_.size() + Items.size(), 2 * Items_.size()));
  beginInsertRows(QModelIndex(), First, First + static_cast<int>(Items.size()) - 1);
  std::move(Items.begin(), Items.end(), std::back_inserter(Items_));
  Pristine_ = false;
  endInsertRows();
}

void SheetListModel::setChecked(std::size_t Row, bool Checked) {
  if (Source_) {
    if (!Ticked_.Set(sourceIndex(Row), Checked)) return;
  } else {
    TSheetListItem& Item = Items_.at(Row);
    if (Item.Checked == Checked) return;
    Item.Checked = Checked;
  }
  const QModelIndex I = index(static_cast<int>(Row));
  emit dataChanged(I, I, {Qt::CheckStateRole});
}

int SheetListModel::removeChecked(int Row) {
  if (Source_) {
    const bool Valid = Row >= 0 && static_cast<std::size_t>(Row) < count();
    const std::uint64_t Index = Valid ? Kept_.Select(static_cast<std::size_t>(Row)) : 0;
    const bool Survives = Valid && !Ticked_.Contains(Index);
    // Every ticked item is a kept one: deleted rows cannot be ticked.
    if (Ticked_.Count() == 0) return Survives ? Row : -1;
    TIndexBits Kept = Kept_;  // may throw before the view hears of it
    Kept.Remove(Ticked_);
    TIndexBits None;
    None.Reset(Ticked_.Size(), false);
    beginResetModel();
    std::swap(Kept_, Kept);
    std::swap(Ticked_, None);
    Pristine_ = false;
    endResetModel();
    return Survives ? static_cast<int>(Kept_.Rank(Index)) : -1;
  }
  int NewRow = -1;
  if (Row >= 0 && static_cast<std::size_t>(Row) < Items_.size() && !Items_[static_cast<std::size_t>(Row)].Checked)
    NewRow = static_cast<int>(std::count_if(Items_.begin(), Items_.begin() + Row,
                                            [](const TSheetListItem& I) { return !I.Checked; }));
  const auto Ticked = [](const TSheetListItem& I) { return I.Checked; };
  if (std::none_of(Items_.begin(), Items_.end(), Ticked)) return NewRow;
  beginResetModel();
  Items_.erase(std::remove_if(Items_.begin(), Items_.end(), Ticked), Items_.end());
  Pristine_ = false;
  endResetModel();
  return NewRow;
}

int SheetListModel::find(const QString& Text) const {
  std::string Wanted = Text.toStdString();
  std::transform(Wanted.begin(), Wanted.end(), Wanted.begin(), AsciiUpper);
  const auto Equal = [&Wanted](const std::string& T) {
    return T.size() == Wanted.size() &&
           std::equal(T.begin(), T.end(), Wanted.begin(), [](char A, char B) { return AsciiUpper(A) == B; });
  };
  if (Source_) {
    for (std::size_t Row = 0; Row < count(); ++Row)
      if (Equal(Source_->Text(Kept_.Select(Row)))) return static_cast<int>(Row);
    return -1;
  }
  for (std::size_t Row = 0; Row < Items_.size(); ++Row)
    if (Equal(Items_[Row].Text)) return static_cast<int>(Row);
  return -1;
}

// ---- SheetRowDelegate ---------------------------------------------------

// Windows' default COLOR_HOTLIGHT and the white of COLOR_CAPTIONTEXT: Qt has
// no system colours of those names, and these stand out from both stripes.
QColor SheetRowDelegate::focusFill() { return QColor(0, 102, 204); }
QColor SheetRowDelegate::focusText() { return QColor(255, 255, 255); }
// A pale blue that differs from both stripes and from the focused row.
QColor SheetRowDelegate::inactiveFill() { return QColor(188, 210, 238); }

QColor SheetRowDelegate::stripeFill(int Row, const QPalette& Palette) {
  return Row % 2 == 0 ? QColor(239, 239, 239) : Palette.color(QPalette::Active, QPalette::Base);
}

void SheetRowDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                               const QModelIndex& Index) const {
  QStyleOptionViewItem Opt = Option;
  initStyleOption(&Opt, Index);
  const QWidget* Widget = Opt.widget;
  const QStyle* Style = Widget ? Widget->style() : QApplication::style();

  // The check box, as the list's own part, on the window colour.
  const QRect CheckRect = Style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &Opt, Widget);
  Painter->save();
  Painter->fillRect(QRect(Opt.rect.left(), Opt.rect.top(), CheckRect.right() + 3 - Opt.rect.left(), Opt.rect.height()),
                    Opt.palette.color(QPalette::Active, QPalette::Base));
  QStyleOptionViewItem CheckOpt = Opt;
  CheckOpt.rect = CheckRect;
  CheckOpt.state &= ~(QStyle::State_HasFocus | QStyle::State_Selected | QStyle::State_MouseOver);
  CheckOpt.state |= Opt.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
  Style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &CheckOpt, Painter, Widget);

  Painter->restore();

  // The text area.
  const QRect Rect(CheckRect.right() + 3, Opt.rect.top(), Opt.rect.right() - CheckRect.right() - 2, Opt.rect.height());
  const TRowState State = (Opt.state & QStyle::State_HasFocus)   ? TRowState::Focused
                          : (Opt.state & QStyle::State_Selected) ? TRowState::Highlighted
                                                                 : TRowState::Plain;
  DrawSheetRow(Painter, Index.row(), Rect, State, Opt.text, Opt.font, Opt.palette);
}

void DrawSheetRow(QPainter* Painter, int Index, const QRect& Rect, TRowState State, const QString& Text,
                  const QFont& Font, const QPalette& Palette) {
  Painter->save();
  const QColor Fill = State == TRowState::Focused       ? SheetRowDelegate::focusFill()
                      : State == TRowState::Highlighted ? SheetRowDelegate::inactiveFill()
                                                        : SheetRowDelegate::stripeFill(Index, Palette);
  Painter->fillRect(Rect, Fill);
  Painter->setClipRect(Rect);
  Painter->setFont(Font);
  Painter->setPen(State == TRowState::Focused ? SheetRowDelegate::focusText() : QColor(Qt::black));
  Painter->drawText(QRect(Rect.left() + 2, Rect.top() + 4, Rect.width() - 2, Rect.height() - 4),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Text);
  Painter->restore();
}

QSize SheetRowDelegate::sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const {
  QSize S = QStyledItemDelegate::sizeHint(Option, Index);
  S.setHeight(kItemHeight);
  return S;
}

// ---- SheetListView ---------------------------------------------------------

SheetListView::SheetListView(QWidget* Parent) : QListView(Parent), Model_(new SheetListModel(this)) {
  setModel(Model_);
  setItemDelegate(new SheetRowDelegate(this));
  setUniformItemSizes(true);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setMouseTracking(false);
}

int SheetListView::currentRow() const {
  const QModelIndex I = currentIndex();
  return I.isValid() ? I.row() : -1;
}

void SheetListView::setCurrentRow(int Row) {
  if (Row < 0 || Row >= Model_->rowCount()) {
    selectionModel()->clearSelection();
    selectionModel()->clearCurrentIndex();
    return;
  }
  const QModelIndex I = Model_->index(Row);
  selectionModel()->setCurrentIndex(I, QItemSelectionModel::ClearAndSelect);
  scrollTo(I);
}

void SheetListView::removeCheckedItems() {
  const int Scroll = verticalScrollBar()->value();
  const int NewRow = Model_->removeChecked(currentRow());
  if (NewRow >= 0 && NewRow != currentRow()) {
    selectionModel()->setCurrentIndex(Model_->index(NewRow), QItemSelectionModel::ClearAndSelect);
  }
  executeDelayedItemsLayout();
  verticalScrollBar()->setValue(Scroll);
}

// ---- The layout by arithmetic ----

void SheetListView::layOutPending() const {
  // As the list view does in its own geometry queries: a layout that is
  // pending runs first.
  const_cast<SheetListView*>(this)->executeDelayedItemsLayout();
}

int SheetListView::rows() const { return model() ? model()->rowCount(rootIndex()) : 0; }

QSize SheetListView::itemSize() const {
  QStyleOptionViewItem Option;
  initViewItemOption(&Option);
  const QModelIndex First = model() ? model()->index(0, 0, rootIndex()) : QModelIndex();
  QSize S = itemDelegateForIndex(First) ? itemDelegateForIndex(First)->sizeHint(Option, First) : QSize(0, kItemHeight);
  if (S.height() <= 0) S.setHeight(kItemHeight);
  return S;
}

int SheetListView::rowsPerPage() const { return std::max(1, viewport()->height() / itemSize().height()); }

void SheetListView::doItemsLayout() {
  // Not the list view's layout, which keeps a position per row: the
  // scroll bars and a repaint are all there is to lay out.
  QAbstractItemView::doItemsLayout();
}

void SheetListView::updateGeometries() {
  const QSize S = itemSize();
  const int PerPage = std::max(1, viewport()->height() / S.height());
  QScrollBar* V = verticalScrollBar();
  V->setSingleStep(1);
  V->setPageStep(PerPage);
  V->setRange(0, std::max(0, rows() - PerPage));
  QScrollBar* H = horizontalScrollBar();
  H->setSingleStep(std::max(1, S.height()));
  H->setPageStep(std::max(1, viewport()->width()));
  H->setRange(0, std::max(0, S.width() - viewport()->width()));
  QAbstractItemView::updateGeometries();
}

QSize SheetListView::viewportSizeHint() const { return QAbstractItemView::viewportSizeHint(); }

int SheetListView::horizontalOffset() const { return horizontalScrollBar()->value(); }

int SheetListView::verticalOffset() const { return verticalScrollBar()->value() * itemSize().height(); }

QRect SheetListView::visualRect(const QModelIndex& Index) const {
  if (!Index.isValid() || Index.model() != model() || Index.parent() != rootIndex() || Index.column() != 0) return {};
  layOutPending();
  const QSize S = itemSize();
  // Each row as wide as the viewport or the widest row, whichever is more.
  return QRect(-horizontalOffset(), (Index.row() - verticalScrollBar()->value()) * S.height(),
               std::max(S.width(), viewport()->width()), S.height());
}

QModelIndex SheetListView::indexAt(const QPoint& Point) const {
  layOutPending();
  const int H = itemSize().height();
  const long long Y = static_cast<long long>(Point.y()) + static_cast<long long>(verticalScrollBar()->value()) * H;
  if (Point.y() < 0 || Y < 0 || Point.x() < 0 || Point.x() >= std::max(itemSize().width(), viewport()->width()))
    return {};
  const long long Row = Y / H;
  return Row < rows() ? model()->index(static_cast<int>(Row), 0, rootIndex()) : QModelIndex();
}

void SheetListView::scrollTo(const QModelIndex& Index, ScrollHint Hint) {
  if (!Index.isValid() || Index.model() != model()) return;
  layOutPending();
  QScrollBar* V = verticalScrollBar();
  const int Row = Index.row(), PerPage = rowsPerPage(), Top = V->value();
  switch (Hint) {
    case EnsureVisible:
      if (Row < Top)
        V->setValue(Row);
      else if (Row >= Top + PerPage)
        V->setValue(Row - PerPage + 1);
      break;
    case PositionAtTop:
      V->setValue(Row);
      break;
    case PositionAtBottom:
      V->setValue(Row - PerPage + 1);
      break;
    case PositionAtCenter:
      V->setValue(Row - PerPage / 2);
      break;
  }
}

void SheetListView::scrollContentsBy(int Dx, int Dy) {
  // The vertical bar counts rows: the viewport moves by whole rows.
  viewport()->scroll(Dx, Dy * itemSize().height());
}

void SheetListView::paintEvent(QPaintEvent* Event) {
  QStyleOptionViewItem Option;
  initViewItemOption(&Option);
  QPainter Painter(viewport());
  const int N = rows();
  if (N == 0) return;
  const int H = itemSize().height();
  const int Top = verticalScrollBar()->value();
  const int First = std::max(0, Top + Event->rect().top() / H);
  const int Last = std::min(N - 1, Top + Event->rect().bottom() / H);
  const QModelIndex Current = currentIndex();
  const bool Focus = (hasFocus() || viewport()->hasFocus()) && Current.isValid();
  const QStyle::State ItemState = Option.state;
  const bool Enabled = (ItemState & QStyle::State_Enabled) != 0;
  // The states the list view gives its items.
  for (int Row = First; Row <= Last; ++Row) {
    const QModelIndex I = model()->index(Row, 0, rootIndex());
    Option.rect = visualRect(I);
    Option.state = ItemState;
    if (selectionModel() && selectionModel()->isSelected(I)) Option.state |= QStyle::State_Selected;
    if (Enabled) {
      const bool ItemEnabled = (model()->flags(I) & Qt::ItemIsEnabled) != 0;
      if (!ItemEnabled) Option.state &= ~QStyle::State_Enabled;
      Option.palette.setCurrentColorGroup(ItemEnabled ? QPalette::Normal : QPalette::Disabled);
    }
    if (Focus && Current == I) {
      Option.state |= QStyle::State_HasFocus;
      if (state() == EditingState) Option.state |= QStyle::State_Editing;
    }
    itemDelegateForIndex(I)->paint(&Painter, Option, I);
  }
}

QModelIndex SheetListView::moveCursor(CursorAction Action, Qt::KeyboardModifiers) {
  const int N = rows();
  if (N == 0) return {};
  const QModelIndex Current = currentIndex();
  if (!Current.isValid()) return model()->index(0, 0, rootIndex());
  int Row = Current.row();
  switch (Action) {
    case MoveUp:
    case MovePrevious:
      --Row;
      break;
    case MoveDown:
    case MoveNext:
      ++Row;
      break;
    case MovePageUp:
      Row -= rowsPerPage();
      break;
    case MovePageDown:
      Row += rowsPerPage();
      break;
    case MoveHome:
      Row = 0;
      break;
    case MoveEnd:
      Row = N - 1;
      break;
    case MoveLeft:
    case MoveRight:
      break;
  }
  return model()->index(std::clamp(Row, 0, N - 1), 0, rootIndex());
}

void SheetListView::setSelection(const QRect& Rect, QItemSelectionModel::SelectionFlags Flags) {
  const int N = rows();
  const int H = itemSize().height();
  const int Top = verticalScrollBar()->value();
  const QRect R = Rect.normalized();
  const int First = std::max(0, Top + (R.top() >= 0 ? R.top() / H : -1));
  const int Last = std::min(N - 1, Top + R.bottom() / H);
  if (N == 0 || First > Last || R.bottom() < 0) {
    selectionModel()->select(QItemSelection(), Flags);
    return;
  }
  selectionModel()->select(
      QItemSelection(model()->index(First, 0, rootIndex()), model()->index(Last, 0, rootIndex())), Flags);
}

QRegion SheetListView::visualRegionForSelection(const QItemSelection& Selection) const {
  QRegion Region;
  const QRect Viewport = viewport()->rect();
  for (const QItemSelectionRange& Range : Selection) {
    if (!Range.isValid() || Range.parent() != rootIndex() || Range.left() > 0) continue;
    const QRect Top = visualRect(model()->index(Range.top(), 0, rootIndex()));
    const QRect Bottom = visualRect(model()->index(Range.bottom(), 0, rootIndex()));
    Region += QRect(Top.topLeft(), Bottom.bottomRight()).intersected(Viewport);
  }
  return Region;
}

void SheetListView::mouseDoubleClickEvent(QMouseEvent* Event) {
  QListView::mouseDoubleClickEvent(Event);
  if (Event->button() == Qt::LeftButton) emit doubleClickedAnywhere();
}

void SheetListView::focusInEvent(QFocusEvent* Event) {
  const bool HadCurrent = currentIndex().isValid();
  QListView::focusInEvent(Event);
  if (!HadCurrent && currentIndex().isValid()) selectionModel()->clearCurrentIndex();
}

}  // namespace varnolix
