#include "TestMain.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <clocale>
#include <cstdio>

std::vector<TTestFactory>& TestFactories() {
  static std::vector<TTestFactory> Factories;
  return Factories;
}

int main(int argc, char** argv) {
  // A locale with a decimal comma, so that no number in the window may depend
  // on the process locale.
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  QApplication App(argc, argv);
  // Settings of this process alone: ctest runs the classes at once, and one
  // class's stored area file must not reach another's window.
  QTemporaryDir SettingsDir;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, SettingsDir.path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, SettingsDir.path());
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // "test_ui TestLayout [QtTest options]" runs one class only.
  QString Only;
  std::vector<char*> Args(argv, argv + argc);
  if (argc > 1 && argv[1][0] != '-') {
    Only = QString::fromLocal8Bit(argv[1]);
    Args.erase(Args.begin() + 1);
  }
  int Failed = 0;
  int Ran = 0;
  for (const TTestFactory& Make : TestFactories()) {
    std::unique_ptr<QObject> Test = Make();
    if (!Only.isEmpty() && Only != QString::fromLatin1(Test->metaObject()->className())) continue;
    ++Ran;
    Failed += QTest::qExec(Test.get(), static_cast<int>(Args.size()), Args.data()) != 0 ? 1 : 0;
  }
  // A class name that names no class runs nothing, and that is a failure,
  // not a pass.
  if (Ran == 0) {
    std::fprintf(stderr, "test_ui: no test class %s\n", qPrintable(Only));
    return 1;
  }
  return Failed == 0 ? 0 : 1;
}
