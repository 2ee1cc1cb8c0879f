#include "ui/IndexMapSource.h"

#include "core/errors.h"
#include "core/scales.h"

namespace varnolix {

TIndexMapFrame IndexMapFrameOf(const ResultStore& Results, TResultSource Source) {
  const bool Custom = Source.Kind == TResultSource::TKind::Custom;
  // A grid's extent is that of its corner sheets; kept sheets are each
  // looked at.
  const TStandardSheets& Standard = Results.standardSheets(Source.Datum);
  const TCustomSheets& Grid = Results.customSheets();
  const std::optional<TPlaneRange> Bounds = Custom ? (Grid.Grid() ? IndexMapBounds(Grid.Outline()) : IndexMapBounds(Grid.Rows()))
                                            : Standard.Grid() ? IndexMapBounds(Standard.Outline())
                                                              : IndexMapBounds(Standard.Rows());
  if (Source.Kind == TResultSource::TKind::None || !Bounds) throw TInputError("结果中没有图幅，无法绘制索引图");
  const TResultContext& C = Results.context(Source);
  TIndexMapRequest R;
  R.Bounds = *Bounds;
  R.Area = C.Area;
  R.Points = C.Points;
  R.Outlines = C.Outlines;
  if (Custom) {
    R.Units = TIndexMapRequest::TUnits::Metres;
    R.Subtitle = "独立坐标系";
    R.SheetWidth = C.SheetWidth;
    R.SheetHeight = C.SheetHeight;
  } else {
    const TScale& S = ScaleAt(C.ScaleIndex);
    R.Units = TIndexMapRequest::TUnits::Degrees;
    R.Subtitle = IndexMapSubtitle(DatumInfo(Source.Datum).Name, C.ScaleIndex, C.NewStandard);
    R.SheetWidth = S.CellLonSec / 3600;
    R.SheetHeight = S.CellLatSec / 3600;
  }
  return TIndexMapFrame(R);
}

void PlaceIndexMapSheets(const ResultStore& Results, TResultSource Source, const TIndexMapFrame& Frame,
                         const std::function<void(const TIndexMapSheet&)>& Sheet) {
  if (Source.Kind == TResultSource::TKind::Custom) {
    for (const auto& Row : Results.customSheets())
      for (const TCustomMapUnion& S : Row) Sheet(Frame.Place(S));
  } else if (Source.Kind == TResultSource::TKind::Standard) {
    for (const auto& Row : Results.standardSheets(Source.Datum))
      for (const TStandardMapUnion& S : Row) Sheet(Frame.Place(S));
  }
}

}  // namespace varnolix
