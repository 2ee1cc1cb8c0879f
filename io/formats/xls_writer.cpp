#include "io/formats/xls_writer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "io/output/output_file.h"

namespace varnolix {

namespace {

// ---------------------------------------------------------------------------
// Little-endian bytes.

void Put8(std::string& Out, unsigned Value) { Out.push_back(static_cast<char>(Value & 0xFF)); }

void Put16(std::string& Out, unsigned Value) {
  Put8(Out, Value);
  Put8(Out, Value >> 8);
}

void Put32(std::string& Out, std::uint32_t Value) {
  for (int i = 0; i < 4; ++i) Put8(Out, static_cast<unsigned>(Value >> (8 * i)));
}

void PutDouble(std::string& Out, double Value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &Value, sizeof bits);
  for (int i = 0; i < 8; ++i) Put8(Out, static_cast<unsigned>(bits >> (8 * i)));
}

void Patch32(std::string& Out, std::size_t At, std::uint32_t Value) {
  for (int i = 0; i < 4; ++i) Out[At + static_cast<std::size_t>(i)] = static_cast<char>((Value >> (8 * i)) & 0xFF);
}

// ---------------------------------------------------------------------------
// BIFF8 records: a 2-byte type, a 2-byte length and at most 8224 bytes of
// data; longer data goes on in CONTINUE records.

constexpr std::size_t kMaxRecordData = 8224;

enum : unsigned {
  kBof = 0x0809,
  kEof = 0x000A,
  kCodepage = 0x0042,
  kDateMode = 0x0022,
  kWindow1 = 0x003D,
  kFont = 0x0031,
  kFormat = 0x041E,
  kXf = 0x00E0,
  kStyle = 0x0293,
  kBoundSheet = 0x0085,
  kSst = 0x00FC,
  kContinue = 0x003C,
  kExtSst = 0x00FF,
  kColInfo = 0x007D,
  kDimensions = 0x0200,
  kBlank = 0x0201,
  kNumber = 0x0203,
  kLabelSst = 0x00FD,
  kWindow2 = 0x023E,
  kMergedCells = 0x00E5,
};

void Record(std::string& Stream, unsigned Type, std::string_view Data) {
  Put16(Stream, Type);
  Put16(Stream, static_cast<unsigned>(Data.size()));
  Stream.append(Data);
}

void Bof(std::string& Stream, unsigned SubstreamType) {
  std::string d;
  Put16(d, 0x0600);         // BIFF8
  Put16(d, SubstreamType);  // 0x0005 workbook globals, 0x0010 worksheet
  Put16(d, 0x0DBB);         // build
  Put16(d, 0x07CC);         // year of the build
  Put32(d, 0);              // file history flags
  Put32(d, 0x06);           // lowest BIFF version that can read the file: BIFF8
  Record(Stream, kBof, d);
}

// XF indexes of the cell styles. 0 to 14 and 16 to 20 are the style XFs Excel
// expects, 15 is the default cell XF.
constexpr unsigned kXfDefault = 15;
constexpr unsigned kXfBordered = 21;
constexpr unsigned kXfCentred = 22;
constexpr unsigned kXfCentredBordered = 23;

unsigned XfOf(const TCellStyle& Style) {
  if (Style.Centred) return Style.Bordered ? kXfCentredBordered : kXfCentred;
  return Style.Bordered ? kXfBordered : kXfDefault;
}

// One XF record (20 bytes).
//   Style: a style XF (parent 0xFFF) rather than a cell XF (parent XF 0).
//   Used:  the attribute-group flags of byte 9 (number format 0x04, font 0x08,
//          alignment 0x10, border 0x20, fill 0x40, protection 0x80).
void Xf(std::string& Stream, unsigned Font, unsigned Format, bool Style, unsigned Used, bool Centred,
        bool Bordered) {
  std::string d;
  Put16(d, Font);
  Put16(d, Format);
  Put16(d, Style ? 0xFFF5 : 0x0001);  // locked; style flag and parent 0xFFF, or parent 0
  Put8(d, (Centred ? 2 : 0) | 0x20);  // horizontal: general or centre; vertical: bottom
  Put8(d, 0);                         // no rotation
  Put8(d, 0);                         // no indent, no shrinking, text direction by context
  Put8(d, Used);
  // Borders: line style 1 (thin) on the left, right, top and bottom, each in
  // palette colour 8 (black).
  constexpr std::uint32_t black = 8;
  const std::uint32_t lines = Bordered ? 0x1111u | (black << 16) | (black << 23) : 0u;
  const std::uint32_t topBottom = Bordered ? black | (black << 7) : 0u;
  Put32(d, lines);
  Put32(d, topBottom);                 // no diagonal, no fill pattern
  Put16(d, 0x40 | (0x41 << 7));        // pattern colours: window text on window background
  Record(Stream, kXf, d);
}

// XLUnicodeString without its length field: a flags byte and the characters,
// one byte each when every one is below U+0100, else UTF-16LE.
bool FitsOneByte(std::u16string_view Text) {
  return std::all_of(Text.begin(), Text.end(), [](char16_t c) { return c < 0x100; });
}

void PutChars(std::string& Out, std::u16string_view Text, bool OneByte) {
  for (const char16_t c : Text) {
    if (OneByte)
      Put8(Out, c);
    else
      Put16(Out, c);
  }
}

// ShortXLUnicodeString: 1-byte length, flags, characters (names of fonts and sheets).
void PutShortString(std::string& Out, std::u16string_view Text) {
  const bool oneByte = FitsOneByte(Text);
  Put8(Out, static_cast<unsigned>(Text.size()));
  Put8(Out, oneByte ? 0 : 1);
  PutChars(Out, Text, oneByte);
}

// XLUnicodeString: 2-byte length, flags, characters (format codes).
void PutString(std::string& Out, std::u16string_view Text) {
  const bool oneByte = FitsOneByte(Text);
  Put16(Out, static_cast<unsigned>(Text.size()));
  Put8(Out, oneByte ? 0 : 1);
  PutChars(Out, Text, oneByte);
}

// The shared string table (SST, CONTINUE) and its index (EXTSST).
//
// A string never starts without room for its 3-byte header and its first
// character. When a string runs on into a CONTINUE record, that record starts
// with the string's flags byte again, and a UTF-16 character is never split.
void SharedStrings(std::string& Stream, const std::vector<std::u16string>& Strings,
                   std::uint64_t TextCells) {
  const std::uint32_t unique = static_cast<std::uint32_t>(Strings.size());
  const std::uint32_t perBucket = std::max<std::uint32_t>(unique / 128 + 1, 8);
  std::string ext;
  Put16(ext, perBucket);

  std::string data;  // the data of the record being filled
  unsigned type = kSst;
  std::size_t recordStart = Stream.size();  // stream offset of its header
  auto flush = [&](unsigned NextType) {
    Record(Stream, type, data);
    data.clear();
    type = NextType;
    recordStart = Stream.size();
  };

  Put32(data, static_cast<std::uint32_t>(std::min<std::uint64_t>(TextCells, 0xFFFFFFFFu)));
  Put32(data, unique);
  for (std::uint32_t i = 0; i < unique; ++i) {
    const std::u16string_view text = Strings[i];
    const bool oneByte = FitsOneByte(text);
    const std::size_t charSize = oneByte ? 1 : 2;
    if (data.size() + 3 + (text.empty() ? 0 : charSize) > kMaxRecordData) flush(kContinue);
    if (i % perBucket == 0) {
      Put32(ext, static_cast<std::uint32_t>(recordStart + 4 + data.size()));  // stream position
      Put16(ext, static_cast<unsigned>(4 + data.size()));  // offset in its record, header included
      Put16(ext, 0);
    }
    Put16(data, static_cast<unsigned>(text.size()));
    Put8(data, oneByte ? 0 : 1);
    std::size_t done = 0;
    while (done < text.size()) {
      std::size_t n = std::min((kMaxRecordData - data.size()) / charSize, text.size() - done);
      // A surrogate pair stays in one record, so that each piece is whole UTF-16.
      if (n > 0 && n < text.size() - done && text[done + n - 1] >= 0xD800 && text[done + n - 1] <= 0xDBFF) --n;
      if (n == 0) {
        flush(kContinue);
        Put8(data, oneByte ? 0 : 1);
        continue;
      }
      PutChars(data, text.substr(done, n), oneByte);
      done += n;
    }
  }
  flush(kExtSst);
  Record(Stream, kExtSst, ext);
}

// The workbook globals of sheets named Names (UTF-8); SheetOffsetsAt gets
// where each sheet's stream offset is to be patched.
std::string Globals(const std::vector<std::string>& Names, const std::vector<std::u16string>& Strings,
                    std::uint64_t TextCells, std::vector<std::size_t>& SheetOffsetsAt) {
  std::string s;
  Bof(s, 0x0005);
  {
    std::string d;
    Put16(d, 1200);  // the texts are UTF-16
    Record(s, kCodepage, d);
  }
  {
    std::string d;
    Put16(d, 0x0168);  // window position and size (twips)
    Put16(d, 0x001E);
    Put16(d, 0x4000);
    Put16(d, 0x2000);
    Put16(d, 0x0038);  // horizontal and vertical scroll bars, sheet tabs
    Put16(d, 0);       // active sheet
    Put16(d, 0);       // first visible tab
    Put16(d, 1);       // one sheet selected
    Put16(d, 0x0258);  // tab bar width ratio (per mille)
    Record(s, kWindow1, d);
  }
  {
    std::string d;
    Put16(d, 0);  // dates count from 1900
    Record(s, kDateMode, d);
  }
  // Font index 4 does not exist in BIFF: five records give fonts 0 to 3 and 5.
  for (int i = 0; i < 5; ++i) {
    std::string d;
    Put16(d, 200);     // height: 10 pt (twips)
    Put16(d, 0);       // not italic, not struck out
    Put16(d, 0x7FFF);  // the window text colour
    Put16(d, 400);     // normal weight
    Put16(d, 0);       // no super- or subscript
    Put8(d, 0);        // not underlined
    Put8(d, 0);        // family
    Put8(d, 0);        // character set
    Put8(d, 0);
    PutShortString(d, u"Arial");
    Record(s, kFont, d);
  }
  // The number formats of the built-in styles Comma and Currency.
  const std::pair<unsigned, std::u16string_view> formats[] = {
      {0x29, u"_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)"},
      {0x2A, u"_(\"$\"* #,##0_);_(\"$\"* \\(#,##0\\);_(\"$\"* \"-\"_);_(@_)"},
      {0x2B, u"_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)"},
      {0x2C, u"_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"??_);_(@_)"},
  };
  for (const auto& [index, code] : formats) {
    std::string d;
    Put16(d, index);
    PutString(d, code);
    Record(s, kFormat, d);
  }
  // XF 0: the Normal style; 1 to 14: the outline-level styles Excel writes
  // into every workbook; 15: the default cell format; 16 to 20: the styles
  // Comma, Comma [0], Currency, Currency [0] and Percent.
  Xf(s, 0, 0, true, 0x00, false, false);
  for (unsigned i = 1; i <= 14; ++i) Xf(s, i <= 2 ? 1 : (i <= 4 ? 2 : 0), 0, true, 0xF4, false, false);
  Xf(s, 0, 0, false, 0x00, false, false);
  for (const unsigned format : {0x2Bu, 0x29u, 0x2Cu, 0x2Au, 0x09u}) Xf(s, 1, format, true, 0xF8, false, false);
  // 21 to 23: the cell styles of the export.
  Xf(s, 0, 0, false, 0x20, false, true);   // thin border
  Xf(s, 0, 0, false, 0x10, true, false);   // centred
  Xf(s, 0, 0, false, 0x30, true, true);    // centred, thin border
  // STYLE records of the built-in styles: XF index | 0x8000, style id, level.
  const std::pair<unsigned, unsigned> styles[] = {
      {0x8010, 3}, {0x8011, 6}, {0x8012, 4}, {0x8013, 7}, {0x8000, 0}, {0x8014, 5}};
  for (const auto& [xf, id] : styles) {
    std::string d;
    Put16(d, xf);
    Put8(d, id);
    Put8(d, 0xFF);
    Record(s, kStyle, d);
  }
  for (const std::string& name : Names) {
    std::string d;
    Put32(d, 0);  // stream offset of the sheet's BOF, patched by the caller
    Put8(d, 0);   // visible
    Put8(d, 0);   // a worksheet
    PutShortString(d, Utf16Of(name));
    SheetOffsetsAt.push_back(s.size() + 4);
    Record(s, kBoundSheet, d);
  }
  SharedStrings(s, Strings, TextCells);
  Record(s, kEof, {});
  return s;
}

// One worksheet; its texts are Book's strings from FirstString on in the
// shared string table. Only the first sheet of a workbook is Selected.
void Sheet(std::string& s, const TCellWorkbook& Book, std::uint32_t FirstString, bool Selected) {
  Bof(s, 0x0010);
  const auto& widths = Book.ColumnWidths();
  for (std::size_t c = 0; c < widths.size(); ++c) {
    std::string d;
    Put16(d, static_cast<unsigned>(c));
    Put16(d, static_cast<unsigned>(c));
    Put16(d, static_cast<unsigned>(std::lround(widths[c] * 256)));  // 1/256 of a character
    Put16(d, kXfDefault);
    Put16(d, 0x0002);  // width set by the user (not the default)
    Put16(d, 0);
    Record(s, kColInfo, d);
  }
  // The used area: first used row and column, and one past the last.
  const auto& rows = Book.Rows();
  std::uint32_t firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0;
  bool any = false;
  for (std::uint32_t r = 0; r < rows.size(); ++r) {
    for (std::uint32_t c = 0; c < rows[r].size(); ++c) {
      const TCell& cell = rows[r][c];
      if (cell.Type == TCell::Blank && cell.Style == TCellStyle{}) continue;
      if (!any) firstRow = r, firstColumn = c, any = true;
      lastRow = r + 1;
      firstColumn = std::min(firstColumn, c);
      lastColumn = std::max(lastColumn, c + 1);
    }
  }
  {
    std::string d;
    Put32(d, firstRow);
    Put32(d, lastRow);
    Put16(d, firstColumn);
    Put16(d, lastColumn);
    Put16(d, 0);
    Record(s, kDimensions, d);
  }
  std::string d;
  for (std::uint32_t r = 0; r < rows.size(); ++r) {
    for (std::uint32_t c = 0; c < rows[r].size(); ++c) {
      const TCell& cell = rows[r][c];
      if (cell.Type == TCell::Blank && cell.Style == TCellStyle{}) continue;
      d.clear();
      Put16(d, r);
      Put16(d, c);
      Put16(d, XfOf(cell.Style));
      switch (cell.Type) {
        case TCell::Blank:
          Record(s, kBlank, d);
          break;
        case TCell::Text:
          Put32(d, FirstString + cell.StringIndex);
          Record(s, kLabelSst, d);
          break;
        case TCell::Number:
          PutDouble(d, cell.Value);
          Record(s, kNumber, d);
          break;
      }
    }
  }
  {
    std::string w;
    // Grid lines, headings, zeros, outline symbols; the first sheet is also
    // selected and shown.
    Put16(w, Selected ? 0x06B6 : 0x00B6);
    Put16(w, 0);       // top row shown
    Put16(w, 0);       // left column shown
    Put16(w, 0x40);    // grid line colour: automatic
    Put16(w, 0);
    Put16(w, 0);       // zoom of the page break preview: default
    Put16(w, 0);       // zoom of the normal view: default
    Put32(w, 0);
    Record(s, kWindow2, w);
  }
  // At most 1026 ranges fit into one MERGEDCELLS record.
  const auto& merged = Book.MergedRanges();
  for (std::size_t first = 0; first < merged.size(); first += 1026) {
    const std::size_t n = std::min<std::size_t>(1026, merged.size() - first);
    std::string m;
    Put16(m, static_cast<unsigned>(n));
    for (std::size_t i = first; i < first + n; ++i) {
      Put16(m, merged[i].FirstRow - 1);
      Put16(m, merged[i].LastRow - 1);
      Put16(m, merged[i].FirstColumn - 1);
      Put16(m, merged[i].LastColumn - 1);
    }
    Record(s, kMergedCells, m);
  }
  Record(s, kEof, {});
}

// ---------------------------------------------------------------------------
// The compound file.

constexpr std::size_t kSectorSize = 512;
constexpr std::size_t kMinStreamSize = 4096;  // smaller streams would go to the mini stream
constexpr std::uint32_t kFreeSect = 0xFFFFFFFF;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFatSect = 0xFFFFFFFD;
constexpr std::uint32_t kDifSect = 0xFFFFFFFC;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;
constexpr std::size_t kHeaderDifat = 109;       // FAT sector numbers in the header
constexpr std::size_t kPerFatSector = kSectorSize / 4;
constexpr std::size_t kPerDifatSector = kPerFatSector - 1;  // the last entry chains on

void DirectoryEntry(std::string& Out, std::u16string_view Name, unsigned Type, std::uint32_t Child,
                    std::uint32_t Start, std::uint32_t Size) {
  const std::size_t at = Out.size();
  for (const char16_t c : Name) Put16(Out, c);
  Out.resize(at + 64, '\0');
  Put16(Out, Name.empty() ? 0u : static_cast<unsigned>((Name.size() + 1) * 2));  // bytes, with the terminator
  Put8(Out, Type);           // 0 unused, 2 stream, 5 root storage
  Put8(Out, Name.empty() ? 0 : 1);  // black in the red-black tree
  Put32(Out, kNoStream);     // left sibling
  Put32(Out, kNoStream);     // right sibling
  Put32(Out, Child);
  Out.append(16, '\0');      // class id
  Put32(Out, 0);             // state bits
  Out.append(16, '\0');      // creation and modification times
  Put32(Out, Start);
  Put32(Out, Size);
  Put32(Out, 0);             // high half of the size: zero in version 3
}

}  // namespace

