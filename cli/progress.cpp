#include "cli/progress.h"

namespace varnolix::cli {

TProgress& Progress() {
  static TProgress progress;
  return progress;
}

}  // namespace varnolix::cli
