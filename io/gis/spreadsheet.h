// Workbooks as point tables: one sheet of an .xlsx, .xls or .ods file read
// through GDAL's spreadsheet drivers in the GIS module (the first row is the
// header, every cell read as text), and columns appended to one sheet of an .xlsx file with every
// other part of the package kept byte for byte.
#pragma once

#include <string>
#include <vector>

#include "io/inputs/point_table.h"

namespace varnolix {

// Sheet (empty: the first) of the workbook at Path. Throws TIoError naming the
// file for one that cannot be opened and naming the sheets there are for a
// sheet that does not exist.
TPointTable ReadWorkbookSheet(const std::string& Path, const std::string& Sheet);

// Every sheet of the workbook at Path, as values (GDAL's drivers in the GIS
// module). Throws TIoError naming the file for one that cannot be opened.
TWorkbookValues ReadWorkbookValues(const std::string& Path);

// Writes Workbook as an .ods file to Target, whole or not at all (the GIS
// module builds it in memory). Throws TIoError naming the file.
void WriteOdsWorkbook(const TWorkbookValues& Workbook, const std::string& Target);

// Writes to Target the .xlsx package Source with Columns appended to its sheet
// SheetName, right of the last used column: Headers on row 1 and, for each
// row of Rows, Cells[k][i] on row Rows[i] (1-based). Cells are text; every
// other sheet and part is copied as it is. Throws TIoError naming the file for
// a package that cannot be read or a sheet it does not hold; Target is then
// left as it was.
struct TAppendedColumns {
  std::vector<std::string> Headers;
  std::vector<std::size_t> Rows;
  std::vector<std::vector<std::string>> Cells;  // one vector per header, one text per row
};
void WriteXlsxWithColumns(const std::string& Source, const std::string& SheetName, const TAppendedColumns& Columns,
                          const std::string& Target);

}  // namespace varnolix
