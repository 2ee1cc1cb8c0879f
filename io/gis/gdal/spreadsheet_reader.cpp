// Workbook sheets read through GDAL's XLSX, XLS and ODS drivers.
#include <cpl_conv.h>
#include <cpl_error.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <memory>
#include <mutex>

#include "io/gis/gdal/gdal_module.h"
#include "io/text/io_error.h"

namespace varnolix {

namespace {

struct TDatasetCloser {
  void operator()(GDALDataset* D) const { GDALClose(D); }
};

// Every cell as text and the first row as the header, whatever the cells
// look like; set for this thread only, for the one open.
std::unique_ptr<GDALDataset, TDatasetCloser> OpenWorkbook(const std::string& Path) {
  static std::once_flag registered;
  std::call_once(registered, [] { GDALAllRegister(); });
  const char* const drivers[] = {"XLSX", "XLS", "ODS", nullptr};
  for (const char* o : {"OGR_XLSX_HEADERS", "OGR_ODS_HEADERS", "OGR_XLS_HEADERS"})
    CPLSetThreadLocalConfigOption(o, "FORCE");
  for (const char* o : {"OGR_XLSX_FIELD_TYPES", "OGR_ODS_FIELD_TYPES", "OGR_XLS_FIELD_TYPES"})
    CPLSetThreadLocalConfigOption(o, "STRING");
  CPLPushErrorHandler(CPLQuietErrorHandler);
  std::unique_ptr<GDALDataset, TDatasetCloser> ds(static_cast<GDALDataset*>(
      GDALOpenEx(Path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr)));
  const std::string cause = CPLGetLastErrorMsg();
  CPLPopErrorHandler();
  if (!ds) throw TIoError("无法把文件 " + Path + " 读作工作簿" + (cause.empty() ? "" : "：" + cause));
  return ds;
}

}  // namespace

TPointTable ReadWorkbookSheetWithGdal(const std::string& Path, const std::string& Sheet) {
  auto ds = OpenWorkbook(Path);
  if (ds->GetLayerCount() == 0) throw TIoError("工作簿 " + Path + " 中没有工作表");
  OGRLayer* layer = Sheet.empty() ? ds->GetLayer(0) : ds->GetLayerByName(Sheet.c_str());
  if (!layer) {
    std::string names;
    for (int i = 0; i < ds->GetLayerCount(); ++i) names += (i ? "、" : "") + std::string(ds->GetLayer(i)->GetName());
    throw TIoError("工作簿 " + Path + " 中没有工作表 " + Sheet + "；有的工作表是：" + names);
  }
  TPointTable t;
  t.Sheet = layer->GetName();
  OGRFeatureDefn* defn = layer->GetLayerDefn();
  for (int i = 0; i < defn->GetFieldCount(); ++i) t.Header.emplace_back(defn->GetFieldDefn(i)->GetNameRef());
  layer->ResetReading();
  for (std::unique_ptr<OGRFeature> f(layer->GetNextFeature()); f; f.reset(layer->GetNextFeature())) {
    std::vector<std::string> row;
    bool any = false;
    for (int i = 0; i < defn->GetFieldCount(); ++i) {
      row.emplace_back(f->IsFieldSetAndNotNull(i) ? f->GetFieldAsString(i) : "");
      any = any || !row.back().empty();
    }
    if (!any) continue;  // a blank row
    t.Rows.push_back(std::move(row));
    // The drivers number the features by their row of the sheet.
    t.RowNumbers.push_back(static_cast<std::size_t>(f->GetFID()));
  }
  return t;
}

}  // namespace varnolix
