// Scripted answers for every modal interaction of the window, and a record
// of what it asked.
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

#include "ui/Dialogs.h"

struct TScriptedDialogs : varnolix::TDialogs {
  // What the window showed or asked.
  QStringList Errors;
  QStringList Questions;
  struct TInput {
    QString Caption, Prompt, Initial;
  };
  std::vector<TInput> Inputs;
  std::vector<varnolix::TStandardMapUnion> StandardInfos;
  std::vector<varnolix::TCustomMapUnion> CustomInfos;

  // The answers, used in order; an empty queue answers No and Cancel.
  std::deque<bool> QuestionAnswers;
  std::deque<std::optional<QString>> InputAnswers;

  void Error(const QString& Text) override { Errors << Text; }
  bool Question(const QString& Text) override {
    Questions << Text;
    if (QuestionAnswers.empty()) return false;
    const bool A = QuestionAnswers.front();
    QuestionAnswers.pop_front();
    return A;
  }
  std::optional<QString> InputString(const QString& Caption, const QString& Prompt, const QString& Initial) override {
    Inputs.push_back({Caption, Prompt, Initial});
    if (InputAnswers.empty()) return std::nullopt;
    const bool Given = InputAnswers.front().has_value();
    const QString Text = InputAnswers.front().value_or(QString());
    InputAnswers.pop_front();
    if (!Given) return std::nullopt;
    return Text;
  }
  std::optional<QString> OpenFile(const QString&) override { return std::nullopt; }
  std::optional<QString> SaveFile(const QString&, const QString&) override { return std::nullopt; }
  void ShowStandardInformation(const varnolix::TStandardMapUnion& Sheet) override { StandardInfos.push_back(Sheet); }
  void ShowCustomInformation(const varnolix::TCustomMapUnion& Sheet) override { CustomInfos.push_back(Sheet); }
};
