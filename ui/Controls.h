// The controls of the window's forms: spin fields, numeric fields with a
// display format, tool buttons, the tab control. Each is a small Qt widget
// with the behaviour the forms rely on, so that the Designer forms can name
// them directly.
#pragma once

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QToolButton>


namespace varnolix {

// What a field's text says: the number it reads as, or why it is not a
// value for the field. No text is ever joined, cut or clamped into another
// number: a text that is not a value is refused as it stands.
struct TFieldNumber {
  bool Ok = false;
  double Value = 0;
  QString Problem;  // why not, naming the text ("“61”超出范围 0–59"); empty when Ok
};

// The rules of a numeric field: a sign, digits and at most one full stop,
// nothing else (no thousands separators, no decimal comma, no exponent);
// whole numbers only when WholeOnly ("12.0" is whole); at most MaxDecimals
// decimals; within Min to Max. An empty text reads as Empty.
struct TNumberRules {
  bool WholeOnly = false;
  int MaxDecimals = 15;
  double Min = -1e300;
  double Max = 1e300;
  double Empty = 0;
};
TFieldNumber ReadFieldNumber(const QString& Text, const TNumberRules& Rules);

// How a field shows that its text is not a value: a red frame, the reason
// beside the field (a small label under it, over the page), the reason as
// the field's tool tip and accessible description for screen readers.
class TFieldMark {
 public:
  explicit TFieldMark(QWidget* Field) : Field_(Field) {}
  ~TFieldMark();
  void Show(const QString& Problem);
  const QString& Problem() const { return Problem_; }
  // Draws the red frame over the field's own painting.
  void Paint() const;
  // Keeps the reason's label beside the field as it is shown, hidden or moved.
  void Follow();

 private:
  QWidget* Field_;
  QString Problem_;
  QPointer<QWidget> Reason_;
  QString ToolTip_;  // the field's own tool tip, given back when the text is a value again
  bool ToolTipKept_ = false;
};

// A numeric text field with up and down buttons: minimum, maximum,
// increment (singleStep) and the decimals shown, as a spin box has them.
// With integersOnly set, a field that shows decimals still takes whole
// numbers only ("117.0"). The field shows exactly what was typed or pasted;
// a text that is not a value for the field is marked (see TFieldMark) and
// value() keeps the last value, until the text is put right. The buttons
// step only from a value. A field left empty reads as its minimum. The C
// locale is used throughout: the decimal separator is a full stop.
class SpinField : public QAbstractSpinBox {
  Q_OBJECT
  Q_PROPERTY(double minimum READ minimum WRITE setMinimum)
  Q_PROPERTY(double maximum READ maximum WRITE setMaximum)
  Q_PROPERTY(int decimals READ decimals WRITE setDecimals)
  Q_PROPERTY(double singleStep READ singleStep WRITE setSingleStep)
  Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged USER true)
  Q_PROPERTY(bool integersOnly READ integersOnly WRITE setIntegersOnly)

 public:
  explicit SpinField(QWidget* Parent = nullptr);

  double minimum() const { return Min_; }
  void setMinimum(double V);
  double maximum() const { return Max_; }
  void setMaximum(double V);
  int decimals() const { return Decimals_; }
  void setDecimals(int N);
  double singleStep() const { return Step_; }
  void setSingleStep(double V) { Step_ = V; }
  bool integersOnly() const { return IntegersOnly_; }
  void setIntegersOnly(bool On);

  // The value of the text, or the last value while the text is none.
  double value() const { return Value_; }
  // Shows Value, kept within the range, with the field's decimals.
  void setValue(double Value);
  QString textFromValue(double Value) const;

  // Why the text is not a value for the field, empty when it is one.
  QString problem() const { return Mark_.Problem(); }
  TNumberRules rules() const;

  void stepBy(int Steps) override;

  // The right-button menu of the field, also opened by the menu key and
  // Shift+F10; none by default, then the field has the toolkit's own edit
  // menu.
  void setPopupMenu(QMenu* Menu) { PopupMenu_ = Menu; }
  QMenu* popupMenu() const { return PopupMenu_; }

 signals:
  void valueChanged(double Value);

 protected:
  StepEnabled stepEnabled() const override;
  void contextMenuEvent(QContextMenuEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;
  bool event(QEvent* Event) override;

 private:
  void takeText(const QString& Text);
  void recheck();

  double Min_ = 0, Max_ = 100, Step_ = 1, Value_ = 0;
  int Decimals_ = 0;
  bool IntegersOnly_ = false;
  QPointer<QMenu> PopupMenu_;
  TFieldMark Mark_{this};
};

// A numeric text field shown with a display format (see FormatFloat): while it
// has the keyboard focus it shows the plain number for editing, otherwise the
// formatted one. The field shows exactly what was typed or pasted; a text
// that is not a number (or, with integersOnly, not a whole number) is marked
// (see TFieldMark) and value() keeps the last value until it is put right.
// An empty field reads as 0.
class NumericField : public QLineEdit {
  Q_OBJECT
  Q_PROPERTY(double value READ value WRITE setValue)
  Q_PROPERTY(QString displayFormat READ displayFormat WRITE setDisplayFormat)
  Q_PROPERTY(bool integersOnly READ integersOnly WRITE setIntegersOnly)

 public:
  explicit NumericField(QWidget* Parent = nullptr);

  double value() const { return Value_; }
  void setValue(double Value);
  QString displayFormat() const { return DisplayFormat_; }
  void setDisplayFormat(const QString& Format);
  bool integersOnly() const { return IntegersOnly_; }
  void setIntegersOnly(bool On);

  // The value as the display format writes it. A field that takes decimals
  // but whose format shows none shows the decimals the value has, so that
  // the value used (0.5) is the value seen, never a rounded "1".
  QString formattedText() const;

  // Why the text is not a value for the field, empty when it is one.
  QString problem() const { return Mark_.Problem(); }

 protected:
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;
  bool event(QEvent* Event) override;

 private:
  void takeEditedText(const QString& Text);
  void showFormatted();
  QString plainText() const;

  double Value_ = 0;
  QString DisplayFormat_ = QStringLiteral(",0;(,0)");
  bool IntegersOnly_ = true;
  TFieldMark Mark_{this};
};

// The first field under Root (a page or a dialog) that is enabled and whose
// text is not a value, or none.
QWidget* FirstInvalidField(const QWidget* Root);
// Why Field refuses a command: "坐标范围 最小Y：“3598123.45”不是整数".
QString FieldRefusal(const QWidget* Field);

// A small flat icon button (23 x 22 pixels) whose hint is its tool tip; it is
// in the Tab order.
class ToolButton : public QToolButton {
  Q_OBJECT

 public:
  explicit ToolButton(QWidget* Parent = nullptr);
};

// A tab control whose tabs are 18 pixels high.
class PageControl : public QTabWidget {
  Q_OBJECT

 public:
  explicit PageControl(QWidget* Parent = nullptr);
};


}  // namespace varnolix
