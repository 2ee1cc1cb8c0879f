#include "ui/WindowPage.h"

#include <QFile>
#include <new>

#include "ui/Controls.h"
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
    dialogs().Error(QString::fromUtf8(E.what()));
  }
}

double SpinValue(SpinField* Field) {
  Field->interpretText();
  return Field->value();
}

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
