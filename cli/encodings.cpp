#include "cli/encodings.h"

#include <algorithm>

#include "cli/args.h"
#include "io/sinks/format_table.h"

namespace varnolix::cli {

const std::vector<TEncodingChoice>& EncodingChoices() {
  static const std::vector<TEncodingChoice> choices = [] {
    std::vector<TEncodingChoice> c;
    for (const TFormatInfo& f : OutputFormats())
      if (!f.Encodings.empty()) c.push_back({f.Name, f.Encodings});
    return c;
  }();
  return choices;
}

namespace {

std::string ValueList(const std::vector<std::string_view>& Values) {
  std::string list;
  for (std::size_t i = 0; i < Values.size(); ++i)
    list += (i == 0 ? "" : i + 1 == Values.size() ? " 或 " : "、") + std::string(Values[i]);
  return list;
}

}  // namespace

void CheckEncoding(std::string_view Format, const std::string& Value) {
  std::string formats;
  std::vector<std::string_view> known;
  const TEncodingChoice* own = nullptr;
  for (const TEncodingChoice& c : EncodingChoices()) {
    formats += (formats.empty() ? "" : "、") + std::string(c.Format);
    for (const std::string_view v : c.Values)
      if (std::find(known.begin(), known.end(), v) == known.end()) known.push_back(v);
    if (c.Format == Format) own = &c;
  }
  // A value that is no encoding at all is a bad value in every format; an
  // encoding that this format does not take is a misuse of the option, as
  // --encoding is for a format without any choice.
  if (std::find(known.begin(), known.end(), Value) == known.end())
    throw TBadInput("--encoding：'" + Value + "' 应为 " + ValueList(own ? own->Values : known));
  if (!own) throw TUsageError("--encoding 只用于 " + formats + " 格式，不用于 " + std::string(Format));
  if (std::find(own->Values.begin(), own->Values.end(), Value) == own->Values.end())
    throw TUsageError("--encoding：" + std::string(Format) + " 不能用 '" + Value + "'，应为 " + ValueList(own->Values));
}

}  // namespace varnolix::cli
