// What every tab page of the main window answers for itself: its generate
// and save commands, the state of the command bar while it is shown, the
// stored result that the exports write from it, and the fields that the
// coordinate tools fill.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/records.h"
#include "core/sheets.h"
#include "ui/ResultStore.h"

class QSettings;

namespace varnolix {

class FileChooser;
class SpinField;
class TDialogs;

// What the pages share: the modal dialogs, the stored results and the file
// dialogs with their last names.
struct TPageContext {
  TDialogs& Dialogs;
  ResultStore& Results;
  FileChooser& Files;
};

// A group of longitude and latitude fields (degrees, minutes, seconds).
struct TAngleFields {
  SpinField* Lon[3];
  SpinField* Lat[3];
};

class WindowPage : public QWidget {
  Q_OBJECT

 public:
  WindowPage(const TPageContext& Context, QWidget* Parent) : QWidget(Parent), Context_(Context) {}

  // The caption of the page's tab.
  virtual QString caption() const = 0;

  // The command bar while the page is shown. An empty caption, or nullopt for
  // the geodetic export, leaves that part as it was.
  virtual QString generateCaption() const { return QStringLiteral("生成图幅号"); }
  virtual bool canGenerate() const { return true; }
  virtual bool canSave() const { return true; }
  virtual bool canExport() const { return true; }
  virtual std::optional<bool> offersGeodeticExport() const { return true; }

  // The stored result that the exports write from this page.
  virtual TResultSource exportedResult() const { return TResultSource::None(); }

  // The group whose longitude-degree field is Focus (or holds it); nothing
  // when Focus is none of the page's.
  virtual std::optional<TAngleFields> angleFieldsOf(const QWidget* Focus) const;
  // The datum, zone width and central meridian with which plane coordinates
  // are turned back into angles on this page; nothing when the page has none.
  virtual std::optional<TProjectionSettings> inverseProjection() const { return std::nullopt; }
  // The page's groups of angle fields that the coordinate tools fill.
  virtual std::vector<TAngleFields> angleGroups() const { return {}; }

  // The page's inputs kept from one run to the next: every field, drop-down
  // list, radio button and text field under its object name, in the group
  // of the page's object name. Pages whose inputs include a list add it.
  virtual void saveInputs(QSettings& Settings) const;
  virtual void restoreInputs(QSettings& Settings);
  // The kept values that restoreInputs left out because they are no value
  // of their field ("北京54坐标系 所在带数（中央经度） 中央经度 度：“nan”"),
  // taken once.
  QStringList takeRestoreNotes() { return std::exchange(RestoreNotes_, {}); }

 public slots:
  // The generate command of the page; its errors are shown, and then nothing
  // has changed.
  virtual void generate() {}
  // Writes the page's inputs to a file the user chooses.
  virtual void save() {}

 signals:
  // What exportedResult() answers may have changed.
  void exportedResultChanged();

 protected:
  TDialogs& dialogs() const { return Context_.Dialogs; }
  ResultStore& results() const { return Context_.Results; }
  FileChooser& files() const { return Context_.Files; }
  // Runs Body; an error it raises is shown in the "错误" box.
  template <class F>
  void guarded(F&& Body) const;
  void showError(const std::exception_ptr& Error) const;
  // Refuses a result above the window's sheet limit, and asks before one of
  // more than kAskAboveSheets sheets ("将生成 3,428,352 幅图，继续吗？"); false
  // when the user answers No.
  bool acceptResultSize(double Count) const;

 private:
  TPageContext Context_;
  QStringList RestoreNotes_;
};

template <class F>
void WindowPage::guarded(F&& Body) const {
  try {
    Body();
  } catch (...) {
    showError(std::current_exception());
  }
}

// Angle fields as a value and back.
TDMS ReadDMS(SpinField* Deg, SpinField* Min, SpinField* Sec);
void WriteDMS(SpinField* Deg, SpinField* Min, SpinField* Sec, const TDMS& Angle);
// A spin field as a number: the value of its text (an empty field gives the
// minimum). The commands refuse to run while a field's text is no value
// (see FirstInvalidField), so this is the text the user sees.
double SpinValue(SpinField* Field);
// A file name as the io functions take it: the bytes of the file system.
std::string LocalPath(const QString& FileName);
QString Utf8(std::string_view Text);

}  // namespace varnolix
