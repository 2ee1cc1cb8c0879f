// The geodetic datums of the national series: Beijing 1954, Xi'an 1980 and
// CGCS2000, each with its names, captions and reference ellipsoid.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace varnolix {

enum class TDatum { Beijing1954, Xian1980, Cgcs2000 };

struct TDatumInfo {
  TDatum Datum;
  std::string_view Key;            // command-line name, "bj54"
  std::string_view Name;           // "北京54坐标系"
  std::string_view Caption;        // caption of the datum's window page, "北京54坐标系"
  std::string_view WorkbookTitle;  // title row of the workbook export
  double A;                        // semi-major axis of the ellipsoid (metres)
  double InverseFlattening;        // 1/f of the ellipsoid
  double Flattening() const { return 1 / InverseFlattening; }
};

// In the order of the window's datum pages.
inline constexpr std::array<TDatumInfo, 3> kDatums = {{
    // Krassovsky 1940
    {TDatum::Beijing1954, "bj54", "北京54坐标系", "北京54坐标系", "图幅表（北京54坐标系）", 6378245, 298.3},
    // IAG-75
    {TDatum::Xian1980, "xa80", "西安80坐标系", "西安80坐标系", "图幅表（西安80坐标系）", 6378140, 298.257},
    // CGCS2000 ellipsoid (differs from GRS 80 only in the ninth digit of 1/f)
    {TDatum::Cgcs2000, "cgcs2000", "2000国家大地坐标系", "2000坐标系", "图幅表（2000国家大地坐标系）", 6378137,
     298.257222101},
}};

static_assert(kDatums[0].Datum == TDatum::Beijing1954 && kDatums[1].Datum == TDatum::Xian1980 &&
              kDatums[2].Datum == TDatum::Cgcs2000);

constexpr const TDatumInfo& DatumInfo(TDatum Datum) { return kDatums[static_cast<std::size_t>(Datum)]; }

// The datum of a command-line name: "bj54", "xa80", "cgcs2000" or "2000";
// nothing for any other text.
std::optional<TDatum> DatumOfKey(std::string_view Key);

// "bj54、xa80 或 cgcs2000": the names DatumOfKey takes, for messages and help.
std::string_view DatumKeyList();

}  // namespace varnolix
