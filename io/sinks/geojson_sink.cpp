// GeoJSON: a FeatureCollection of the sheets' extents; big jobs are
// formatted in blocks on the worker threads.
#include <optional>
#include <stdexcept>

#include "core/angles.h"
#include "io/sinks/sinks.h"
#include "io/sinks/text_tables.h"

namespace varnolix {

namespace {

void Feature(TGeoJsonWriter& Json, const TStandardMapUnion& S) {
  Json.Polygon(S.Name, DMSToDegrees(S.MinLon), DMSToDegrees(S.MinLat), DMSToDegrees(S.MaxLon), DMSToDegrees(S.MaxLat));
}

[[noreturn]] void NoPlaneSheets() { throw std::logic_error("GeoJSON holds no independent-grid sheets"); }

class TGeoJsonBlocks final : public ISheetBlockFormatter {
 public:
  void Add(const TStandardMapUnion& S, const TSheetExtras&, TSheetBlock& B) override {
    // The first feature of the collection has no comma before it.
    TGeoJsonWriter json(B.Main, B.First == 0 && B.Main.Size() == 0);
    Feature(json, S);
  }
  void Add(const TCustomMapUnion&, TSheetBlock&) override { NoPlaneSheets(); }
};

class TGeoJsonSink final : public ISheetSink {
 public:
  void Open(const TSheetJob& Job) override {
    File_.emplace(Job.Output);
    File_->Write(GeoJsonOpening(Job.Projection.Datum));
    Json_.emplace(*File_);
  }
  void Add(const TStandardMapUnion& S, const TSheetExtras&) override { Feature(*Json_, S); }
  void Add(const TCustomMapUnion&) override { NoPlaneSheets(); }
  std::unique_ptr<ISheetBlockFormatter> NewBlockFormatter() override { return std::make_unique<TGeoJsonBlocks>(); }
  void AddBlock(const TSheetBlock& B) override { File_->Write(B.Main.View()); }
  void Commit() override {
    File_->Write(kGeoJsonClosing);
    File_->Commit();
  }
  void Abort() noexcept override {
    Json_.reset();
    File_.reset();
  }

 private:
  std::optional<TOutputFile> File_;
  std::optional<TGeoJsonWriter> Json_;
};

}  // namespace

std::unique_ptr<ISheetSink> NewGeoJsonSink() { return std::make_unique<TGeoJsonSink>(); }

}  // namespace varnolix
