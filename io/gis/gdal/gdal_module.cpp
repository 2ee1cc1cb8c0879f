// The entry of the GIS module, and the program's list of temporary files as
// the module's code reaches it.
#include "io/gis/gdal/gdal_module.h"

#include <cerrno>

#include "io/output/temp_files.h"

namespace varnolix {

namespace {

const TGisHost* Host = nullptr;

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
};

}  // namespace

// The temporary files the module makes are listed in the program, whose
// signal handlers remove them: the module's own definitions of the functions
// of temp_files.h forward there (the module links no copy of the list).
int MakeRegisteredTempFile(std::string& Pattern) {
  if (!Host) {
    errno = EINVAL;
    return -1;
  }
  return Host->MakeRegisteredTempFile(Pattern);
}
void RegisterTempFile(const std::string& Path) {
  if (Host) Host->RegisterTempFile(Path);
}
void UnregisterTempFile(const std::string& Path) {
  if (Host) Host->UnregisterTempFile(Path);
}

}  // namespace varnolix

extern "C" __attribute__((visibility("default"))) varnolix::TGisModule* VarnolixGisModule(
    int Interface, const varnolix::TGisHost* Host) {
  if (Interface != varnolix::kGisModuleInterface || !Host) return nullptr;
  varnolix::Host = Host;
  static varnolix::TGdalModule module;
  return &module;
}
