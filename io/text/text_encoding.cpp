#include "io/text/text_encoding.h"

#include <algorithm>

#include "io/text/text_file.h"

namespace varnolix {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

TTextEncoder::TTextEncoder(TTextEncoding Encoding, std::string FileName)
    : Encoding_(Encoding), FileName_(std::move(FileName)) {
  if (Encoding_ == TTextEncoding::Gbk) Gbk_ = std::make_unique<TGbkConverter>();
}

TTextEncoder::~TTextEncoder() = default;

std::string_view TTextEncoder::Encode(std::string_view Utf8) {
  const bool first = !Started_;
  Started_ = true;
  switch (Encoding_) {
    case TTextEncoding::Utf8:
      return Utf8;
    case TTextEncoding::Utf8Bom:
      if (!first) return Utf8;
      Out_.assign(kByteOrderMark);
      Out_.append(Utf8);
      return Out_;
    case TTextEncoding::Gbk:
      break;
  }
  const std::size_t end = Utf8.rfind('\n');
  if (end == std::string_view::npos) {
    Pending_.append(Utf8);
    return {};
  }
  std::string_view whole = Utf8.substr(0, end + 1);
  std::string joined;
  if (!Pending_.empty()) {
    joined = std::move(Pending_);
    joined.append(whole);
    whole = joined;
  }
  Pending_.assign(Utf8.substr(end + 1));
  return ConvertLines(whole);
}

std::string_view TTextEncoder::Finish() {
  if (Encoding_ == TTextEncoding::Utf8Bom && !Started_) return Encode({});
  if (Encoding_ != TTextEncoding::Gbk || Pending_.empty()) return {};
  const std::string last = std::move(Pending_);
  Pending_.clear();
  return ConvertLines(last);
}

// Lines: whole lines, each ending in LF, or the last line without one.
std::string_view TTextEncoder::ConvertLines(std::string_view Lines) {
  // The whole block at once; only a block that fails is gone through line by
  // line, to name the line.
  if (Gbk_->ToGbk(Lines, Out_)) {
    LinesDone_ += static_cast<std::size_t>(std::count(Lines.begin(), Lines.end(), '\n'));
    return Out_;
  }
  for (std::size_t start = 0; start < Lines.size();) {
    const std::size_t lf = std::min(Lines.find('\n', start), Lines.size());
    EncodeGbkLine(*Gbk_, Lines.substr(start, lf - start), FileName_, LinesDone_ + 1);
    ++LinesDone_;
    start = lf + 1;
  }
  // Every line converts on its own but the block did not: cannot happen for a
  // stateless encoding, and is reported rather than written wrongly.
  throw TFileFormatError(OutputLinePrefix(FileName_, LinesDone_) + "无法转换为 GBK 编码", LinesDone_);
}

}  // namespace varnolix
