// The stored results of the window: the standard sheets last shown for each
// datum and the last independent grid. The generate commands replace them;
// the exports write them. They hold the sheets as the lists first showed
// them, "省略坐标大数" already subtracted; deleting list items, loading input
// files and adding points leave them as they are. A rectangle's sheets are
// kept as their grid and computed when read, by the list and the exports
// alike.
#pragma once

#include <QObject>
#include <QString>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/datum.h"
#include "core/records.h"
#include "core/customgrid.h"
#include "core/sheets.h"
#include "ui/MapUnionObject.h"
#include "ui/SheetList.h"
#include "ui/StoredSheets.h"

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
  // An area's result: the rings and lines of the area (degrees), drawn over
  // the sheets, and each stored sheet's mark, in the stored order.
  std::vector<std::vector<TPlanePoint>> Outlines;
  std::vector<TSheetAreaMark> AreaMarks;
};

// A stored standard result (see TStoredSheets); a grid's corners less the
// omitted amounts. The inner arrays are the grid's columns.
class TStandardSheets final : public TStoredSheets<TStandardMapUnion, TStandardGrid> {
 public:
  TStandardSheets() = default;
  // The sheets as they are, corners already less the omitted amounts.
  explicit TStandardSheets(TStandardMapUnions Rows) : TStoredSheets(std::move(Rows)) {}
  // The grid's sheets, each corner less OmitX and OmitY (metres).
  TStandardSheets(TStandardGrid Grid, double OmitX, double OmitY)
      : TStoredSheets(std::move(Grid)), OmitX_(OmitX), OmitY_(OmitY) {}

  void WalkSheets(std::uint64_t First, std::uint64_t Last,
                  const std::function<void(const TStandardMapUnion&)>& Sheet) const override;
  // The two sheets the plane MIF bounds are taken from (PlaneMifBounds): the
  // last of the first inner array that holds a sheet and the first of the
  // last one, each in an array of its own; none for an empty result. Of a
  // grid these are its south-west and north-east sheets, which also hold the
  // whole grid's extent in degrees.
  TStandardMapUnions Outline() const;

 private:
  std::uint64_t Inner() const override { return Grid_->Rows(); }
  std::uint64_t Outer() const override { return Grid_->Rows() == 0 ? 0 : Grid_->Columns(); }
  TStandardMapUnion Made(std::uint64_t Index) const override;
  void Omit(TStandardMapUnion& Sheet) const;

  double OmitX_ = 0, OmitY_ = 0;
};

// A stored independent grid (see TStoredSheets); the inner arrays are its
// rows, also those that hold no sheet.
class TCustomSheets final : public TStoredSheets<TCustomMapUnion, TCustomGrid> {
 public:
  TCustomSheets() = default;
  explicit TCustomSheets(TCustomMapUnions Rows) : TStoredSheets(std::move(Rows)) {}
  explicit TCustomSheets(TCustomGrid Grid) : TStoredSheets(std::move(Grid)) {}

  // The first and the last sheet, each in an array of its own (none for an
  // empty result): those the MIF bounds are taken from (CustomMifBounds),
  // and of a grid those that hold its extent.
  TCustomMapUnions Outline() const;

 private:
  std::uint64_t Inner() const override { return Grid_->Columns(); }
  std::uint64_t Outer() const override { return Grid_->Rows(); }
};

// A result ready to be shown: the sheets to store and, for kept sheets, the
// list items, built before anything visible changes. A grid's list computes
// its rows from the stored sheets.
struct TStandardResult {
  std::shared_ptr<const TStandardSheets> Sheets = std::make_shared<TStandardSheets>();
  std::vector<TSheetListItem> Items;
  TResultContext Context;
};
struct TCustomResult {
  std::shared_ptr<const TCustomSheets> Sheets = std::make_shared<TCustomSheets>();
  std::vector<TSheetListItem> Items;
  TResultContext Context;
};

// The four corners of every sheet of Rows less OmitX and OmitY (metres), and
// one unchecked item per sheet, outer-major. May run on any thread.
TStandardResult PrepareStandardResult(TStandardMapUnions Rows, double OmitX, double OmitY);
// A rectangle's sheets, computed as they are read and shown; no sheet is made
// here. May run on any thread.
TStandardResult PrepareStandardResult(TStandardGrid Grid, double OmitX, double OmitY);
// One unchecked item per independent-grid sheet, outer-major.
TCustomResult PrepareCustomResult(TCustomMapUnions Rows);
// An independent grid's sheets, computed as they are read and shown.
TCustomResult PrepareCustomResult(TCustomGrid Grid);

std::size_t SheetCount(const TStandardMapUnions& Rows);
std::size_t SheetCount(const TCustomMapUnions& Rows);

class ResultStore : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Empty until a generate command of the datum has run.
  const TStandardSheets& standardSheets(TDatum Datum) const;
  // The same sheets gathered into the two-level array: for results of a
  // size that fits in memory as records.
  TStandardMapUnions standard(TDatum Datum) const { return standardSheets(Datum).Gather(); }
  const TCustomSheets& customSheets() const { return *Custom_; }
  // Gathered, as standard().
  TCustomMapUnions custom() const { return Custom_->Gather(); }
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
  std::map<TDatum, std::shared_ptr<const TStandardSheets>> Standard_;
  std::map<TDatum, const SheetListModel*> StandardShownIn_;
  std::map<TDatum, TResultContext> StandardContext_;
  std::shared_ptr<const TCustomSheets> Custom_ = std::make_shared<TCustomSheets>();
  const SheetListModel* CustomShownIn_ = nullptr;
  TResultContext CustomContext_;
};

}  // namespace varnolix
