// Every modal interaction of the window goes through TDialogs: message boxes,
// the one-line input, the file dialogs and the sheet information dialog. The
// window asks its TDialogs and never opens a modal box itself, so tests give
// it scripted answers.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

#include "core/records.h"

namespace varnolix {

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
  // File dialogs; Filter is in the form "文本文件（*.txt）|*.txt". nullopt when
  // cancelled.
  virtual std::optional<QString> OpenFile(const QString& Filter) = 0;
  virtual std::optional<QString> SaveFile(const QString& Filter, const QString& DefaultExt) = 0;
  // The sheet information dialog "图幅信息", for one record.
  virtual void ShowStandardInformation(const TStandardMapUnion& Sheet) = 0;
  virtual void ShowCustomInformation(const TCustomMapUnion& Sheet) = 0;
};

// The real dialogs, centred on Owner.
class TWidgetDialogs : public TDialogs {
 public:
  explicit TWidgetDialogs(QWidget* Owner) : Owner_(Owner) {}

  void Error(const QString& Text) override;
  bool Question(const QString& Text) override;
  std::optional<QString> InputString(const QString& Caption, const QString& Prompt, const QString& Initial) override;
  std::optional<QString> OpenFile(const QString& Filter) override;
  std::optional<QString> SaveFile(const QString& Filter, const QString& DefaultExt) override;
  void ShowStandardInformation(const TStandardMapUnion& Sheet) override;
  void ShowCustomInformation(const TCustomMapUnion& Sheet) override;

 private:
  QPointer<QWidget> Owner_;
};

// A filter in the form "描述|模式|描述|模式" as the file dialogs of Qt want it:
// "描述 (模式);;描述 (模式)". A description that already ends with its
// patterns in ASCII parentheses is kept as it is.
QString QtFileFilter(const QString& Filter);

}  // namespace varnolix
