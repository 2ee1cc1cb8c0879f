// Frames (frame_layout.h) into files: a DXF drawing for CAD and an SVG page
// for print.
//
// DXF: AutoCAD R12 (AC1009) in the Simplified Chinese code page (ANSI_936,
// GBK), in metres of the zone, one layer per element (内图廓, 外图廓, 方里网,
// 注记, 接图表, 分度带, 邻带方里网); lines are POLYLINEs, the thick ones (the
// outer frame, the bars of the minute band) of their paper width times the
// scale, the thin ones of width 0 as CAD draws hairlines,
// texts are TEXTs of their paper height times the scale. Any number of frames
// go into one drawing.
//
// SVG: one frame on a page of true paper size (width and height in mm, user
// units millimetres, 10 mm of margin around everything drawn), UTF-8.
//
// Both are written to a temporary file and put in place only when complete;
// failures throw TIoError naming the file and the cause.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "io/maps/frame_layout.h"

namespace varnolix {

// The first text of Layout that GBK cannot hold, with the reason; nullopt
// when every text can go into a DXF drawing.
std::optional<std::string> FrameGbkRefusal(const TFrameLayout& Layout);

class TFrameDxfWriter {
 public:
  explicit TFrameDxfWriter(const std::string& FileName);
  ~TFrameDxfWriter();
  TFrameDxfWriter(const TFrameDxfWriter&) = delete;
  TFrameDxfWriter& operator=(const TFrameDxfWriter&) = delete;

  void Add(const TFrameLayout& Layout);
  void Commit();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl_;
};

// The page of an SVG frame (millimetres).
struct TFramePage {
  double WidthMm = 0, HeightMm = 0;
};
TFramePage FramePageOf(const TFrameLayout& Layout);

void WriteFrameSvg(const std::string& FileName, const TFrameLayout& Layout);

}  // namespace varnolix
