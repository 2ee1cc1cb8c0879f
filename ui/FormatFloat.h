// Display formats of the numeric fields, in the notation of the form files:
// ",0;(,0)" or ",0.00000;(,0.0000)". A format has a section for values >= 0
// and, after a semicolon, an optional one for negative values, which is
// applied to the absolute value. Within a section "0" stands for a digit, ","
// anywhere before the decimal point asks for thousands separators, the number
// of "0" after "." is the number of decimals, and every other character is a
// literal written where it stands (before or after the number).
#pragma once

#include <QString>

namespace varnolix {

// Value written by Format. Rounds to the nearest on the exact value of the
// double, an exact half away from zero; never depends on the locale (full
// stop, comma separators). A negative value that rounds to zero is written by
// the first section, so -0.4 with ",0;(,0)" gives "0". A value that is not
// finite is written as "NAN", "INF" or "-INF".
QString FormatFloat(const QString& Format, double Value);

}  // namespace varnolix
