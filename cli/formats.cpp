#include "cli/formats.h"

#include <algorithm>

#include "cli/args.h"

namespace varnolix::cli {

namespace {

using enum TFormatUse;

}  // namespace

const std::vector<TFormatInfo>& OutputFormats() {
  // One row per format. A new format is one more row here; the commands read
  // their choices from this table.
  static const std::vector<TFormatInfo> kFormats = {
      // name        extensions              results it holds                     needs -o  meridian
      {"csv",       {".csv"},               {StandardSheets, PlaneGrid, Table},  false,    false},
      {"geojson",   {".geojson", ".json"},  {StandardSheets},                    false,    false},
      {"mif",       {".mif"},               {StandardSheets},                    true,     false},
      {"mif-plane", {".mif"},               {StandardSheets, PlaneGrid},         true,     true},
      {"xls",       {".xls"},               {StandardSheets, PlaneGrid},         true,     false},
      {"xlsx",      {".xlsx"},              {StandardSheets, PlaneGrid},         true,     false},
      {"shp",       {".shp"},               {StandardSheets, PlaneGrid},         true,     false},
      {"gpkg",      {".gpkg"},              {StandardSheets, PlaneGrid},         true,     false},
      {"fgb",       {".fgb"},               {StandardSheets, PlaneGrid},         true,     false},
      {"kml",       {".kml"},               {StandardSheets},                    true,     false},
      {"tab",       {".tab"},               {StandardSheets, PlaneGrid},         true,     false},
      {"dxf",       {".dxf"},               {StandardSheets},                    true,     false},
      {"dxf-plane", {".dxf"},               {StandardSheets, PlaneGrid},         true,     true},
      {"svg",       {".svg"},               {StandardSheets, PlaneGrid},         true,     false},
  };
  return kFormats;
}

namespace {

bool Holds(const TFormatInfo& F, TFormatUse Use) {
  return std::find(F.Uses.begin(), F.Uses.end(), Use) != F.Uses.end();
}

bool HasExtension(const TFormatInfo& F, std::string_view Extension) {
  return std::find(F.Extensions.begin(), F.Extensions.end(), Extension) != F.Extensions.end();
}

// The extension of the file name in Path, lower case, with its dot; "" when
// the name has none (standard output "-", "out", ".hidden").
std::string ExtensionOf(const std::string& Path) {
  const std::size_t slash = Path.find_last_of('/');
  const std::string_view name = std::string_view(Path).substr(slash == std::string::npos ? 0 : slash + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0) return "";
  std::string ext(name.substr(dot));
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext;
}

bool IsKnownExtension(std::string_view Extension) {
  for (const TFormatInfo& f : OutputFormats())
    if (HasExtension(f, Extension)) return true;
  return false;
}

// Why a command of Use cannot write F.
[[noreturn]] void ThrowNotForUse(const TFormatInfo& F, TFormatUse Use, const std::string& How) {
  switch (Use) {
    case PlaneGrid:
      throw TBadInput(How + "：独立坐标系的图幅是平面坐标，" + std::string(F.Name) + " 只存经纬度；请用 " +
                      FormatList(PlaneGrid));
    case Table:
      throw TBadInput(How + "：此命令不能输出 " + std::string(F.Name) + "，只能输出 " + FormatList(Table));
    case StandardSheets:
      break;
  }
  throw TBadInput(How + "：标准图幅不能输出 " + std::string(F.Name) + "；请用 " + FormatList(StandardSheets));
}

}  // namespace

const TFormatInfo* FormatNamed(std::string_view Name) {
  for (const TFormatInfo& f : OutputFormats())
    if (f.Name == Name) return &f;
  return nullptr;
}

std::string FormatList(TFormatUse Use) {
  std::string list;
  for (const TFormatInfo& f : OutputFormats())
    if (Holds(f, Use)) list += (list.empty() ? "" : "、") + std::string(f.Name);
  return list;
}

const TFormatInfo& ResolveFormat(const std::optional<std::string>& Requested, const std::string& Output,
                                 TFormatUse Use) {
  const std::string extension = Output == "-" ? "" : ExtensionOf(Output);
  const TFormatInfo* format = nullptr;
  if (Requested) {
    format = FormatNamed(*Requested);
    if (!format) throw TBadInput("--format：'" + *Requested + "' 应为 " + FormatList(Use));
    if (!Holds(*format, Use)) ThrowNotForUse(*format, Use, "--format " + *Requested);
    // A name that says another format would mislead every program that opens
    // the file by its name; a file format (binary, or a set of files) is
    // written under its own extension only, a text format under any name
    // that is no other format's.
    const bool foreign = format->NeedsFile ? !HasExtension(*format, extension)
                                           : IsKnownExtension(extension) && !HasExtension(*format, extension);
    if (!extension.empty() && foreign)
      throw TUsageError("--format " + *Requested + " 与输出文件 " + Output + " 的扩展名 " + extension +
                        " 不符（" + std::string(format->Name) + " 的扩展名是 " +
                        std::string(format->Extensions.front()) + "）");
  } else if (!extension.empty() && IsKnownExtension(extension)) {
    const TFormatInfo* claimed = nullptr;
    for (const TFormatInfo& f : OutputFormats()) {
      if (!HasExtension(f, extension)) continue;
      if (!claimed) claimed = &f;
      if (Holds(f, Use)) {
        format = &f;
        break;
      }
    }
    if (!format) ThrowNotForUse(*claimed, Use, "-o " + Output);
  } else {
    format = FormatNamed("csv");
  }
  if (format->NeedsFile && Output == "-")
    throw TUsageError("--format " + std::string(format->Name) + " 需要用 -o 指定输出文件");
  return *format;
}

}  // namespace varnolix::cli
