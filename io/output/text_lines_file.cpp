#include "io/output/text_lines_file.h"

#include "io/output/output_file.h"
#include "io/text/text_file.h"

namespace varnolix {

void WriteTextLines(const std::string& Path, const std::vector<std::string>& Lines) {
  // Encode first: a line that GBK cannot hold must not leave a half file.
  const std::string bytes = EncodeTextLines(Lines, Path);
  TOutputFile file(Path);
  file.Write(bytes);
  file.Commit();
}

}  // namespace varnolix
