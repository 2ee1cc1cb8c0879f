// Starts the window: the main window is the only one made at start, and
// closing it ends the program.
#include <QApplication>
#include <QSettings>

#include <cstdio>
#include <cstring>

#include "ui/Translations.h"
#include "ui/MainWindow.h"
#include "varnolix_version.h"

int main(int argc, char** argv) {
  // Answered before the toolkit starts, so that they work without a display.
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    if (*varnolix::kRevision)
      std::printf("varnolix %s (git %s)\n", varnolix::kVersion, varnolix::kRevision);
    else
      std::printf("varnolix %s\n", varnolix::kVersion);
    return 0;
  }
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs("用法：varnolix [Qt 选项]\n"
               "打开 Varnolix 窗口：国家基本比例尺地形图图幅的生成、转换和查询。\n"
               "  --version  显示版本\n"
               "  --help     显示本说明\n"
               "命令行工具见 varnolix-cli(1)，手册见 man varnolix。\n",
               stdout);
    return 0;
  }
  QApplication App(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Varnolix"));
  QApplication::setApplicationVersion(QString::fromUtf8(varnolix::kVersion));
  QGuiApplication::setDesktopFileName(QStringLiteral("varnolix"));
  varnolix::InstallToolkitTranslations(App);
  varnolix::MainWindow Window;
  // The inputs of every page, from one run to the next.
  QSettings Settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Varnolix"),
                     QStringLiteral("varnolix"));
  Window.keepInputsIn(&Settings);
  Window.show();
  return QApplication::exec();
}
