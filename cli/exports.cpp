#include "cli/exports.h"

namespace varnolix::cli {

void ExportStandard(const TSheetOptions& O, TStandardMapUnions) { throw TBadInput("--format " + O.Format + " 暂不可用"); }

void ExportCustom(const TSheetOptions& O, const TCustomMapUnions&) { throw TBadInput("--format " + O.Format + " 暂不可用"); }

std::vector<std::string> ReadSheetNumberFile(const std::string&) { throw TBadInput("--input 暂不可用"); }

std::vector<TGeoPoint> ReadPointFile(const std::string&) { throw TBadInput("--input 暂不可用"); }

}  // namespace varnolix::cli
