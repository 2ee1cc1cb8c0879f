#include "ui/Controls.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QAccessible>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolTip>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "ui/FormatFloat.h"

namespace varnolix {

// ---- the rules of a numeric field ------------------------------------

TFieldNumber ReadFieldNumber(const QString& Text, const TNumberRules& Rules) {
  TFieldNumber N;
  const auto Refuse = [&](const QString& Why) {
    N.Problem = QStringLiteral("“%1”%2").arg(Text, Why);
    return N;
  };
  const QString T = Text.trimmed();
  if (T.isEmpty()) {
    N.Ok = true;
    N.Value = Rules.Empty;
    return N;
  }
  qsizetype Digits = 0, Point = -1, Decimals = 0, NonZeroDecimals = 0;
  for (qsizetype i = 0; i < T.size(); ++i) {
    const QChar C = T[i];
    if (C >= u'0' && C <= u'9') {
      ++Digits;
      if (Point >= 0) {
        ++Decimals;
        if (C != u'0') NonZeroDecimals = Decimals;
      }
    } else if (C == u'.' && Point < 0) {
      Point = i;
    } else if (C == u'.') {
      return Refuse(QStringLiteral("不是数字：只能有一个小数点"));
    } else if (C == u',' || C == u'，') {
      return Refuse(QStringLiteral("不是数字：小数点请用“.”，也不要写千位分隔符"));
    } else if ((C == u'-' || C == u'+') && i == 0) {
    } else if (C == u'-' || C == u'+') {
      return Refuse(QStringLiteral("不是数字：正负号只能在最前面"));
    } else if (C.isDigit()) {
      return Refuse(QStringLiteral("不是数字：请用半角数字"));
    } else {
      return Refuse(QStringLiteral("不是数字"));
    }
  }
  if (Digits == 0) return Refuse(QStringLiteral("不是数字"));
  bool Ok = false;
  double V = QLocale::c().toDouble(T, &Ok);
  if (!Ok || !std::isfinite(V)) return Refuse(QStringLiteral("超出可用的数值范围"));
  if (Rules.WholeOnly && NonZeroDecimals > 0) return Refuse(QStringLiteral("不是整数：这里只能输入整数"));
  if (!Rules.WholeOnly && NonZeroDecimals > Rules.MaxDecimals)
    return Refuse(QStringLiteral("的小数太多：最多 %1 位小数").arg(Rules.MaxDecimals));
  if (V < Rules.Min || V > Rules.Max)
    return Refuse(QStringLiteral("超出范围 %1–%2").arg(QString::number(Rules.Min, 'g', 15),
                                                      QString::number(Rules.Max, 'g', 15)));
  if (V == 0) V = 0;  // no negative zero
  N.Ok = true;
  N.Value = V;
  return N;
}

// ---- TFieldMark ---------------------------------------------------------

namespace {

// The widget over which a field's reason is shown: its tab page (so that
// the reason goes with the page) or its window.
QWidget* ReasonHost(QWidget* Field) {
  QWidget* W = Field;
  while (W->parentWidget() && !W->isWindow() && !qobject_cast<QStackedWidget*>(W->parentWidget()))
    W = W->parentWidget();
  return W == Field && Field->parentWidget() ? Field->parentWidget() : W;
}

}  // namespace

TFieldMark::~TFieldMark() { delete Reason_.data(); }

void TFieldMark::Show(const QString& Problem) {
  if (Problem == Problem_) return;
  const bool WasMarked = !Problem_.isEmpty();
  Problem_ = Problem;
  if (Problem_.isEmpty()) {
    delete Reason_.data();
    Field_->setToolTip(ToolTip_);
    ToolTipKept_ = false;
    Field_->setAccessibleDescription(QString());
  } else {
    if (!WasMarked && !ToolTipKept_) {
      ToolTip_ = Field_->toolTip();
      ToolTipKept_ = true;
    }
    if (!Reason_) {
      auto* Label = new QLabel(ReasonHost(Field_));
      Label->setObjectName(QStringLiteral("FieldProblem"));
      Label->setAttribute(Qt::WA_TransparentForMouseEvents);
      Label->setStyleSheet(QStringLiteral(
          "QLabel { color: #a00000; background: #fff0f0; border: 1px solid #d00000; padding: 0px 2px; }"));
      Reason_ = Label;
    }
    auto* Label = static_cast<QLabel*>(Reason_.data());
    Label->setText(Problem_);
    Label->setAccessibleName(Problem_);
    Field_->setToolTip(Problem_);
    Field_->setAccessibleDescription(Problem_);
    Follow();
  }
  QAccessibleEvent Changed(Field_, QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&Changed);
  Field_->update();
}

void TFieldMark::Follow() {
  if (!Reason_) return;
  QWidget* Host = Reason_->parentWidget();
  if (!Host || !Host->isAncestorOf(Field_)) return;
  Reason_->adjustSize();
  QPoint At = Field_->mapTo(Host, QPoint(0, Field_->height()));
  // Within the host: to the left where the reason is wider than the room
  // beside the field, above the field where there is no room under it.
  At.setX(std::max(0, std::min(At.x(), Host->width() - Reason_->width())));
  if (At.y() + Reason_->height() > Host->height()) At.setY(At.y() - Field_->height() - Reason_->height());
  Reason_->move(At);
  Reason_->setVisible(Field_->isVisibleTo(Host));
  Reason_->raise();
}

void TFieldMark::Paint() const {
  if (Problem_.isEmpty()) return;
  QPainter P(Field_);
  P.setPen(QPen(QColor(0xd0, 0, 0), 2));
  P.drawRect(QRectF(Field_->rect()).adjusted(1, 1, -1, -1));
}

namespace {

bool FollowsField(QEvent::Type T) {
  return T == QEvent::Show || T == QEvent::Hide || T == QEvent::Move || T == QEvent::Resize ||
         T == QEvent::ParentChange;
}

}  // namespace

QWidget* FirstInvalidField(const QWidget* Root) {
  for (QWidget* W : Root->findChildren<QWidget*>()) {
    if (!W->isEnabled()) continue;
    if (const auto* S = qobject_cast<const SpinField*>(W); S && !S->problem().isEmpty()) return W;
    if (const auto* N = qobject_cast<const NumericField*>(W); N && !N->isReadOnly() && !N->problem().isEmpty())
      return W;
  }
  return nullptr;
}

QString FieldRefusal(const QWidget* Field) {
  QString Name = Field->accessibleName();
  if (Name.isEmpty()) Name = Field->objectName();
  QString Problem;
  if (const auto* S = qobject_cast<const SpinField*>(Field)) Problem = S->problem();
  if (const auto* N = qobject_cast<const NumericField*>(Field)) Problem = N->problem();
  return QStringLiteral("%1：%2").arg(Name, Problem);
}

// ---- SpinField ----------------------------------------------------------

SpinField::SpinField(QWidget* Parent) : QAbstractSpinBox(Parent) {
  setAccelerated(true);
  // The field keeps its own text: the spin box neither filters keystrokes
  // nor rewrites the text when the focus leaves.
  setKeyboardTracking(false);
  lineEdit()->setValidator(nullptr);
  connect(lineEdit(), &QLineEdit::textChanged, this, &SpinField::takeText);
  lineEdit()->setText(textFromValue(0));
}

TNumberRules SpinField::rules() const {
  return TNumberRules{IntegersOnly_ || Decimals_ == 0, Decimals_, Min_, Max_, Min_};
}

void SpinField::setMinimum(double V) {
  Min_ = V;
  if (Max_ < Min_) Max_ = Min_;
  recheck();
}

void SpinField::setMaximum(double V) {
  Max_ = V;
  if (Min_ > Max_) Min_ = Max_;
  recheck();
}

void SpinField::setDecimals(int N) {
  Decimals_ = std::clamp(N, 0, 15);
  if (problem().isEmpty()) lineEdit()->setText(textFromValue(Value_));
  recheck();
}

void SpinField::setIntegersOnly(bool On) {
  IntegersOnly_ = On;
  recheck();
}

QString SpinField::textFromValue(double V) const { return QLocale::c().toString(V, 'f', Decimals_); }

void SpinField::setValue(double V) {
  if (!std::isfinite(V)) V = Min_;
  V = std::clamp(V, Min_, Max_);
  if (IntegersOnly_) V = std::trunc(V);
  lineEdit()->setText(textFromValue(V));
  recheck();
}

void SpinField::takeText(const QString&) { recheck(); }

void SpinField::recheck() {
  const TFieldNumber N = ReadFieldNumber(lineEdit()->text(), rules());
  Mark_.Show(N.Problem);
  if (N.Ok && N.Value != Value_) {
    Value_ = N.Value;
    emit valueChanged(Value_);
  }
  update();
}

QAbstractSpinBox::StepEnabled SpinField::stepEnabled() const {
  // Steps start from a value only: a text that is none stays as typed.
  if (isReadOnly() || !problem().isEmpty()) return StepNone;
  StepEnabled E = StepNone;
  if (Value_ > Min_) E |= StepDownEnabled;
  if (Value_ < Max_) E |= StepUpEnabled;
  return E;
}

void SpinField::stepBy(int Steps) {
  if (!problem().isEmpty()) return;
  setValue(Value_ + Steps * Step_);
  selectAll();
}

void SpinField::keyPressEvent(QKeyEvent* Event) {
  // The field's own menu from the keyboard: the menu key or Shift+F10.
  const bool MenuKey = Event->key() == Qt::Key_Menu ||
                       (Event->key() == Qt::Key_F10 && Event->modifiers() == Qt::ShiftModifier);
  if (PopupMenu_ && MenuKey) {
    PopupMenu_->popup(mapToGlobal(QPoint(0, height())));
    Event->accept();
    return;
  }
  QAbstractSpinBox::keyPressEvent(Event);
}

void SpinField::contextMenuEvent(QContextMenuEvent* Event) {
  if (PopupMenu_) {
    PopupMenu_->popup(Event->globalPos());
    Event->accept();
    return;
  }
  QAbstractSpinBox::contextMenuEvent(Event);
}

void SpinField::paintEvent(QPaintEvent* Event) {
  QAbstractSpinBox::paintEvent(Event);
  Mark_.Paint();
}

bool SpinField::event(QEvent* Event) {
  const bool Done = QAbstractSpinBox::event(Event);
  if (FollowsField(Event->type())) Mark_.Follow();
  return Done;
}

// ---- NumericField -------------------------------------------------------

NumericField::NumericField(QWidget* Parent) : QLineEdit(Parent) {
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  connect(this, &QLineEdit::textEdited, this, &NumericField::takeEditedText);
  showFormatted();
}

void NumericField::setValue(double Value) {
  Value_ = std::isfinite(Value) ? Value : 0;
  if (IntegersOnly_) Value_ = std::trunc(Value_);
  if (Value_ == 0) Value_ = 0;  // no negative zero
  Mark_.Show(QString());
  if (hasFocus())
    setText(plainText());
  else
    showFormatted();
}

void NumericField::setDisplayFormat(const QString& Format) {
  DisplayFormat_ = Format;
  if (!hasFocus() && problem().isEmpty()) showFormatted();
}

namespace {

// The number of decimals a display format section shows.
int FormatDecimals(const QString& Format) {
  const QString Section = Format.section(u';', 0, 0);
  const qsizetype Point = Section.indexOf(u'.');
  if (Point < 0) return 0;
  int N = 0;
  for (qsizetype i = Point + 1; i < Section.size() && Section[i] == u'0'; ++i) ++N;
  return N;
}

}  // namespace

void NumericField::setIntegersOnly(bool On) {
  IntegersOnly_ = On;
  if (problem().isEmpty()) {
    if (On) Value_ = std::trunc(Value_);
    if (!hasFocus()) showFormatted();
  } else {
    takeEditedText(text());
  }
}

QString NumericField::formattedText() const {
  if (!IntegersOnly_ && FormatDecimals(DisplayFormat_) == 0) {
    const QString Plain = plainText();
    const qsizetype Point = Plain.indexOf(u'.');
    if (Point >= 0) {
      // ",0;(,0)" with as many decimals as the value has: ",0.0;(,0.0)" for 0.5.
      const QString Zeros(Plain.size() - Point - 1, u'0');
      QStringList Sections = DisplayFormat_.split(u';');
      for (QString& S : Sections) {
        const qsizetype LastZero = S.lastIndexOf(u'0');
        if (LastZero >= 0) S.insert(LastZero + 1, u'.' + Zeros);
      }
      return FormatFloat(Sections.join(u';'), Value_);
    }
  }
  return FormatFloat(DisplayFormat_, Value_);
}

void NumericField::takeEditedText(const QString& Text) {
  const TFieldNumber N = ReadFieldNumber(Text, TNumberRules{IntegersOnly_, 15, -1e300, 1e300, 0});
  Mark_.Show(N.Problem);
  if (N.Ok) Value_ = N.Value;
}

void NumericField::focusInEvent(QFocusEvent* Event) {
  if (problem().isEmpty()) setText(plainText());
  QLineEdit::focusInEvent(Event);
}

void NumericField::focusOutEvent(QFocusEvent* Event) {
  QLineEdit::focusOutEvent(Event);
  // A text that is no number stays as typed, so that it can be put right.
  if (problem().isEmpty()) showFormatted();
}

void NumericField::paintEvent(QPaintEvent* Event) {
  QLineEdit::paintEvent(Event);
  Mark_.Paint();
}

bool NumericField::event(QEvent* Event) {
  const bool Done = QLineEdit::event(Event);
  if (FollowsField(Event->type())) Mark_.Follow();
  return Done;
}

void NumericField::showFormatted() {
  const bool Blocked = blockSignals(true);
  setText(formattedText());
  blockSignals(Blocked);
}

QString NumericField::plainText() const {
  // The shortest fixed-point text that reads back as the same double.
  char Buf[400];
  const auto [End, Ec] = std::to_chars(Buf, Buf + sizeof Buf, Value_, std::chars_format::fixed);
  return Ec == std::errc() ? QString::fromLatin1(Buf, End - Buf) : QString();
}

// ---- ToolButton -----------------------------------------------------

ToolButton::ToolButton(QWidget* Parent) : QToolButton(Parent) {
  setFixedSize(23, 22);
  setAutoRaise(true);
  setIconSize(QSize(16, 16));
  // Reached with Tab (and Space to press it), but not taken by a click, so
  // that the list beside it keeps the focus.
  setFocusPolicy(Qt::TabFocus);
}

// ---- PageControl -------------------------------------------------------

namespace {

class TFixedHeightTabBar : public QTabBar {
 public:
  using QTabBar::QTabBar;

 protected:
  QSize tabSizeHint(int Index) const override {
    QSize S = QTabBar::tabSizeHint(Index);
    S.setHeight(18);
    return S;
  }
  QSize minimumTabSizeHint(int Index) const override {
    QSize S = QTabBar::minimumTabSizeHint(Index);
    S.setHeight(18);
    return S;
  }
};

}  // namespace

PageControl::PageControl(QWidget* Parent) : QTabWidget(Parent) {
  setTabBar(new TFixedHeightTabBar(this));
  setUsesScrollButtons(false);
  setElideMode(Qt::ElideNone);
}

}  // namespace varnolix
