#include "cli/formats.h"

#include <algorithm>

#include "cli/args.h"

namespace varnolix::cli {

namespace {

using enum TFormatUse;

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

const TFormatInfo& ResolveFormat(const std::optional<std::string>& Requested, const std::string& Output,
                                 TFormatUse Use) {
  const std::string extension = Output == "-" ? "" : ExtensionOf(Output);
  const TFormatInfo* format = nullptr;
  if (Requested) {
    format = FormatNamed(*Requested);
    if (!format) throw TBadInput("--format：'" + *Requested + "' 应为 " + FormatList(Use));
    if (!format->Holds(Use)) ThrowNotForUse(*format, Use, "--format " + *Requested);
    // A name that says another format would mislead every program that opens
    // the file by its name; a file format (binary, or a set of files) is
    // written under its own extension only, a text format under any name
    // that is no other format's.
    const bool foreign = format->NeedsFile ? !format->HasExtension(extension)
                                           : IsKnownExtension(extension) && !format->HasExtension(extension);
    if (!extension.empty() && foreign)
      throw TUsageError("--format " + *Requested + " 与输出文件 " + Output + " 的扩展名 " + extension +
                        " 不符（" + std::string(format->Name) + " 的扩展名是 " +
                        std::string(format->Extensions.front()) + "）");
  } else if (!extension.empty() && IsKnownExtension(extension)) {
    const TFormatInfo* claimed = nullptr;
    for (const TFormatInfo& f : OutputFormats()) {
      if (!f.HasExtension(extension)) continue;
      if (!claimed) claimed = &f;
      if (f.Holds(Use)) {
        format = &f;
        break;
      }
    }
    if (!format) ThrowNotForUse(*claimed, Use, "-o " + Output);
  } else {
    format = &DefaultFormat();
  }
  if (format->NeedsFile && Output == "-")
    throw TUsageError("--format " + std::string(format->Name) + " 需要用 -o 指定输出文件");
  return *format;
}

}  // namespace varnolix::cli