std::string CompoundFile(std::string_view WorkbookStream) {
  const std::size_t streamSize = std::max(WorkbookStream.size(), kMinStreamSize);
  if (streamSize > 0x7FFFFFFFu) throw TIoError("工作簿过大，无法写成 .xls 文件");
  const std::size_t streamSectors = (streamSize + kSectorSize - 1) / kSectorSize;
  // Sectors: the stream, one directory sector, the FAT, the DIFAT sectors for
  // FAT sectors beyond the 109 the header lists. The FAT must cover all of them.
  std::size_t fatSectors = 1, difatSectors = 0;
  for (;;) {
    difatSectors = fatSectors <= kHeaderDifat
                       ? 0
                       : (fatSectors - kHeaderDifat + kPerDifatSector - 1) / kPerDifatSector;
    if (fatSectors * kPerFatSector >= streamSectors + 1 + fatSectors + difatSectors) break;
    ++fatSectors;
  }
  const auto dirSector = static_cast<std::uint32_t>(streamSectors);
  const auto firstFat = dirSector + 1;
  const auto firstDifat = static_cast<std::uint32_t>(firstFat + fatSectors);

  std::string out;
  out.reserve((1 + streamSectors + 1 + fatSectors + difatSectors) * kSectorSize);
  // Header.
  out.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  out.append(16, '\0');        // class id
  Put16(out, 0x003E);          // minor version
  Put16(out, 0x0003);          // major version 3: 512-byte sectors
  Put16(out, 0xFFFE);          // little-endian
  Put16(out, 9);               // sector size 2^9
  Put16(out, 6);               // mini sector size 2^6
  out.append(6, '\0');
  Put32(out, 0);               // directory sectors: always 0 in version 3
  Put32(out, static_cast<std::uint32_t>(fatSectors));
  Put32(out, dirSector);
  Put32(out, 0);               // transaction signature
  Put32(out, kMinStreamSize);  // mini stream cut-off
  Put32(out, kEndOfChain);     // no mini FAT
  Put32(out, 0);
  Put32(out, difatSectors ? firstDifat : kEndOfChain);
  Put32(out, static_cast<std::uint32_t>(difatSectors));
  for (std::size_t i = 0; i < kHeaderDifat; ++i)
    Put32(out, i < fatSectors ? firstFat + static_cast<std::uint32_t>(i) : kFreeSect);

  // The stream, padded to whole sectors.
  out.append(WorkbookStream);
  out.resize(kSectorSize + streamSectors * kSectorSize, '\0');

  // Directory: the root storage and the stream; no mini stream.
  DirectoryEntry(out, u"Root Entry", 5, 1, kEndOfChain, 0);
  DirectoryEntry(out, u"Workbook", 2, kNoStream, 0, static_cast<std::uint32_t>(streamSize));
  DirectoryEntry(out, u"", 0, kNoStream, 0, 0);
  DirectoryEntry(out, u"", 0, kNoStream, 0, 0);

  // FAT: the stream's chain, then the marks of the special sectors.
  std::size_t entries = 0;
  auto fat = [&](std::uint32_t Value) {
    Put32(out, Value);
    ++entries;
  };
  for (std::size_t i = 0; i + 1 < streamSectors; ++i) fat(static_cast<std::uint32_t>(i + 1));
  fat(kEndOfChain);  // last sector of the stream
  fat(kEndOfChain);  // the directory
  for (std::size_t i = 0; i < fatSectors; ++i) fat(kFatSect);
  for (std::size_t i = 0; i < difatSectors; ++i) fat(kDifSect);
  while (entries < fatSectors * kPerFatSector) fat(kFreeSect);

  // DIFAT sectors: the FAT sector numbers beyond the header's 109.
  for (std::size_t d = 0; d < difatSectors; ++d) {
    for (std::size_t i = 0; i < kPerDifatSector; ++i) {
      const std::size_t fatIndex = kHeaderDifat + d * kPerDifatSector + i;
      Put32(out, fatIndex < fatSectors ? firstFat + static_cast<std::uint32_t>(fatIndex) : kFreeSect);
    }
    Put32(out, d + 1 < difatSectors ? firstDifat + static_cast<std::uint32_t>(d + 1) : kEndOfChain);
  }
  return out;
}

