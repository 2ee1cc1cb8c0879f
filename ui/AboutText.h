// The text of the about page: the program's version, and the git revision it
// was built from when it was built from a checkout.
#pragma once

#include <QString>

namespace varnolix {

QString AboutText();

}  // namespace varnolix
