#include "ui/ResultStore.h"

#include <algorithm>
#include <stdexcept>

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

// ---- TStandardSheets, TCustomSheets ---------------------------------------

void TStandardSheets::Omit(TStandardMapUnion& Sheet) const {
  for (TPlanePoint* Corner : {&Sheet.UpperLeft, &Sheet.UpperRight, &Sheet.LowerRight, &Sheet.LowerLeft}) {
    Corner->X -= OmitX_;
    Corner->Y -= OmitY_;
  }
}

TStandardMapUnion TStandardSheets::Made(std::uint64_t Index) const {
  TStandardMapUnion Sheet = Grid_->SheetAt(Index);
  Omit(Sheet);
  return Sheet;
}

void TStandardSheets::WalkSheets(std::uint64_t First, std::uint64_t Last,
                                 const std::function<void(const TStandardMapUnion&)>& Sheet) const {
  if (!Grid_) return TStoredSheets::WalkSheets(First, Last, Sheet);
  Last = std::min(Last, Count_);
  if (First >= Last) return;
  // One walk of the range: each vertex projected once.
  class TOmitting final : public TSheetSink {
   public:
    TOmitting(const TStandardSheets& Sheets, const std::function<void(const TStandardMapUnion&)>& Out)
        : Sheets_(Sheets), Out_(Out) {}
    void BeginGrid(std::size_t, std::size_t) override {}
    void Sheet(const TStandardMapUnion& S) override {
      Sheet_ = S;
      Sheets_.Omit(Sheet_);
      Out_(Sheet_);
    }

   private:
    const TStandardSheets& Sheets_;
    const std::function<void(const TStandardMapUnion&)>& Out_;
    TStandardMapUnion Sheet_;
  } Sink(*this, Sheet);
  Grid_->Walk(First, Last, Sink);
}

TStandardMapUnions TStandardSheets::Outline() const {
  TStandardMapUnions Out;
  if (Count_ == 0) return Out;
  if (Grid_) {
    const std::uint64_t Rows = Grid_->Rows();
    Out = {{At(Rows - 1)}, {At((Grid_->Columns() - 1) * Rows)}};
    return Out;
  }
  const auto First = std::find_if(Rows_.begin(), Rows_.end(), [](const auto& R) { return !R.empty(); });
  const auto Last = std::find_if(Rows_.rbegin(), Rows_.rend(), [](const auto& R) { return !R.empty(); });
  Out = {{First->back()}, {Last->front()}};
  return Out;
}

TCustomMapUnions TCustomSheets::Outline() const {
  TCustomMapUnions Out;
  if (Count_ == 0) return Out;
  Out = {{At(0)}, {At(Count_ - 1)}};
  return Out;
}

// ---- Results ----------------------------------------------------------------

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
  R.Sheets = std::make_shared<TStandardSheets>(std::move(Rows));
  return R;
}

TStandardResult PrepareStandardResult(TStandardGrid Grid, double OmitX, double OmitY) {
  TStandardResult R;
  R.Sheets = std::make_shared<TStandardSheets>(std::move(Grid), OmitX, OmitY);
  return R;
}

TCustomResult PrepareCustomResult(TCustomMapUnions Rows) {
  TCustomResult R;
  R.Items.reserve(SheetCount(Rows));
  for (const auto& Row : Rows)
    for (const TCustomMapUnion& Sheet : Row)
      R.Items.push_back(TSheetListItem{Sheet.Name, TMapUnionObject::CreateCustom(Sheet), false});
  R.Sheets = std::make_shared<TCustomSheets>(std::move(Rows));
  return R;
}

TCustomResult PrepareCustomResult(TCustomGrid Grid) {
  TCustomResult R;
  R.Sheets = std::make_shared<TCustomSheets>(std::move(Grid));
  return R;
}

const TStandardSheets& ResultStore::standardSheets(TDatum Datum) const {
  static const TStandardSheets Empty;
  const auto It = Standard_.find(Datum);
  return It == Standard_.end() || !It->second ? Empty : *It->second;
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
      return static_cast<std::size_t>(standardSheets(Source.Datum).Count());
    case TResultSource::TKind::Custom:
      return static_cast<std::size_t>(Custom_->Count());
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
  std::shared_ptr<const TStandardSheets>& Target = Standard_[Datum];
  const SheetListModel*& ShownIn = StandardShownIn_[Datum];
  TResultContext& Context = StandardContext_[Datum];
  // A grid's list computes its rows from the stored sheets; kept sheets come
  // with their items.
  if (Result.Sheets->Grid())
    List.assign(std::shared_ptr<const TListSource>(Result.Sheets));
  else
    List.assign(std::move(Result.Items));
  Target.swap(Result.Sheets);
  Context = std::move(Result.Context);
  ShownIn = &List;
  emit changed();
}

void ResultStore::show(TCustomResult Result, SheetListModel& List) {
  if (Result.Sheets->Grid())
    List.assign(std::shared_ptr<const TListSource>(Result.Sheets));
  else
    List.assign(std::move(Result.Items));
  Custom_.swap(Result.Sheets);
  CustomContext_ = std::move(Result.Context);
  CustomShownIn_ = &List;
  emit changed();
}

}  // namespace varnolix
