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

 protected:
  void contextMenuEvent(QContextMenuEvent* Event) override;

 private:
  bool IntegersOnly_ = false;
  QPointer<QMenu> PopupMenu_;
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

  // The value as the display format writes it.
  QString DisplayText() const;

 protected:
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;

 private:
  void TextEdited(const QString& Text);
  void ShowFormatted();
  QString PlainText() const;

  double Value_ = 0;
  QString DisplayFormat_ = QStringLiteral(",0;(,0)");
  bool IntegersOnly_ = true;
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
