#include "ui/ResultStore.h"

namespace varnolix {

std::size_t SheetCount(const TStandardMapUnions& Rows) {
  std::size_t N = 0;
  for (const auto& Row : Rows) N += Row.size();
  return N;
}

std::size_t SheetCount(const TCustomMapUnions& Rows) {
  std::size_t N = 0;
  for (const auto& Row : Rows) N += Row.size();
  return N;
}

TStandardResult PrepareStandardResult(TStandardMapUnions Rows, double OmitX, double OmitY) {
  TStandardResult R;
  R.Items.reserve(SheetCount(Rows));
  for (auto& Row : Rows) {
    for (TStandardMapUnion& Sheet : Row) {
      for (TPlanePoint* Corner : {&Sheet.UpperLeft, &Sheet.UpperRight, &Sheet.LowerRight, &Sheet.LowerLeft}) {
        Corner->X -= OmitX;
        Corner->Y -= OmitY;
      }
      R.Items.push_back(TSheetListItem{Sheet.Name, TMapUnionObject::CreateStandard(Sheet), false});
    }
  }
  R.Rows = std::move(Rows);
  return R;
}

TCustomResult PrepareCustomResult(TCustomMapUnions Rows) {
  TCustomResult R;
  R.Items.reserve(SheetCount(Rows));
  for (const auto& Row : Rows)
    for (const TCustomMapUnion& Sheet : Row)
      R.Items.push_back(TSheetListItem{Sheet.Name, TMapUnionObject::CreateCustom(Sheet), false});
  R.Rows = std::move(Rows);
  return R;
}

const TStandardMapUnions& ResultStore::standard(TDatum Datum) const {
  static const TStandardMapUnions Empty;
  const auto It = Standard_.find(Datum);
  return It == Standard_.end() ? Empty : It->second;
}

const TResultContext& ResultStore::context(TResultSource Source) const {
  static const TResultContext Empty;
  if (Source.Kind == TResultSource::TKind::Custom) return CustomContext_;
  const auto It = StandardContext_.find(Source.Datum);
  return Source.Kind == TResultSource::TKind::Standard && It != StandardContext_.end() ? It->second : Empty;
}

std::size_t ResultStore::count(TResultSource Source) const {
  switch (Source.Kind) {
    case TResultSource::TKind::Standard:
      return SheetCount(standard(Source.Datum));
    case TResultSource::TKind::Custom:
      return SheetCount(Custom_);
    case TResultSource::TKind::None:
      break;
  }
  return 0;
}

const SheetListModel* ResultStore::shownIn(TResultSource Source) const {
  switch (Source.Kind) {
    case TResultSource::TKind::Standard: {
      const auto It = StandardShownIn_.find(Source.Datum);
      return It == StandardShownIn_.end() ? nullptr : It->second;
    }
    case TResultSource::TKind::Custom:
      return CustomShownIn_;
    case TResultSource::TKind::None:
      break;
  }
  return nullptr;
}

QString ResultStore::name(TResultSource Source) {
  switch (Source.Kind) {
    case TResultSource::TKind::Standard:
      return QString::fromUtf8(DatumInfo(Source.Datum).Caption) + QStringLiteral("结果");
    case TResultSource::TKind::Custom:
      return QStringLiteral("独立坐标系结果");
    case TResultSource::TKind::None:
      break;
  }
  return {};
}

void ResultStore::show(TDatum Datum, TStandardResult Result, SheetListModel& List) {
  // The map node may be new: made before anything changes.
  TStandardMapUnions& Target = Standard_[Datum];
  const SheetListModel*& ShownIn = StandardShownIn_[Datum];
  TResultContext& Context = StandardContext_[Datum];
  Target.swap(Result.Rows);
  Context = std::move(Result.Context);
  ShownIn = &List;
  List.Assign(std::move(Result.Items));
  emit changed();
}

void ResultStore::show(TCustomResult Result, SheetListModel& List) {
  Custom_.swap(Result.Rows);
  CustomContext_ = std::move(Result.Context);
  CustomShownIn_ = &List;
  List.Assign(std::move(Result.Items));
  emit changed();
}

}  // namespace varnolix
