// The format table is the one place that knows the formats by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "io/sinks/format_table.h"

namespace varnolix {
namespace {

namespace fs = std::filesystem;

std::string ReadWhole(const fs::path& P) {
  std::ifstream in(P, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// "a|b|c" of the names, each escaped for a regular expression.
std::string NameAlternatives() {
  std::string alt;
  for (const TFormatInfo& f : OutputFormats()) {
    std::string name;
    for (const char c : f.Name) name += std::string(std::isalnum(static_cast<unsigned char>(c)) ? "" : "\\") + c;
    alt += (alt.empty() ? "" : "|") + name;
  }
  return alt;
}

// The comparisons of a value with the literal name of a format in Text:
// X == "shp", "svg" != X, Ext == QStringLiteral("xlsx").
std::vector<std::string> NameComparisons(const std::string& Text) {
  const std::string name = "\"(" + NameAlternatives() + ")\"";
  const std::regex comparison("(==|!=)\\s*(QStringLiteral\\s*\\(\\s*)?" + name + "|" + name + "\\s*\\)?\\s*(==|!=)");
  std::vector<std::string> found;
  std::istringstream lines(Text);
  std::string line;
  for (int n = 1; std::getline(lines, line); ++n)
    if (std::regex_search(line, comparison)) found.push_back(std::to_string(n) + ": " + line);
  return found;
}

TEST(FormatTable, TheScanSeesAComparisonInEveryForm) {
  for (const char* code : {"if (O.Format == \"shp\") {", "return \"svg\" != F;", "Ext == QStringLiteral(\"xlsx\")",
                           "f == \"mif-plane\" ? a : b"})
    EXPECT_EQ(NameComparisons(code).size(), 1u) << code;
  for (const char* code : {"Args.Get(\"--format\").value_or(\"csv\")", "const char* k = \"shp\";",
                           "if (ext == \".shp\")", "CheckEncoding(\"csv\", e);"})
    EXPECT_TRUE(NameComparisons(code).empty()) << code;
}

// Choices of a format belong to its row; code elsewhere asks the table.
// The frames command has formats of its own (frame drawings and corner
// lists), which are not sheet outputs and are not in the table.
TEST(FormatTable, NoCodeOutsideTheTableComparesAFormatName) {
  const fs::path root = VARNOLIX_SOURCE_DIR;
  const std::vector<fs::path> exempt = {root / "io/sinks/format_table.cpp", root / "cli/frames_command.cpp"};
  std::string found;
  for (const char* folder : {"cli", "io", "ui"}) {
    for (const auto& e : fs::recursive_directory_iterator(root / folder)) {
      const std::string ext = e.path().extension().string();
      if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      if (std::find(exempt.begin(), exempt.end(), e.path()) != exempt.end()) continue;
      for (const std::string& hit : NameComparisons(ReadWhole(e.path())))
        found += fs::relative(e.path(), root).string() + ":" + hit + "\n";
    }
  }
  EXPECT_EQ(found, "") << "format names compared outside io/sinks/format_table.cpp; ask the table instead";
}

TEST(FormatTable, EveryRowIsComplete) {
  for (const TFormatInfo& f : OutputFormats()) {
    SCOPED_TRACE(std::string(f.Name));
    EXPECT_FALSE(f.Title.empty());
    ASSERT_FALSE(f.Extensions.empty());
    for (const std::string_view e : f.Extensions) EXPECT_EQ(e.front(), '.');
    EXPECT_FALSE(f.Uses.empty());
    ASSERT_NE(f.NewSink, nullptr);
    EXPECT_NE(NewSheetSink(f), nullptr);
    EXPECT_EQ(FormatNamed(f.Name), &f);
  }
  EXPECT_EQ(FormatNamed("mif-plan"), nullptr);
  EXPECT_EQ(DefaultFormat().Name, "csv");
}

TEST(FormatTable, ListsAndExtensions) {
  EXPECT_EQ(FormatList(TFormatUse::Table), "csv");
  EXPECT_EQ(FormatNames(&TFormatInfo::TakesGeometry), "shp、gpkg、fgb 和 tab");
  EXPECT_EQ(FormatNames(&TFormatInfo::TakesParams), "kml");
  const struct {
    const char* Path;
    const char* Extension;
  } cases[] = {{"out.SHP", ".shp"}, {"dir.v1/out", ""}, {".hidden", ""}, {"-", ""}, {"a/b.tar.gz", ".gz"}};
  for (const auto& c : cases) EXPECT_EQ(ExtensionOf(c.Path), c.Extension) << c.Path;
  EXPECT_TRUE(IsKnownExtension(".json"));
  EXPECT_FALSE(IsKnownExtension(".dat"));
}

}  // namespace
}  // namespace varnolix
