// The output format of a command, read from --format and the -o extension
// against the format table (io/sinks/format_table.h).
#pragma once

#include <optional>
#include <string>

#include "io/sinks/format_table.h"

namespace varnolix::cli {

// The format a command writes: --format when given (Requested), otherwise the
// format of Output's extension, otherwise the default format. Throws
// TUsageError when Output's extension is another format's, or, for a format
// that needs a file, any extension but its own; or when a format that
// needs a file is to go to standard output ("-"); TBadInput when Requested is
// unknown or the command cannot write that format.
const TFormatInfo& ResolveFormat(const std::optional<std::string>& Requested, const std::string& Output,
                                 TFormatUse Use);

}  // namespace varnolix::cli
