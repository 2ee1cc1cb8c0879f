// Numbers as text, always with a full stop and never depending on the locale.
#pragma once

#include <string>

namespace varnolix {

// Value with exactly Decimals decimals, at least MinWidth characters wide
// (padded with blanks on the left), rounded to the nearest on the exact value
// of the double and an exact half away from zero: FormatFixed(12.125, 2, 4) is
// "12.13", FormatFixed(56.785, 2, 4) is "56.78" (56.785 is held as slightly
// less). This is "%4.2f" of the sheet names and "%f" of the parameter file.
std::string FormatFixed(double Value, int Decimals, int MinWidth = 0);

// The shortest text that reads back as the same double ("116.5", "1e+300").
std::string FormatShortest(double Value);

}  // namespace varnolix
