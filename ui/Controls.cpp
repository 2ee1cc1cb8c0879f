#include "ui/Controls.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QLocale>
#include <QMenu>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTabBar>
#include <charconv>
#include <cmath>

#include "ui/FormatFloat.h"

namespace varnolix {

double ReadNumber(const QString& Text, double Fallback) {
  bool Ok = false;
  const double V = QLocale::c().toDouble(Text.trimmed(), &Ok);
  return Ok && std::isfinite(V) ? V : Fallback;
}

// ---- SpinField ----------------------------------------------------------

SpinField::SpinField(QWidget* Parent) : QDoubleSpinBox(Parent) {
  QLocale C = QLocale::c();
  C.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
  setLocale(C);
  setDecimals(0);
  setMinimum(0);
  setMaximum(100);
  setValue(0);
  setAccelerated(true);
  setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

QValidator::State SpinField::validate(QString& Input, int& Pos) const {
  const QValidator::State State = QDoubleSpinBox::validate(Input, Pos);
  if (State == QValidator::Invalid || !IntegersOnly_) return State;
  // Whole numbers only: any decimals typed must be zeros ("117.0").
  const qsizetype Point = Input.indexOf(u'.');
  if (Point >= 0) {
    for (qsizetype i = Point + 1; i < Input.size(); ++i)
      if (Input[i].isDigit() && Input[i] != u'0') return QValidator::Invalid;
  }
  return State;
}

void SpinField::fixup(QString& Input) const {
  if (Input.trimmed().isEmpty()) {
    Input = textFromValue(minimum());
    return;
  }
  QDoubleSpinBox::fixup(Input);
}

double SpinField::valueFromText(const QString& Text) const {
  const double V = ReadNumber(Text, minimum());
  return IntegersOnly_ ? std::trunc(V) : V;
}

void SpinField::contextMenuEvent(QContextMenuEvent* Event) {
  if (PopupMenu_) {
    PopupMenu_->popup(Event->globalPos());
    Event->accept();
    return;
  }
  QDoubleSpinBox::contextMenuEvent(Event);
}

// ---- NumericField -------------------------------------------------------

NumericField::NumericField(QWidget* Parent) : QLineEdit(Parent) {
  // Long enough for any coordinate, short enough that no typed number
  // overflows to infinity.
  setMaxLength(24);
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  setIntegersOnly(true);
  connect(this, &QLineEdit::textEdited, this, &NumericField::TextEdited);
  ShowFormatted();
}

void NumericField::setValue(double Value) {
  Value_ = std::isfinite(Value) ? Value : 0;
  if (IntegersOnly_) Value_ = std::trunc(Value_);
  if (Value_ == 0) Value_ = 0;  // no negative zero
  if (hasFocus())
    setText(PlainText());
  else
    ShowFormatted();
}

void NumericField::setDisplayFormat(const QString& Format) {
  DisplayFormat_ = Format;
  if (!hasFocus()) ShowFormatted();
}

void NumericField::setIntegersOnly(bool On) {
  IntegersOnly_ = On;
  const QString Pattern = On ? QStringLiteral("-?[0-9]*") : QStringLiteral("-?[0-9]*(\\.[0-9]*)?");
  setValidator(new QRegularExpressionValidator(QRegularExpression(Pattern), this));
}

QString NumericField::DisplayText() const { return FormatFloat(DisplayFormat_, Value_); }

void NumericField::focusInEvent(QFocusEvent* Event) {
  setText(PlainText());
  QLineEdit::focusInEvent(Event);
}

void NumericField::focusOutEvent(QFocusEvent* Event) {
  QLineEdit::focusOutEvent(Event);
  ShowFormatted();
}

void NumericField::TextEdited(const QString& Text) { Value_ = ReadNumber(Text, 0); }

void NumericField::ShowFormatted() {
  // The validator only lets plain numbers through; the formatted text is
  // shown with it off.
  const QValidator* V = validator();
  const bool Blocked = blockSignals(true);
  setValidator(nullptr);
  setText(DisplayText());
  setValidator(V);
  blockSignals(Blocked);
}

QString NumericField::PlainText() const {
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
  setFocusPolicy(Qt::NoFocus);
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
