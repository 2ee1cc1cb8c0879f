// Starts the window: the main window is the only one made at start, and
// closing it ends the program.
#include <QApplication>

#include "ui/Translations.h"
#include "ui/MainWindow.h"

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Varnolix"));
  varnolix::InstallToolkitTranslations(App);
  varnolix::MainWindow Window;
  Window.show();
  return QApplication::exec();
}
