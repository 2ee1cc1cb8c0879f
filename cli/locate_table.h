// locate --input of a point table: a CSV file or a sheet of a workbook, its
// rows written back with the sheet number of each point at each scale.
#pragma once

#include <string>

#include "cli/args.h"

namespace varnolix::cli {

// True for the files that are point tables: .csv, .xlsx, .xls, .ods.
bool IsPointTableFile(const std::string& Path);

int LocateTable(const TArgs& Args, const TSheetOptions& O, const std::vector<int>& Scales, const std::string& File);

}  // namespace varnolix::cli
