// --encoding: the text encodings each output format can be written in. The
// values depend on the format; a format that is not in the table has no
// choice of encoding.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "io/sinks/text_tables.h"

namespace varnolix::cli {

struct TEncodingChoice {
  std::string_view Format;                // the --format value
  std::vector<std::string_view> Values;   // the --encoding values, the default first
};

const std::vector<TEncodingChoice>& EncodingChoices();

// Checks Value of --encoding against Format: TBadInput for a value that is no
// encoding of any format; TUsageError for an encoding the format does not take
// (utf-8-bom for shp) and for a format without a choice of encoding, the same
// in every format.
void CheckEncoding(std::string_view Format, const std::string& Value);

}  // namespace varnolix::cli
