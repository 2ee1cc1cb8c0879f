// The controls of the window's forms: spin fields, numeric fields with a
// display format, tool buttons, the tab control. Each is a small Qt widget
// with the behaviour the forms rely on, so that the Designer forms can name
// them directly.
#pragma once

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QToolButton>


namespace varnolix {

// Shows Reason at Field as a tool tip (the way every field tells why it
// refused a keystroke).
void ShowRefusal(QWidget* Field, const QString& Reason);

// Why a field refused the keystroke being delivered to it. The field's
// validator notes the reason while the keystroke is on its way (Note, only
// then); when it has been delivered the reason is kept as the last one and
// shown at the field, so that no keystroke disappears silently.
class KeystrokeRefusal {
 public:
  template <class F>
  void Deliver(QWidget* Field, F&& DeliverKeystroke) {
    Typing_ = true;
    Refusal_.clear();
    DeliverKeystroke();
    Typing_ = false;
    Last_ = Refusal_;
    if (!Last_.isEmpty()) ShowRefusal(Field, Last_);
  }
  bool Typing() const { return Typing_; }
  void Note(const QString& Reason) const {
    if (Typing_) Refusal_ = Reason;
  }
  const QString& Last() const { return Last_; }

 private:
  bool Typing_ = false;
  mutable QString Refusal_;  // noted by the validator while a keystroke is delivered
  QString Last_;
};

// A numeric text field with up and down buttons. Minimum, maximum, increment
// (singleStep) and the decimals shown are those of QDoubleSpinBox; with
// integersOnly set, a field that shows decimals still takes whole numbers
// only ("117.0"). Typing is allowed; a field left empty reads as its minimum.
// The C locale is used throughout, so the decimal separator is a full stop.
class SpinField : public QDoubleSpinBox {
  Q_OBJECT
  Q_PROPERTY(bool integersOnly READ integersOnly WRITE setIntegersOnly)

 public:
  explicit SpinField(QWidget* Parent = nullptr);

  bool integersOnly() const { return IntegersOnly_; }
  void setIntegersOnly(bool On) { IntegersOnly_ = On; }

  // The right-button menu of the field; none by default, then the field has
  // the toolkit's own edit menu.
  void SetPopupMenu(QMenu* Menu) { PopupMenu_ = Menu; }
  QMenu* PopupMenu() const { return PopupMenu_; }

  QValidator::State validate(QString& Input, int& Pos) const override;
  void fixup(QString& Input) const override;
  double valueFromText(const QString& Text) const override;

  // Why the last keystroke typed into the field was refused ("只能输入整数",
  // "范围 0–59"), empty when it was taken. The reason is also shown at the
  // field as a tool tip, so that no keystroke disappears silently.
  QString lastRefusal() const { return Refusal_.Last(); }

 protected:
  void contextMenuEvent(QContextMenuEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void inputMethodEvent(QInputMethodEvent* Event) override;

 private:
  QString RefusalOf(const QString& Input) const;

  bool IntegersOnly_ = false;
  QPointer<QMenu> PopupMenu_;
  KeystrokeRefusal Refusal_;
};

// A numeric text field shown with a display format (see FormatFloat): while it
// has the keyboard focus it shows the plain number for editing, otherwise the
// formatted one. Only a sign, digits and (unless integersOnly) one full stop
// can be typed; an empty field, or one holding just a sign or a point, reads
// as 0.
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
  QString DisplayText() const;

  // Why the last keystroke was refused ("只能输入整数"), empty when it was
  // taken; also shown at the field as a tool tip.
  QString lastRefusal() const { return Refusal_.Last(); }
  // Notes Input, the text a keystroke would have made, as refused.
  void NoteRefused(const QString& Input) const;

 protected:
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void inputMethodEvent(QInputMethodEvent* Event) override;

 private:
  void TextEdited(const QString& Text);
  void ShowFormatted();
  QString PlainText() const;

  double Value_ = 0;
  QString DisplayFormat_ = QStringLiteral(",0;(,0)");
  bool IntegersOnly_ = true;
  KeystrokeRefusal Refusal_;
};

// A small flat icon button (23 x 22 pixels) whose hint is its tool tip.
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

// A field's text as a number in the C locale (full stop, no thousands
// separators); text that is empty, unreadable or not finite gives Fallback.
double ReadNumber(const QString& Text, double Fallback);

}  // namespace varnolix
