#include "ui/Datum.h"

namespace varnolix {

QString DatumCaption(TDatum Datum) {
  switch (Datum) {
    case TDatum::Beijing1954:
      return QStringLiteral("北京54坐标系");
    case TDatum::Xian1980:
      return QStringLiteral("西安80坐标系");
    case TDatum::Cgcs2000:
      return QStringLiteral("2000坐标系");
  }
  return {};
}

TProjectionSettings DatumProjection(TDatum Datum, bool IsThreeDegree, double CentralMeridian) {
  return TProjectionSettings{IsThreeDegree, Datum == TDatum::Beijing1954, CentralMeridian};
}

}  // namespace varnolix
