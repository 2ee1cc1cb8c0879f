// The toolkit's own texts (the buttons of message boxes, the file dialogs) in
// Simplified Chinese, as the rest of the window, whatever the system's locale.
#pragma once

class QCoreApplication;
class QTranslator;

namespace varnolix {

// Installs Qt's Simplified Chinese translations into App and returns them
// (owned by App), or nullptr when they are not installed (the package
// qt6-translations-l10n); the window then shows the toolkit's English texts.
QTranslator* InstallToolkitTranslations(QCoreApplication& App);

}  // namespace varnolix
