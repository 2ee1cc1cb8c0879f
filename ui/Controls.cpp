#include "ui/Controls.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QLocale>
#include <QMenu>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTabBar>
#include <QToolTip>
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
  QValidator::State State = QDoubleSpinBox::validate(Input, Pos);
  // A field without decimals takes no point at all: "5." would read as 5 and
  // the digits typed after it would vanish.
  if (State != QValidator::Invalid && decimals() == 0 && Input.contains(u'.')) State = QValidator::Invalid;
  if (State != QValidator::Invalid && IntegersOnly_) {
    // Whole numbers only: any decimals typed must be zeros ("117.0").
    const qsizetype Point = Input.indexOf(u'.');
    if (Point >= 0) {
      for (qsizetype i = Point + 1; i < Input.size(); ++i)
        if (Input[i].isDigit() && Input[i] != u'0') State = QValidator::Invalid;
    }
  }
  if (State == QValidator::Invalid && Refusal_.Typing()) Refusal_.Note(RefusalOf(Input));
  return State;
}

QString SpinField::RefusalOf(const QString& Input) const {
  const bool Whole = decimals() == 0 || IntegersOnly_;
  const QString T = Input.trimmed();
  for (const QChar C : T)
    if (!C.isDigit() && C != u'.' && C != u'-' && C != u'+')
      return Whole ? QStringLiteral("只能输入整数") : QStringLiteral("只能输入数字");
  const qsizetype Point = T.indexOf(u'.');
  if (Point >= 0) {
    if (Whole) return QStringLiteral("只能输入整数");
    if (T.indexOf(u'.', Point + 1) >= 0) return QStringLiteral("只能有一个小数点");
    if (T.size() - Point - 1 > decimals()) return QStringLiteral("最多 %1 位小数").arg(decimals());
  }
  return QStringLiteral("范围 %1–%2").arg(QString::number(minimum(), 'g', 15), QString::number(maximum(), 'g', 15));
}

void SpinField::keyPressEvent(QKeyEvent* Event) {
  Refusal_.Deliver(this, [&] { QDoubleSpinBox::keyPressEvent(Event); });
}

void SpinField::inputMethodEvent(QInputMethodEvent* Event) {
  Refusal_.Deliver(this, [&] { QDoubleSpinBox::inputMethodEvent(Event); });
}

void ShowRefusal(QWidget* Field, const QString& Reason) {
  QToolTip::showText(Field->mapToGlobal(QPoint(0, Field->height())), Reason, Field, QRect(), 4000);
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

namespace {

// The validator of a numeric field, which tells its field of every text it
// refuses.
class TNumberValidator : public QRegularExpressionValidator {
 public:
  TNumberValidator(const QString& Pattern, NumericField* Field)
      : QRegularExpressionValidator(QRegularExpression(Pattern), Field), Field_(Field) {}

  State validate(QString& Input, int& Pos) const override {
    const State S = QRegularExpressionValidator::validate(Input, Pos);
    if (S == Invalid) Field_->NoteRefused(Input);
    return S;
  }

 private:
  NumericField* Field_;
};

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
  const QString Pattern = On ? QStringLiteral("-?[0-9]*") : QStringLiteral("-?[0-9]*(\\.[0-9]*)?");
  setValidator(new TNumberValidator(Pattern, this));
}

QString NumericField::DisplayText() const {
  if (!IntegersOnly_ && FormatDecimals(DisplayFormat_) == 0) {
    const QString Plain = PlainText();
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

void NumericField::NoteRefused(const QString& Input) const {
  if (!Refusal_.Typing()) return;
  for (const QChar C : Input)
    if (!C.isDigit() && C != u'.' && C != u'-') {
      Refusal_.Note(IntegersOnly_ ? QStringLiteral("只能输入整数") : QStringLiteral("只能输入数字"));
      return;
    }
  const qsizetype Point = Input.indexOf(u'.');
  if (Point >= 0 && IntegersOnly_)
    Refusal_.Note(QStringLiteral("只能输入整数"));
  else if (Point >= 0 && Input.indexOf(u'.', Point + 1) >= 0)
    Refusal_.Note(QStringLiteral("只能有一个小数点"));
  else
    Refusal_.Note(QStringLiteral("负号只能在最前面"));
}

void NumericField::keyPressEvent(QKeyEvent* Event) {
  Refusal_.Deliver(this, [&] { QLineEdit::keyPressEvent(Event); });
}

void NumericField::inputMethodEvent(QInputMethodEvent* Event) {
  Refusal_.Deliver(this, [&] { QLineEdit::inputMethodEvent(Event); });
}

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