std::string XlsWorkbookStream(const std::vector<TXlsSheet>& Sheets) {
  if (Sheets.empty()) throw TIoError("工作簿中没有工作表，无法写成 .xls 文件");
  std::vector<std::string> names;
  std::vector<std::u16string> strings;  // every sheet's strings, one after the other
  std::vector<std::uint32_t> first;
  std::uint64_t textCells = 0;
  for (const TXlsSheet& sheet : Sheets) {
    const std::u16string name = Utf16Of(sheet.Name);
    if (name.empty() || name.size() > 31 || name.find_first_of(u"[]:*?/\\") != std::u16string::npos)
      throw TIoError("工作表名 '" + sheet.Name + "' 不能用于 .xls 文件（1 到 31 个字符，不含 [ ] : * ? / \\）");
    names.push_back(sheet.Name);
    first.push_back(static_cast<std::uint32_t>(strings.size()));
    strings.insert(strings.end(), sheet.Cells->Strings().begin(), sheet.Cells->Strings().end());
    textCells += sheet.Cells->TextCellCount();
  }
  std::vector<std::size_t> offsetsAt;
  std::string stream = Globals(names, strings, textCells, offsetsAt);
  for (std::size_t i = 0; i < Sheets.size(); ++i) {
    Patch32(stream, offsetsAt[i], static_cast<std::uint32_t>(stream.size()));
    Sheet(stream, *Sheets[i].Cells, first[i], i == 0);
  }
  return stream;
}

void SaveXlsSheets(const std::vector<TXlsSheet>& Sheets, const std::string& FileName) {
  const std::string file = CompoundFile(XlsWorkbookStream(Sheets));
  TOutputFile out(FileName);
  out.Write(file);
  out.Commit();
}

std::string TXlsWriter::WorkbookStream() const { return XlsWorkbookStream({{"Sheet1", this}}); }

void TXlsWriter::SaveAs(const std::string& FileName) { SaveXlsSheets({{"Sheet1", this}}, FileName); }

}  // namespace varnolix
