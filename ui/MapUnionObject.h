// The object behind every item of the sheet lists.
#pragma once

#include <optional>

#include "core/records.h"

namespace varnolix {

// What a sheet of an area carries besides itself: inner (wholly inside the
// area) or boundary, its theoretical area and the area's part in it (square
// metres).
struct TSheetAreaMark {
  bool Inner = false;
  double SheetArea = 0;
  double PartArea = 0;
};

// Holds one sheet record: a standard sheet (on the query page's point list a
// point, kept in MinLon and MinLat) or an independent-grid sheet. Exactly one
// of the two is filled, by the factory used; the other stays empty. The
// object never changes once made; readers get copies.
class TMapUnionObject {
 public:
  TMapUnionObject() = default;

  static TMapUnionObject CreateStandard(const TStandardMapUnion& Sheet) {
    TMapUnionObject O;
    O.StandardMapUnion_ = Sheet;
    return O;
  }
  static TMapUnionObject CreateStandard(const TStandardMapUnion& Sheet, const TSheetAreaMark& Area) {
    TMapUnionObject O;
    O.StandardMapUnion_ = Sheet;
    O.Area_ = Area;
    return O;
  }
  static TMapUnionObject CreateCustom(const TCustomMapUnion& Sheet) {
    TMapUnionObject O;
    O.CustomMapUnion_ = Sheet;
    return O;
  }

  TStandardMapUnion GetStandardMapUnion() const { return StandardMapUnion_; }
  TCustomMapUnion GetCustomMapUnion() const { return CustomMapUnion_; }
  // For a sheet of an area's result.
  const std::optional<TSheetAreaMark>& AreaMark() const { return Area_; }

 private:
  TStandardMapUnion StandardMapUnion_;
  TCustomMapUnion CustomMapUnion_;
  std::optional<TSheetAreaMark> Area_;
};

}  // namespace varnolix
