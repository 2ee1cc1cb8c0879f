// The index map as an SVG picture of one A4 page (user units millimetres), in
// UTF-8: the layout of index_map.h written element by element. Sheets are
// streamed one at a time; the requested rectangle and points are drawn last,
// over the sheets. Written to a temporary file and put in place only when
// complete; failures throw TIoError naming the file and the cause.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/records.h"
#include "io/maps/index_map.h"

namespace varnolix {

class TSvgBlockFormatter;

class TSvgIndexMapWriter {
 public:
  TSvgIndexMapWriter(const std::string& FileName, const TIndexMapFrame& Frame);
  ~TSvgIndexMapWriter();
  TSvgIndexMapWriter(const TSvgIndexMapWriter&) = delete;
  TSvgIndexMapWriter& operator=(const TSvgIndexMapWriter&) = delete;

  void Add(const TStandardMapUnion& Sheet);
  void Add(const TCustomMapUnion& Sheet);
  void Add(const TIndexMapSheet& Placed);
  // For sheets formatted apart (on other threads): a formatter of this
  // picture's frame, and the bytes it made, added in their order with the
  // number of sheets they hold and of those without a number.
  TSvgBlockFormatter BlockFormatter() const;
  void AddBlock(std::string_view Bytes, std::uint64_t Sheets, std::uint64_t Unlabelled);
  void Commit();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl_;
};

// Formats sheets into the picture's elements as TSvgIndexMapWriter::Add
// does; one per thread. The frame must outlive it. Add says whether the
// sheet got its number.
class TSvgBlockFormatter {
 public:
  explicit TSvgBlockFormatter(const TIndexMapFrame& Frame) : Frame_(&Frame) {}
  bool Add(const TStandardMapUnion& Sheet, std::string& Out) const;
  bool Add(const TCustomMapUnion& Sheet, std::string& Out) const;

 private:
  const TIndexMapFrame* Frame_;
};

// Text as XML character data or attribute value: the markup characters as
// entities, the control characters XML 1.0 cannot hold as U+FFFD.
void AppendXmlEscaped(std::string& Out, std::string_view Text);

// The whole picture in one call.
void WriteIndexMapSvg(const std::string& FileName, const TIndexMap& Map);

}  // namespace varnolix
