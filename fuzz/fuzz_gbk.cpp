// GBK in both directions: what converts comes back unchanged; what does not
// convert is refused with a message, never shortened.
#include <string>

#include "fuzz_support.h"
#include "io/text/text_file.h"
#include "io/text/text_reader.h"

using namespace varnolix;
using namespace varnolix::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string bytes(reinterpret_cast<const char*>(Data), Size);
  static TGbkConverter converter;
  std::string utf8, gbk, again;
  if (converter.ToUtf8(bytes, utf8)) {
    VARNOLIX_REQUIRE(IsValidUtf8(utf8), "");
    VARNOLIX_REQUIRE(converter.ToGbk(utf8, gbk), "decoded GBK text does not encode");
    VARNOLIX_REQUIRE(converter.ToUtf8(gbk, again) && again == utf8, "");
  }
  if (converter.ToGbk(bytes, gbk)) {
    VARNOLIX_REQUIRE(IsValidUtf8(bytes), "");
    VARNOLIX_REQUIRE(converter.ToUtf8(gbk, again) && again == bytes, "a character was lost or changed");
  } else {
    VARNOLIX_REQUIRE(!converter.RefusalText(bytes).empty(), "");
  }
  return 0;
}
