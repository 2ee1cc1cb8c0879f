// Workbook sheets read through GDAL's XLSX, XLS and ODS drivers.
#include <cpl_conv.h>
#include <cpl_error.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>
#include <cpl_vsi.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "io/gis/gdal/gdal_module.h"
#include "io/text/io_error.h"

namespace varnolix {

namespace {

struct TDatasetCloser {
  void operator()(GDALDataset* D) const { GDALClose(D); }
};

// The first row as the header, whatever the cells look like, and every cell
// as text (Types "STRING") or as the driver types its column ("AUTO"); set for
// this thread only, for the one open.
std::unique_ptr<GDALDataset, TDatasetCloser> OpenWorkbook(const std::string& Path, const char* Types = "STRING") {
  static std::once_flag registered;
  std::call_once(registered, [] { GDALAllRegister(); });
  const char* const drivers[] = {"XLSX", "XLS", "ODS", nullptr};
  for (const char* o : {"OGR_XLSX_HEADERS", "OGR_ODS_HEADERS", "OGR_XLS_HEADERS"})
    CPLSetThreadLocalConfigOption(o, "FORCE");
  for (const char* o : {"OGR_XLSX_FIELD_TYPES", "OGR_ODS_FIELD_TYPES", "OGR_XLS_FIELD_TYPES"})
    CPLSetThreadLocalConfigOption(o, Types);
  CPLPushErrorHandler(CPLQuietErrorHandler);
  std::unique_ptr<GDALDataset, TDatasetCloser> ds(static_cast<GDALDataset*>(
      GDALOpenEx(Path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr)));
  const std::string cause = CPLGetLastErrorMsg();
  CPLPopErrorHandler();
  if (!ds) throw TIoError("无法把文件 " + Path + " 读作工作簿" + (cause.empty() ? "" : "：" + cause));
  return ds;
}

}  // namespace

namespace {

// The sheet of Layer: its header, and its rows that hold anything, each with
// the row of the sheet it came from.
TPointTable TableOf(OGRLayer& Layer) {
  TPointTable t;
  t.Sheet = Layer.GetName();
  OGRFeatureDefn* defn = Layer.GetLayerDefn();
  for (int i = 0; i < defn->GetFieldCount(); ++i) t.Header.emplace_back(defn->GetFieldDefn(i)->GetNameRef());
  Layer.ResetReading();
  for (std::unique_ptr<OGRFeature> f(Layer.GetNextFeature()); f; f.reset(Layer.GetNextFeature())) {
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
  return TableOf(*layer);
}

TWorkbookValues ReadWorkbookValuesWithGdal(const std::string& Path) {
  auto text = OpenWorkbook(Path);
  // The same workbook once more with the columns typed by the driver: a cell
  // of a column of numbers is kept as a number.
  auto typed = OpenWorkbook(Path, "AUTO");
  TWorkbookValues w;
  for (int l = 0; l < text->GetLayerCount(); ++l) {
    TWorkbookValues::TSheet sheet;
    sheet.Table = TableOf(*text->GetLayer(l));
    // The drivers name a column whose first cell is empty FieldN.
    for (std::size_t i = 0; i < sheet.Table.Header.size(); ++i)
      if (sheet.Table.Header[i] == "Field" + std::to_string(i + 1)) sheet.Table.Header[i].clear();
    sheet.Numbers.assign(sheet.Table.Rows.size(), std::vector<std::optional<double>>(sheet.Table.Header.size()));
    OGRLayer* layer = typed->GetLayerByName(sheet.Table.Sheet.c_str());
    OGRFeatureDefn* defn = layer ? layer->GetLayerDefn() : nullptr;
    if (defn && static_cast<std::size_t>(defn->GetFieldCount()) == sheet.Table.Header.size()) {
      std::map<std::size_t, std::size_t> rowOf;  // row of the sheet -> index in Rows
      for (std::size_t i = 0; i < sheet.Table.RowNumbers.size(); ++i) rowOf[sheet.Table.RowNumbers[i]] = i;
      layer->ResetReading();
      for (std::unique_ptr<OGRFeature> f(layer->GetNextFeature()); f; f.reset(layer->GetNextFeature())) {
        const auto it = rowOf.find(static_cast<std::size_t>(f->GetFID()));
        if (it == rowOf.end()) continue;
        for (int i = 0; i < defn->GetFieldCount(); ++i) {
          const OGRFieldType type = defn->GetFieldDefn(i)->GetType();
          if ((type == OFTInteger || type == OFTInteger64 || type == OFTReal) && f->IsFieldSetAndNotNull(i))
            sheet.Numbers[it->second][static_cast<std::size_t>(i)] = f->GetFieldAsDouble(i);
        }
      }
    }
    w.Sheets.push_back(std::move(sheet));
  }
  return w;
}

std::string OdsWorkbookBytesWithGdal(const TWorkbookValues& Workbook) {
  static std::once_flag registered;
  std::call_once(registered, [] { GDALAllRegister(); });
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ODS");
  if (!driver) throw TIoError("GDAL 没有 ODS 驱动，无法写 .ods 工作簿");
  static std::atomic<unsigned> serial{0};
  const std::string path = "/vsimem/varnolix-" + std::to_string(serial++) + ".ods";
  const auto fail = [&](const std::string& What) -> TIoError {
    return TIoError("无法生成 .ods 工作簿：" + What + (CPLGetLastErrorMsg()[0] ? "：" + std::string(CPLGetLastErrorMsg()) : ""));
  };
  CPLPushErrorHandler(CPLQuietErrorHandler);
  struct TPopHandler {
    ~TPopHandler() { CPLPopErrorHandler(); }
  } pop;
  {
    std::unique_ptr<GDALDataset, TDatasetCloser> ds(driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!ds) throw fail("建立文件");
    for (const TWorkbookValues::TSheet& sheet : Workbook.Sheets) {
      const TPointTable& t = sheet.Table;
      OGRLayer* layer = ds->CreateLayer(t.Sheet.c_str(), nullptr, wkbNone, nullptr);
      if (!layer) throw fail("工作表 " + t.Sheet);
      // A column is written as numbers when every cell of it that holds
      // anything holds a number.
      std::vector<bool> numeric(t.Header.size(), true);
      for (std::size_t i = 0; i < t.Rows.size(); ++i)
        for (std::size_t k = 0; k < t.Header.size(); ++k)
          if (k < t.Rows[i].size() && !t.Rows[i][k].empty() && !sheet.Numbers[i][k]) numeric[k] = false;
      for (std::size_t k = 0; k < t.Header.size(); ++k) {
        // An empty first cell is a column the driver names FieldN.
        const std::string name = t.Header[k].empty() ? "Field" + std::to_string(k + 1) : t.Header[k];
        OGRFieldDefn field(name.c_str(), numeric[k] ? OFTReal : OFTString);
        if (layer->CreateField(&field) != OGRERR_NONE) throw fail("工作表 " + t.Sheet + " 的列 " + t.Header[k]);
      }
      // Rows stay on their rows of the sheet: the blank ones between are
      // written as empty rows.
      std::size_t next = 2;  // the row after the header
      for (std::size_t i = 0; i < t.Rows.size(); ++i) {
        for (; next < t.RowNumbers[i]; ++next) {
          OGRFeature blank(layer->GetLayerDefn());
          if (layer->CreateFeature(&blank) != OGRERR_NONE) throw fail("工作表 " + t.Sheet + " 的空行");
        }
        OGRFeature f(layer->GetLayerDefn());
        for (std::size_t k = 0; k < t.Header.size() && k < t.Rows[i].size(); ++k) {
          if (t.Rows[i][k].empty()) continue;
          const int field = static_cast<int>(k);
          if (numeric[k]) f.SetField(field, *sheet.Numbers[i][k]);
          else f.SetField(field, t.Rows[i][k].c_str());
        }
        if (layer->CreateFeature(&f) != OGRERR_NONE) throw fail("工作表 " + t.Sheet + " 第 " + std::to_string(t.RowNumbers[i]) + " 行");
        next = t.RowNumbers[i] + 1;
      }
    }
    // The file is written when the dataset closes.
    CPLErrorReset();
    GDALClose(ds.release());
    if (CPLGetLastErrorType() == CE_Failure) {
      VSIUnlink(path.c_str());
      throw fail("写出");
    }
  }
  vsi_l_offset size = 0;
  GByte* data = VSIGetMemFileBuffer(path.c_str(), &size, TRUE);
  if (!data) throw fail("写出");
  std::string bytes(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
  CPLFree(data);
  return bytes;
}

}  // namespace varnolix
