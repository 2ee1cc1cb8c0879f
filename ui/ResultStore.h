// The stored results of the window: the standard sheets last shown for each
// datum and the last independent grid. The generate commands replace them;
// the exports write them. They hold the sheets as the lists first showed
// them, "省略坐标大数" already subtracted; deleting list items, loading input
// files and adding points leave them as they are.
#pragma once

#include <QObject>
#include <QString>
#include <cstddef>
#include <map>
#include <optional>
#include <vector>

#include "core/datum.h"
#include "core/records.h"
#include "core/sheets.h"
#include "ui/SheetList.h"

namespace varnolix {

// Which stored result an export writes.
struct TResultSource {
  enum class TKind { None, Standard, Custom };
  TKind Kind = TKind::None;
  TDatum Datum = TDatum::Beijing1954;  // for Standard

  static TResultSource None() { return {}; }
  static TResultSource Standard(TDatum D) { return {TKind::Standard, D}; }
  static TResultSource Custom() { return {TKind::Custom, TDatum::Beijing1954}; }
  bool operator==(const TResultSource&) const = default;
};

// What a result was made from, for the exports that say more than the
// sheets: the attributes and coordinate system of the GIS datasets and the
// overlay and graticule of the index map.
struct TResultContext {
  int ScaleIndex = 0;
  bool NewStandard = true;
  TProjectionSettings Projection;
  double OmitX = 0, OmitY = 0;  // (metres) taken off the corners
  // The requested rectangle (degrees; metres for an independent grid) or
  // points (degrees), drawn over the sheets.
  std::optional<TPlaneRange> Area;
  std::vector<TPlanePoint> Points;
  // The sheet size of an independent grid (metres).
  double SheetWidth = 0, SheetHeight = 0;
};

// A result ready to be shown: the records to store and the list items, built
// before anything visible changes.
struct TStandardResult {
  TStandardMapUnions Rows;
  std::vector<TSheetListItem> Items;
  TResultContext Context;
};
struct TCustomResult {
  TCustomMapUnions Rows;
  std::vector<TSheetListItem> Items;
  TResultContext Context;
};

// The four corners of every sheet of Rows less OmitX and OmitY (metres), and
// one unchecked item per sheet, outer-major. May run on any thread.
TStandardResult PrepareStandardResult(TStandardMapUnions Rows, double OmitX, double OmitY);
// One unchecked item per independent-grid sheet, outer-major.
TCustomResult PrepareCustomResult(TCustomMapUnions Rows);

std::size_t SheetCount(const TStandardMapUnions& Rows);
std::size_t SheetCount(const TCustomMapUnions& Rows);

class ResultStore : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Empty until a generate command of the datum has run.
  const TStandardMapUnions& standard(TDatum Datum) const;
  const TCustomMapUnions& custom() const { return Custom_; }
  // What the stored result of Source was made from.
  const TResultContext& context(TResultSource Source) const;
  // The number of sheets an export from Source writes.
  std::size_t count(TResultSource Source) const;
  // "北京54坐标系结果", "独立坐标系结果".
  static QString name(TResultSource Source);

  // The list that last showed the result of Source, or null.
  const SheetListModel* shownIn(TResultSource Source) const;

  // Shows Result in List and stores it under Datum, both replaced whole;
  // nothing is highlighted afterwards.
  void show(TDatum Datum, TStandardResult Result, SheetListModel& List);
  void show(TCustomResult Result, SheetListModel& List);

 signals:
  // A stored result was replaced.
  void changed();

 private:
  std::map<TDatum, TStandardMapUnions> Standard_;
  std::map<TDatum, const SheetListModel*> StandardShownIn_;
  std::map<TDatum, TResultContext> StandardContext_;
  TCustomMapUnions Custom_;
  const SheetListModel* CustomShownIn_ = nullptr;
  TResultContext CustomContext_;
};

}  // namespace varnolix
