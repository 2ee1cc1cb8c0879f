#include "cli/encodings.h"

#include "cli/args.h"

namespace varnolix::cli {

const std::vector<TEncodingChoice>& EncodingChoices() {
  // utf-8-bom and gbk are the two forms that Chinese Excel opens correctly.
  static const std::vector<TEncodingChoice> choices = {
      {"csv", {"utf-8", "utf-8-bom", "gbk"}},
      // A Shapefile's table is GBK by default: what ArcGIS and SuperMap in
      // China read; its .cpg names the code page either way.
      {"shp", {"gbk", "utf-8"}},
  };
  return choices;
}

void CheckEncoding(std::string_view Format, const std::string& Value) {
  std::string formats;
  for (const TEncodingChoice& c : EncodingChoices()) {
    formats += (formats.empty() ? "" : "、") + std::string(c.Format);
    if (c.Format != Format) continue;
    std::string list;
    for (std::size_t i = 0; i < c.Values.size(); ++i) {
      if (c.Values[i] == Value) return;
      list += (i == 0 ? "" : i + 1 == c.Values.size() ? " 或 " : "、") + std::string(c.Values[i]);
    }
    throw TBadInput("--encoding：'" + Value + "' 应为 " + list);
  }
  throw TUsageError("--encoding 只用于 " + formats + " 格式，不用于 " + std::string(Format));
}

TTextEncoding CsvEncoding(std::string_view Value) {
  if (Value == "utf-8-bom") return TTextEncoding::Utf8Bom;
  if (Value == "gbk") return TTextEncoding::Gbk;
  return TTextEncoding::Utf8;
}

}  // namespace varnolix::cli
