// The one-line text dialog TextInputDialog and InputString, which shows it.
#pragma once

#include <QDialog>
#include <memory>

namespace varnolix {

namespace Ui {
class TextInputDialog;
}

// A fixed-size dialog with a prompt label, a text field that has the input
// focus, "确定" (also Enter) and "取消" (also Escape).
class TextInputDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TextInputDialog(QWidget* Parent = nullptr);
  ~TextInputDialog() override;

  void setup(const QString& Caption, const QString& Prompt, const QString& Value);
  QString text() const;

 private:
  std::unique_ptr<Ui::TextInputDialog> Ui_;
};

// Shows the dialog modally with Caption, Prompt and Value. On "确定" sets
// Value to the text typed and returns true; on "取消" or the close box returns
// false and leaves Value as it was.
bool InputString(QWidget* Owner, const QString& Caption, const QString& Prompt, QString& Value);

}  // namespace varnolix
