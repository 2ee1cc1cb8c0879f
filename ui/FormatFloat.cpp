#include "ui/FormatFloat.h"

#include <cmath>
#include <string>

#include "core/numtext.h"

namespace varnolix {

namespace {

struct TSection {
  QString Prefix;
  QString Suffix;
  bool Thousands = false;
  int Decimals = 0;
};

bool IsPlaceholder(QChar C) { return C == u'0' || C == u'#' || C == u',' || C == u'.'; }

TSection ParseSection(const QString& Text) {
  TSection S;
  qsizetype First = -1;
  qsizetype Last = -1;
  for (qsizetype i = 0; i < Text.size(); ++i) {
    if (IsPlaceholder(Text[i])) {
      if (First < 0) First = i;
      Last = i;
    }
  }
  if (First < 0) {
    S.Prefix = Text;
    return S;
  }
  S.Prefix = Text.left(First);
  S.Suffix = Text.mid(Last + 1);
  bool AfterPoint = false;
  for (qsizetype i = First; i <= Last; ++i) {
    const QChar C = Text[i];
    if (C == u'.') {
      AfterPoint = true;
    } else if (C == u',') {
      if (!AfterPoint) S.Thousands = true;
    } else if (AfterPoint && (C == u'0' || C == u'#')) {
      ++S.Decimals;
    }
  }
  return S;
}

// Digits of a non-negative value with the section's decimals and separators.
QString Body(const TSection& S, double Magnitude) {
  const std::string Fixed = FormatFixed(Magnitude, S.Decimals);
  const std::size_t Point = Fixed.find('.');
  const std::string Whole = Fixed.substr(0, Point);
  std::string Out;
  Out.reserve(Fixed.size() + Whole.size() / 3);
  for (std::size_t i = 0; i < Whole.size(); ++i) {
    if (S.Thousands && i > 0 && (Whole.size() - i) % 3 == 0) Out.push_back(',');
    Out.push_back(Whole[i]);
  }
  if (Point != std::string::npos) Out += Fixed.substr(Point);
  return QString::fromStdString(Out);
}

bool AllZero(const QString& Digits) {
  for (QChar C : Digits)
    if (C.isDigit() && C != u'0') return false;
  return true;
}

}  // namespace

QString FormatFloat(const QString& Format, double Value) {
  if (std::isnan(Value)) return QStringLiteral("NAN");
  if (std::isinf(Value)) return Value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");

  const qsizetype Semicolon = Format.indexOf(u';');
  const TSection Positive = ParseSection(Semicolon < 0 ? Format : Format.left(Semicolon));
  if (Value >= 0) return Positive.Prefix + Body(Positive, Value) + Positive.Suffix;

  if (Semicolon >= 0) {
    const TSection Negative = ParseSection(Format.mid(Semicolon + 1));
    const QString Digits = Body(Negative, -Value);
    if (AllZero(Digits)) return Positive.Prefix + Body(Positive, 0) + Positive.Suffix;
    return Negative.Prefix + Digits + Negative.Suffix;
  }
  const QString Digits = Body(Positive, -Value);
  if (AllZero(Digits)) return Positive.Prefix + Digits + Positive.Suffix;
  return Positive.Prefix + u'-' + Digits + Positive.Suffix;
}

}  // namespace varnolix
