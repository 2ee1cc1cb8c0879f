#include "ui/WindowPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <cmath>
#include <new>

#include "core/errors.h"
#include "ui/Controls.h"
#include "ui/LongWork.h"
#include "ui/Dialogs.h"

namespace varnolix {

std::optional<TAngleFields> WindowPage::angleFieldsOf(const QWidget* Focus) const {
  if (!Focus) return std::nullopt;
  // The spin field itself, or its text field should a style hand the focus on.
  for (const TAngleFields& G : angleGroups())
    if (G.Lon[0] == Focus || G.Lon[0]->isAncestorOf(Focus)) return G;
  return std::nullopt;
}

void WindowPage::showError(const std::exception_ptr& Error) const {
  try {
    std::rethrow_exception(Error);
  } catch (const std::bad_alloc&) {
    dialogs().Error(QStringLiteral("内存不足，无法完成操作"));
  } catch (const std::exception& E) {
    dialogs().Error(ErrorText(E));
  }
}

void WindowPage::saveInputs(QSettings& Settings) const {
  Settings.beginGroup(objectName());
  Settings.remove(QString());
  for (const QWidget* W : findChildren<QWidget*>()) {
    const QString Key = W->objectName();
    if (Key.isEmpty() || Key.startsWith(QStringLiteral("qt_"))) continue;
    if (const auto* S = qobject_cast<const SpinField*>(W)) {
      Settings.setValue(Key, S->value());
    } else if (const auto* N = qobject_cast<const NumericField*>(W)) {
      Settings.setValue(Key, N->value());
    } else if (const auto* C = qobject_cast<const QComboBox*>(W)) {
      Settings.setValue(Key, C->currentIndex());
    } else if (const auto* R = qobject_cast<const QRadioButton*>(W)) {
      if (R->isChecked()) Settings.setValue(Key, true);
    } else if (const auto* B = qobject_cast<const QCheckBox*>(W)) {
      Settings.setValue(Key, B->isChecked());
    } else if (const auto* E = qobject_cast<const QLineEdit*>(W)) {
      // Not the text part of a spin field, which has no name of its own.
      Settings.setValue(Key, E->text());
    }
  }
  Settings.endGroup();
}

void WindowPage::restoreInputs(QSettings& Settings) {
  Settings.beginGroup(objectName());
  const auto Value = [&Settings](const QString& Key) { return Settings.value(Key); };
  // Radio buttons first: their click handlers may set other fields, which
  // then get their own values back.
  for (QRadioButton* R : findChildren<QRadioButton*>())
    if (!R->objectName().isEmpty() && Value(R->objectName()).toBool()) R->setChecked(true);
  for (QWidget* W : findChildren<QWidget*>()) {
    if (W->objectName().isEmpty()) continue;
    const QVariant V = Value(W->objectName());
    if (!V.isValid()) continue;
    bool Ok = false;
    // A number that is not finite or not in the field's range is no value
    // of the field: the field keeps its default, and the window says so,
    // rather than taking a plausible other value (nan is not 180).
    const auto Refused = [&](QWidget* Field) {
      QString Name = Field->accessibleName().isEmpty() ? Field->objectName() : Field->accessibleName();
      RestoreNotes_ << QStringLiteral("%1 %2：“%3”").arg(caption(), Name, V.toString());
    };
    if (auto* S = qobject_cast<SpinField*>(W)) {
      const double D = V.toDouble(&Ok);
      if (Ok && std::isfinite(D) && D >= S->minimum() && D <= S->maximum())
        S->setValue(D);
      else
        Refused(S);
    } else if (auto* N = qobject_cast<NumericField*>(W)) {
      const double D = V.toDouble(&Ok);
      if (Ok && std::isfinite(D))
        N->setValue(D);
      else
        Refused(N);
    } else if (auto* C = qobject_cast<QComboBox*>(W)) {
      const int I = V.toInt(&Ok);
      if (Ok && I >= 0 && I < C->count()) C->setCurrentIndex(I);
    } else if (auto* B = qobject_cast<QCheckBox*>(W)) {
      B->setChecked(V.toBool());
    } else if (auto* E = qobject_cast<QLineEdit*>(W)) {
      if (!qobject_cast<QRadioButton*>(W)) E->setText(V.toString());
    }
  }
  Settings.endGroup();
}

bool WindowPage::acceptResultSize(double Count) const {
  if (Count > static_cast<double>(kDefaultMaxSheets)) throw TSheetLimitError(Count, kDefaultMaxSheets);
  if (Count <= static_cast<double>(kAskAboveSheets)) return true;
  return dialogs().Question(QStringLiteral("将生成 %1 幅图，继续吗？").arg(CountText(Count)));
}

double SpinValue(SpinField* Field) { return Field->value(); }

TDMS ReadDMS(SpinField* Deg, SpinField* Min, SpinField* Sec) {
  return TDMS{SpinValue(Deg), SpinValue(Min), SpinValue(Sec)};
}

void WriteDMS(SpinField* Deg, SpinField* Min, SpinField* Sec, const TDMS& Angle) {
  Deg->setValue(Angle.Deg);
  Min->setValue(Angle.Min);
  Sec->setValue(Angle.Sec);
}

std::string LocalPath(const QString& FileName) { return QFile::encodeName(FileName).toStdString(); }

QString Utf8(std::string_view Text) { return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())); }

}  // namespace varnolix
