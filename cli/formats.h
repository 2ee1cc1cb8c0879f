// The output formats of varnolix-cli in one table: each format's name, the
// file extensions that stand for it, and what it needs. --format and the -o
// extension are both read against this table.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnolix::cli {

// What a command writes: standard sheets (extents in degrees and projected
// corners), the sheets of an independent grid (plane coordinates only), or a
// plain table of numbers (points, parsed numbers).
enum class TFormatUse { StandardSheets, PlaneGrid, Table };

struct TFormatInfo {
  std::string_view Name;                         // the --format value
  std::vector<std::string_view> Extensions;      // lower case, with the dot
  std::vector<TFormatUse> Uses;                  // the kinds of result it can hold
  bool NeedsFile = false;                        // binary or several files: -o is required
  bool NeedsMeridianForStandardSheets = false;   // plane corners of standard sheets
};

// Every format, in the order in which an extension shared by two formats is
// given to the first one the command can write (.mif: mif before mif-plane).
const std::vector<TFormatInfo>& OutputFormats();

const TFormatInfo* FormatNamed(std::string_view Name);

// The format a command writes: --format when given (Requested), otherwise the
// format of Output's extension, otherwise csv. Throws TUsageError when
// Output's extension is another format's, or, for a format that needs a
// file, any extension but its own; or when a format that
// needs a file is to go to standard output ("-"); TBadInput when Requested is
// unknown or the command cannot write that format.
const TFormatInfo& ResolveFormat(const std::optional<std::string>& Requested, const std::string& Output,
                                 TFormatUse Use);

// The names of the formats of Use, as "csv、geojson、mif".
std::string FormatList(TFormatUse Use);

}  // namespace varnolix::cli
