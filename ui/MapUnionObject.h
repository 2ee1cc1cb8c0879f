// The object behind every item of the sheet lists.
#pragma once

#include "core/records.h"

namespace varnolix {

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
  static TMapUnionObject CreateCustom(const TCustomMapUnion& Sheet) {
    TMapUnionObject O;
    O.CustomMapUnion_ = Sheet;
    return O;
  }

  TStandardMapUnion GetStandardMapUnion() const { return StandardMapUnion_; }
  TCustomMapUnion GetCustomMapUnion() const { return CustomMapUnion_; }

 private:
  TStandardMapUnion StandardMapUnion_;
  TCustomMapUnion CustomMapUnion_;
};

}  // namespace varnolix
