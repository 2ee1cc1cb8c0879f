// The datums of the window's pages and of the stored results.
#pragma once

#include <QString>

#include "core/sheets.h"

namespace varnolix {

enum class TDatum { Beijing1954, Xian1980, Cgcs2000 };

// The caption of the datum's page, "北京54坐标系".
QString DatumCaption(TDatum Datum);

// The projection settings of a datum with the given zone width and central
// meridian (degrees; 0 when none is given).
TProjectionSettings DatumProjection(TDatum Datum, bool IsThreeDegree, double CentralMeridian);

}  // namespace varnolix
