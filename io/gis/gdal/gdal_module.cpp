// The entry of the GIS module.
#include "io/gis/gdal/gdal_module.h"

#include "io/output/temp_files.h"

namespace varnolix {

namespace {

class TGdalModule final : public TGisModule {
 public:
  std::unique_ptr<IGisSheetWriter> NewSheetWriter(const std::string& FileName, TGdalSheetWriter::TRecords Records,
                                                  const TGdalExportOptions& Options) override {
    return NewGdalSheetWriter(FileName, Records, Options);
  }
  TAreaFile ReadAreaFile(const TAreaReadOptions& Options) override { return ReadAreaFileWithGdal(Options); }
  std::unique_ptr<IAreaClipper> NewAreaClipper(const TAreaShape& Shape) override {
    return NewGdalAreaClipper(Shape);
  }
  TPointTable ReadWorkbookSheet(const std::string& Path, const std::string& Sheet) override {
    return ReadWorkbookSheetWithGdal(Path, Sheet);
  }
  TWorkbookValues ReadWorkbookValues(const std::string& Path) override { return ReadWorkbookValuesWithGdal(Path); }
  std::string OdsWorkbookBytes(const TWorkbookValues& Workbook) override { return OdsWorkbookBytesWithGdal(Workbook); }
  std::string ShapefilePrj(const TCrs& Crs) override { return ShapefilePrjWithGdal(Crs); }
};

}  // namespace

}  // namespace varnolix

extern "C" __attribute__((visibility("default"))) varnolix::TGisModule* VarnolixGisModule(
    int Interface, const varnolix::TGisHost* Host) {
  if (Interface != varnolix::kGisModuleInterface || !Host || !Host->TempFiles) return nullptr;
  // The temporary files the module makes go on the program's list.
  varnolix::UseTempFileState(Host->TempFiles);
  static varnolix::TGdalModule module;
  return &module;
}
