#include "cli/manual_page.h"

#include <utility>

#include "cli/command_table.h"

namespace varnolix::cli {

namespace {

// One line a command. A command of the table without a line here gets a
// pointer to its --help, and the manual test names it.
constexpr std::pair<std::string_view, std::string_view> kSummaries[] = {
    {"sheets", "The standard sheets that cover a rectangle of longitude and latitude, or an area file, "
               "with their extents and Gauss-Krueger corners."},
    {"grid", "The sheets of an independent plane grid, or the square sheets of 1:5000 to 1:500, each named."},
    {"convert", "Sheet numbers converted between the old and the new numbering standard."},
    {"locate", "The sheet that holds each point, or each row of a point table."},
    {"parse", "The standard and the extent of each sheet number."},
    {"project", "Longitude and latitude to Gauss-Krueger plane coordinates."},
    {"unproject", "Gauss-Krueger plane coordinates back to longitude and latitude."},
    {"rezone", "Plane coordinates moved to another zone, or to or from a local system, of the same datum."},
    {"neighbours", "The eight sheets around each sheet, as rows or as the 3 x 3 table."},
    {"frames", "The frame of each sheet (borders, kilometre grid, neighbours, notes) as DXF or SVG."},
    {"control-points", "The frame corners and kilometre-grid points of each sheet, for georeferencing scans."},
    {"solve", "Seven or four transformation parameters from common points, with residuals."},
    {"transform", "Points from one datum to another with seven, three or four parameters."},
};

// Text for roff: a backslash and a minus escaped, and nothing that a line
// could start with to become a request.
std::string Roff(std::string_view Text) {
  std::string out;
  for (const char ch : Text) {
    if (ch == '\\') out += "\\e";
    else if (ch == '-') out += "\\-";
    else out += ch;
  }
  if (!out.empty() && (out.front() == '.' || out.front() == '\'')) out.insert(0, "\\&");
  return out;
}

std::string OptionList(const TCommand& Command) {
  std::string text;
  for (const THelpEntry& e : Command.Entries) {
    const TOption& o = e.Option;
    if (o.Name.empty() || o.Help.empty()) continue;
    if (!text.empty()) text += ",\n";
    text += "\\fB" + Roff(o.Name) + "\\fP";
    // An option and its value stay on one line.
    if (!o.Value.empty()) text += "\\ \\fI" + Roff(o.Value) + "\\fP";
  }
  return text;
}

}  // namespace

std::string_view EnglishSummary(std::string_view Command) {
  for (const auto& [name, line] : kSummaries)
    if (name == Command) return line;
  return {};
}

std::string EnglishManualPage(std::string_view Version) {
  std::string page =
      ".\\\" Made from the command table of varnolix-cli at build time.\n"
      ".TH VARNOLIX\\-CLI 1 \"\" \"Varnolix " + Roff(Version) + "\" \"Varnolix manual\"\n"
      ".ad l\n"
      ".nh\n"
      ".SH NAME\n"
      "varnolix\\-cli \\- command line: Chinese map sheets (English summary)\n"
      ".SH SYNOPSIS\n"
      ".B varnolix\\-cli\n"
      ".I command\n"
      ".RI [ options ]\n"
      ".RI [ arguments ...]\n"
      ".br\n"
      ".B varnolix\\-cli \\-\\-help\n"
      "|\n"
      ".B \\-\\-version\n"
      ".SH DESCRIPTION\n"
      "This page is a short English summary.\n"
      "The full manual is in Simplified Chinese:\n"
      ".PP\n"
      ".RS\n"
      ".B LANG=zh_CN.UTF\\-8 man varnolix\\-cli\n"
      ".RE\n"
      ".PP\n"
      ".B varnolix\\-cli\n"
      "lists the sheets of the Chinese national series of topographic maps\n"
      "(1:1000000 to 1:500, old and new numbering standards)\n"
      "with their Gauss\\-Krueger corners in Beijing 1954, Xian 1980 or CGCS2000,\n"
      "converts sheet numbers and coordinates,\n"
      "and writes CSV, GeoJSON, MapInfo, Excel, GIS and CAD files.\n"
      "Its messages and help are in Simplified Chinese;\n"
      ".B varnolix\\-cli\n"
      ".I command\n"
      ".B \\-\\-help\n"
      "explains the options of a command.\n"
      ".SH COMMANDS\n";
  for (const TCommand& c : Commands()) {
    const std::string_view summary = EnglishSummary(c.Name);
    page += ".TP\n.B " + Roff(c.Name) + "\n";
    page += summary.empty() ? "See \\fBvarnolix\\-cli " + Roff(c.Name) + " \\-\\-help\\fP." : Roff(summary);
    page += "\n";
    const std::string options = OptionList(c);
    if (!options.empty()) page += ".br\nOptions:\n" + options + "\n";
  }
  page +=
      ".SH EXIT STATUS\n"
      "0 on success, 1 on bad input, 2 on a usage error.\n"
      ".SH SEE ALSO\n"
      ".BR varnolix (1),\n"
      "the full Chinese page of the same name (see above),\n"
      "and the user guide in\n"
      ".IR /usr/share/doc/varnolix/user\\-guide.md .\n";
  return page;
}

}  // namespace varnolix::cli
