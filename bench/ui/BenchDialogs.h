// The dialogs of a benchmark run: every question is answered Yes, every text
// asked for (a find) is Text, and an error stops the run.
#ifndef VARNOLIX_BENCH_UI_BENCHDIALOGS_H
#define VARNOLIX_BENCH_UI_BENCHDIALOGS_H

#include <QString>
#include <array>
#include <optional>

#include "ui/Dialogs.h"

struct TBenchDialogs : varnolix::TDialogs {
  QString Text;
  void Error(const QString& T) override { qFatal("unexpected error: %s", qPrintable(T)); }
  bool Question(const QString&) override { return true; }
  std::optional<QString> InputString(const QString&, const QString&, const QString&) override { return Text; }
  std::optional<std::array<double, 2>> InputPoint(const QString&, const QString&, const QString&,
                                                  const std::array<double, 2>&) override {
    return std::nullopt;
  }
  std::optional<QString> OpenFile(const QString&, const QString&) override { return std::nullopt; }
  std::optional<TSaveAnswer> SaveFile(const QString&, const QString&, const QString&) override {
    return std::nullopt;
  }
  void ShowStandardInformation(const varnolix::TStandardMapUnion&) override {}
  void ShowCustomInformation(const varnolix::TCustomMapUnion&) override {}
};

#endif
