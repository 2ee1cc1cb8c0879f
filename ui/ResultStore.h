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

// A stored standard result: the sheets of a grid computed when they are read
// (a rectangle's result), or the sheets themselves (conversion, look-up, an
// area's coverage), "省略坐标大数" subtracted either way. Read column by column
// (the inner arrays of TStandardMapUnions): a grid's column is made when the
// reader reaches it, so reading a grid of millions of sheets takes the memory
// of one column. May be read from any thread.
class TStandardSheets final : public TListSource {
 public:
  TStandardSheets() = default;
  // The sheets as they are, corners already less the omitted amounts.
  explicit TStandardSheets(TStandardMapUnions Rows);
  // The grid's sheets, each corner less OmitX and OmitY (metres).
  TStandardSheets(TStandardGrid Grid, double OmitX, double OmitY);

  std::uint64_t Count() const override { return Count_; }
  std::string Text(std::uint64_t Index) const override;
  TMapUnionObject Object(std::uint64_t Index) const override;
  void Walk(std::uint64_t First, std::uint64_t Last,
            const std::function<void(const TMapUnionObject&)>& Item) const override;

  TStandardMapUnion At(std::uint64_t Index) const;
  // Sheets First to Last - 1 to Sheet, in order.
  void WalkSheets(std::uint64_t First, std::uint64_t Last,
                  const std::function<void(const TStandardMapUnion&)>& Sheet) const;
  // The grid behind a computed result; null for kept sheets.
  const TStandardGrid* Grid() const { return Grid_ ? &*Grid_ : nullptr; }
  // Every sheet in the two-level array.
  TStandardMapUnions Gather() const;

  // The inner arrays in order, each as a vector of sheets.
  class TColumns {
   public:
    TColumns(const TStandardSheets& Sheets, std::size_t Column) : Sheets_(&Sheets), Column_(Column) {}
    const std::vector<TStandardMapUnion>& operator*() const;
    TColumns& operator++() {
      ++Column_;
      return *this;
    }
    bool operator!=(const TColumns& Other) const { return Column_ != Other.Column_; }

   private:
    const TStandardSheets* Sheets_;
    std::size_t Column_;
    mutable std::vector<TStandardMapUnion> Made_;  // a grid's column
    mutable std::size_t MadeColumn_ = static_cast<std::size_t>(-1);
  };
  std::size_t Columns() const;
  TColumns begin() const { return TColumns(*this, 0); }
  TColumns end() const { return TColumns(*this, Columns()); }

  // The kept sheets; empty for a grid.
  const TStandardMapUnions& Rows() const { return Rows_; }
  // The two sheets the plane MIF bounds are taken from (PlaneMifBounds): the
  // last of the first inner array that holds a sheet and the first of the
  // last one, each in an array of its own; none for an empty result. Of a
  // grid these are its south-west and north-east sheets, which also hold the
  // whole grid's extent in degrees.
  TStandardMapUnions Outline() const;

 private:
  void Omit(TStandardMapUnion& Sheet) const;

  TStandardMapUnions Rows_;
  std::vector<std::uint64_t> Starts_;  // index of each inner array's first sheet
  std::optional<TStandardGrid> Grid_;
  double OmitX_ = 0, OmitY_ = 0;
  std::uint64_t Count_ = 0;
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
  TCustomMapUnions Rows;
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
  std::map<TDatum, std::shared_ptr<const TStandardSheets>> Standard_;
  std::map<TDatum, const SheetListModel*> StandardShownIn_;
  std::map<TDatum, TResultContext> StandardContext_;
  TCustomMapUnions Custom_;
  const SheetListModel* CustomShownIn_ = nullptr;
  TResultContext CustomContext_;
};

}  // namespace varnolix
