#include "io/gis/gis_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <filesystem>
#include <mutex>

#include "io/gis/gdal_export.h"
#include "io/output/temp_files.h"

namespace varnolix {

namespace {

std::atomic<TGisModule*> Loaded{nullptr};

// The folder of the running program, from /proc/self/exe; empty when unknown.
std::string ProgramFolder() {
  char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  std::string p(path, static_cast<std::size_t>(n));
  const std::size_t slash = p.rfind('/');
  return slash == std::string::npos ? std::string() : p.substr(0, slash);
}

#ifdef __EMSCRIPTEN__
}  // namespace
// The web edition links its own module (web/wasm/web_gis_module.cpp): a
// browser has no GDAL and loads no shared module.
TGisModule* WebGisModule();
namespace {
TGisModule* Open() { return WebGisModule(); }
#else
TGisModule* Open() {
  static const TGisHost host{TempFileState()};
  const std::string folder = ProgramFolder();
  // Fixed places only, never a search path: the module runs as part of the
  // program.
  const std::string places[] = {folder + "/" + kGisModuleFileName,
                                folder + "/../lib/varnolix/" + kGisModuleFileName};
  std::string why;
  for (const std::string& place : places) {
    if (folder.empty()) break;
    if (::access(place.c_str(), F_OK) != 0) continue;
    void* handle = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* e = ::dlerror();
      why = e ? e : "dlopen";
      break;
    }
    const auto entry = reinterpret_cast<TGisModuleEntry>(::dlsym(handle, kGisModuleEntryName));
    TGisModule* module = entry ? entry(kGisModuleInterface, &host) : nullptr;
    if (!module) {
      ::dlclose(handle);
      throw TIoError("GIS 模块 " + place + " 与本程序不是同一版本，请重新安装 varnolix");
    }
    return module;  // kept open for the rest of the run
  }
  std::string text = "无法载入 GIS 模块 " + std::string(kGisModuleFileName) +
                     "（shp、gpkg、fgb、tab 和区域文件都要用它）：";
  text += why.empty() ? "在程序所在的文件夹和 ../lib/varnolix/ 中都找不到，请重新安装 varnolix" : why;
  throw TIoError(text);
}
#endif

}  // namespace

TGisModule& GisModule() {
  if (TGisModule* m = Loaded.load(std::memory_order_acquire)) return *m;
  static std::mutex opening;
  const std::lock_guard<std::mutex> lock(opening);
  if (TGisModule* m = Loaded.load(std::memory_order_acquire)) return *m;
  TGisModule* m = Open();
  Loaded.store(m, std::memory_order_release);
  return *m;
}

bool GisModuleLoaded() { return Loaded.load(std::memory_order_acquire) != nullptr; }

// The program-side classes of gdal_export.h and area_file.h: the module does
// the work.

struct TGdalSheetWriter::TImpl {
  std::unique_ptr<IGisSheetWriter> Writer;
};

TGdalSheetWriter::TGdalSheetWriter(const std::string& FileName, TRecords Records, const TGdalExportOptions& Options)
    : Impl_(std::make_unique<TImpl>(TImpl{GisModule().NewSheetWriter(FileName, Records, Options)})) {}

TGdalSheetWriter::~TGdalSheetWriter() = default;

void TGdalSheetWriter::Add(const TStandardMapUnion& Sheet) { Impl_->Writer->Add(Sheet); }
void TGdalSheetWriter::Add(const TStandardMapUnion& Sheet, std::string_view Place, double SheetArea,
                           double PartArea, const std::vector<TLonLatPolygon>* Part) {
  Impl_->Writer->Add(Sheet, Place, SheetArea, PartArea, Part);
}
void TGdalSheetWriter::Add(const TCustomMapUnion& Sheet) { Impl_->Writer->Add(Sheet); }
void TGdalSheetWriter::Add(const TCustomMapUnion& Sheet, std::string_view Place, double SheetArea,
                           double PartArea) {
  Impl_->Writer->Add(Sheet, Place, SheetArea, PartArea);
}
void TGdalSheetWriter::Commit() { Impl_->Writer->Commit(); }

TAreaFile ReadAreaFile(const TAreaReadOptions& Options) { return GisModule().ReadAreaFile(Options); }

struct TAreaClipper::TImpl {
  std::unique_ptr<IAreaClipper> Clipper;
};

TAreaClipper::TAreaClipper(const TAreaShape& Shape)
    : Impl_(std::make_unique<TImpl>(TImpl{GisModule().NewAreaClipper(Shape)})) {}

TAreaClipper::~TAreaClipper() = default;

std::vector<TLonLatPolygon> TAreaClipper::Clip(double West, double South, double East, double North) const {
  return Impl_->Clipper->Clip(West, South, East, North);
}

std::vector<std::string> DatasetFiles(TGdalFormat Format, const std::string& Path) {
  const std::filesystem::path Target(Path);
  std::vector<std::string> Files;
  const auto Set = [&](const auto& Parts) {
    for (const char* Ext : Parts) Files.push_back((Target.parent_path() / (Target.stem().string() + Ext)).string());
  };
  if (Format == TGdalFormat::Shapefile)
    Set(kShapefileParts);
  else if (Format == TGdalFormat::MapInfoTab)
    Set(kMapInfoParts);
  else
    Files.push_back(Path);
  return Files;
}

}  // namespace varnolix
