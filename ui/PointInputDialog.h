// The two-number dialog PointInputDialog and InputPoint, which shows it: the
// coordinate tools ask with it for a longitude and a latitude in degrees, or
// for an easting and a northing.
#pragma once

#include <QDialog>
#include <array>
#include <memory>

namespace varnolix {

namespace Ui {
class PointInputDialog;
}

// A fixed-size dialog with two right-aligned labels, two numeric fields
// (decimals allowed, shown with five decimals, thousands separators and
// negatives in parentheses),
// "确定" (also Enter) and "取消" (also Escape).
class PointInputDialog : public QDialog {
  Q_OBJECT

 public:
  explicit PointInputDialog(QWidget* Parent = nullptr);
  ~PointInputDialog() override;

  void setup(const QString& Caption, const QString& Label1, const QString& Label2,
             const std::array<double, 2>& Values);
  // The two fields' values.
  std::array<double, 2> values() const;

 private:
  // "确定": closes the dialog when both fields hold numbers; otherwise the
  // field that does not keeps its text, its mark and the focus.
  void acceptValues();

  std::unique_ptr<Ui::PointInputDialog> Ui_;
};

// Shows the dialog modally with Caption, the two labels and Values. On "确定"
// copies the two fields into Values and returns true; on "取消" or the close
// box returns false and leaves Values as they were.
bool InputPoint(QWidget* Owner, const QString& Caption, const QString& Label1, const QString& Label2,
                std::array<double, 2>& Values);

}  // namespace varnolix
