#include "core/datum.h"

namespace varnolix {

std::optional<TDatum> DatumOfKey(std::string_view Key) {
  for (const TDatumInfo& d : kDatums)
    if (Key == d.Key) return d.Datum;
  if (Key == "2000") return TDatum::Cgcs2000;
  return std::nullopt;
}

std::string_view DatumKeyList() { return "bj54、xa80 或 cgcs2000（也可写 2000）"; }

}  // namespace varnolix
