// Every modal interaction of the window goes through TDialogs: message boxes,
// the one-line input, the file dialogs and the sheet information dialog. The
// window asks its TDialogs and never opens a modal box itself, so tests give
// it scripted answers.
#pragma once

#include <exception>

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>

#include "core/records.h"
#include "ui/LongWork.h"
#include "ui/MapUnionObject.h"

namespace varnolix {

class ResultStore;
class TIndexMapFrame;
struct TResultSource;

// What the window shows for an error: its text, with counts written as the
// window writes them (1,234,567).
QString ErrorText(const std::exception& Error);

class TDialogs {
 public:
  virtual ~TDialogs() = default;

  // The input error box: title "错误", error icon, one OK button.
  virtual void Error(const QString& Text) = 0;
  // The Yes/No box: title "确认", question icon. True for Yes only.
  virtual bool Question(const QString& Text) = 0;
  // The one-line text dialog; nullopt when cancelled.
  virtual std::optional<QString> InputString(const QString& Caption, const QString& Prompt,
                                             const QString& Initial) = 0;
  // The two-number dialog "PointInputDialog": Caption, the labels of its two
  // fields and their initial values; the two values on "确定", nullopt when
  // cancelled.
  virtual std::optional<std::array<double, 2>> InputPoint(const QString& Caption, const QString& Label1,
                                                          const QString& Label2,
                                                          const std::array<double, 2>& Values) = 0;
  // File dialogs. Filter is in the form "文本文件（*.txt）|*.txt", and may hold
  // several description|pattern pairs; FileName is the name the dialog starts
  // with (the window passes the last one chosen in that dialog). nullopt when
  // cancelled.
  virtual std::optional<QString> OpenFile(const QString& Filter, const QString& FileName) = 0;
  // The name chosen and the filter it was chosen under (0 for the first pair);
  // a file of that name is replaced without a question.
  // DefaultExt ("txt", no dot) is added to a name typed without an extension
  // while the first filter is chosen; under another filter the extension of
  // that filter's pattern is added.
  struct TSaveAnswer {
    QString FileName;
    int FilterIndex = 0;
  };
  virtual std::optional<TSaveAnswer> SaveFile(const QString& Filter, const QString& DefaultExt,
                                              const QString& FileName) = 0;
  // The progress dialog of long work: Label, a bar to Total and 取消. The
  // default never shows and is never cancelled.
  virtual std::unique_ptr<TProgressView> Progress(const QString& Label, std::size_t Total);
  // The sheet information dialog "图幅信息", for one record.
  virtual void ShowStandardInformation(const TStandardMapUnion& Sheet) = 0;
  // A sheet of an area: also its place and areas.
  virtual void ShowAreaSheetInformation(const TStandardMapUnion& Sheet, const TSheetAreaMark&) {
    ShowStandardInformation(Sheet);
  }
  virtual void ShowCustomInformation(const TCustomMapUnion& Sheet) = 0;
  // "预览": the index map of Source on Frame, with its save commands. The
  // default shows nothing.
  virtual void ShowIndexMap(const ResultStore& Results, const TResultSource& Source, const TIndexMapFrame& Frame);
};

// The real dialogs, centred on Owner.
class TWidgetDialogs : public TDialogs {
 public:
  explicit TWidgetDialogs(QWidget* Owner) : Owner_(Owner) {}

  void Error(const QString& Text) override;
  bool Question(const QString& Text) override;
  std::optional<QString> InputString(const QString& Caption, const QString& Prompt, const QString& Initial) override;
  std::optional<std::array<double, 2>> InputPoint(const QString& Caption, const QString& Label1,
                                                  const QString& Label2,
                                                  const std::array<double, 2>& Values) override;
  std::optional<QString> OpenFile(const QString& Filter, const QString& FileName) override;
  std::optional<TSaveAnswer> SaveFile(const QString& Filter, const QString& DefaultExt,
                                      const QString& FileName) override;
  void ShowStandardInformation(const TStandardMapUnion& Sheet) override;
  void ShowAreaSheetInformation(const TStandardMapUnion& Sheet, const TSheetAreaMark& Area) override;
  void ShowCustomInformation(const TCustomMapUnion& Sheet) override;
  void ShowIndexMap(const ResultStore& Results, const TResultSource& Source, const TIndexMapFrame& Frame) override;
  std::unique_ptr<TProgressView> Progress(const QString& Label, std::size_t Total) override;

 private:
  QPointer<QWidget> Owner_;
};

// A filter in the form "描述|模式|描述|模式" as the file dialogs of Qt want it:
// "描述 (模式);;描述 (模式)". A description that already ends with its
// patterns in ASCII parentheses is kept as it is.
QString QtFileFilter(const QString& Filter);

// The extension that a filter pair's pattern names: "*.xlsx" gives "xlsx".
// Empty for index out of range or a pattern that is not "*.ext".
QString FilterExtension(const QString& Filter, int Index);

// FileName with "." and Ext added when its last part (after the last "/")
// holds no "."; otherwise, or when Ext is empty, FileName as it is.
QString WithDefaultExtension(const QString& FileName, const QString& Ext);

// FileName with its extension (from the last "." of the name itself) replaced
// by Ext, or Ext added when it has none: the name the shared save dialog
// starts with, so that the name kept from a MIF export does not turn a
// workbook export into an overwrite of the .mif file.
QString WithExtension(const QString& FileName, const QString& Ext);

}  // namespace varnolix
