// Scripted answers for every modal interaction of the window, and a record
// of what it asked.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "ui/Dialogs.h"
#include "ui/ResultStore.h"

struct TScriptedDialogs : varnolix::TDialogs {
  // What the window showed or asked.
  QStringList Errors;
  QStringList Questions;
  struct TInput {
    QString Caption, Prompt, Initial;
  };
  std::vector<TInput> Inputs;
  struct TPointInput {
    QString Caption, Label1, Label2;
    std::array<double, 2> Values;
  };
  std::vector<TPointInput> PointInputs;
  struct TFileRequest {
    QString Filter, DefaultExt, FileName;  // DefaultExt is empty for the open dialog
  };
  std::vector<TFileRequest> OpenRequests;
  std::vector<TFileRequest> SaveRequests;
  std::vector<varnolix::TStandardMapUnion> StandardInfos;
  std::vector<varnolix::TCustomMapUnion> CustomInfos;

  // The answers, used in order; an empty queue answers No and Cancel.
  std::deque<bool> QuestionAnswers;
  std::deque<std::optional<QString>> InputAnswers;
  std::deque<std::optional<std::array<double, 2>>> PointAnswers;
  std::deque<std::optional<QString>> OpenAnswers;
  std::deque<std::optional<TSaveAnswer>> SaveAnswers;

  template <class T>
  static std::optional<T> Next(std::deque<std::optional<T>>& Queue) {
    if (Queue.empty()) return std::nullopt;
    const bool Given = Queue.front().has_value();
    T Value = Given ? *Queue.front() : T{};
    Queue.pop_front();
    if (!Given) return std::nullopt;
    return Value;
  }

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
    return Next(InputAnswers);
  }
  std::optional<std::array<double, 2>> InputPoint(const QString& Caption, const QString& Label1,
                                                  const QString& Label2,
                                                  const std::array<double, 2>& Values) override {
    PointInputs.push_back({Caption, Label1, Label2, Values});
    return Next(PointAnswers);
  }
  std::optional<QString> OpenFile(const QString& Filter, const QString& FileName) override {
    OpenRequests.push_back({Filter, QString(), FileName});
    return Next(OpenAnswers);
  }
  std::optional<TSaveAnswer> SaveFile(const QString& Filter, const QString& DefaultExt,
                                      const QString& FileName) override {
    SaveRequests.push_back({Filter, DefaultExt, FileName});
    return Next(SaveAnswers);
  }
  // The progress dialogs shown, and whether the user presses 取消 in them.
  QStringList Progresses;
  bool CancelProgress = false;
  // What the last progress dialog was told: its total and each value shown.
  std::size_t ProgressTotal = 0;
  std::vector<std::size_t> ProgressValues;
  struct TScriptedProgress : varnolix::TProgressView {
    const bool& Cancel;
    std::vector<std::size_t>& Values;
    TScriptedProgress(const bool& C, std::vector<std::size_t>& V) : Cancel(C), Values(V) {}
    void SetValue(std::size_t Done) override { Values.push_back(Done); }
    bool Cancelled() const override { return Cancel; }
  };
  std::unique_ptr<varnolix::TProgressView> Progress(const QString& Label, std::size_t Total) override {
    Progresses << Label;
    ProgressTotal = Total;
    ProgressValues.clear();
    return std::make_unique<TScriptedProgress>(CancelProgress, ProgressValues);
  }
  void ShowStandardInformation(const varnolix::TStandardMapUnion& Sheet) override { StandardInfos.push_back(Sheet); }
  // The sheets of an area shown, with their marks.
  std::vector<varnolix::TSheetAreaMark> AreaInfos;
  void ShowAreaSheetInformation(const varnolix::TStandardMapUnion& Sheet, const varnolix::TSheetAreaMark& Area) override {
    StandardInfos.push_back(Sheet);
    AreaInfos.push_back(Area);
  }
  void ShowCustomInformation(const varnolix::TCustomMapUnion& Sheet) override { CustomInfos.push_back(Sheet); }
  // The previews asked for: the result they show.
  std::vector<varnolix::TResultSource> IndexMaps;
  void ShowIndexMap(const varnolix::ResultStore&, const varnolix::TResultSource& Source,
                    const varnolix::TIndexMapFrame&) override {
    IndexMaps.push_back(Source);
  }
};
