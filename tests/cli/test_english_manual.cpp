// The English manual page follows the command table: every command with its
// English line and every option its --help shows, in plain ASCII.
#include <gtest/gtest.h>

#include <string>

#include "cli/command_table.h"
#include "cli/manual_page.h"

namespace varnolix::cli {
namespace {

std::string RoffName(const std::string& Name) {
  std::string out;
  for (const char ch : Name) out += ch == '-' ? std::string("\\-") : std::string(1, ch);
  return out;
}

TEST(EnglishManual, NamesEveryCommandAndEveryOptionOfItsHelp) {
  const std::string page = EnglishManualPage("9.9");
  ASSERT_GE(Commands().size(), 7u);
  for (const TCommand& c : Commands()) {
    EXPECT_FALSE(EnglishSummary(c.Name).empty())
        << "the command " << c.Name << " has no English line in cli/manual_page.cpp";
    const std::string heading = ".TP\n.B " + RoffName(c.Name) + "\n";
    const auto at = page.find(heading);
    ASSERT_NE(at, std::string::npos) << c.Name;
    // The command's entry runs to the next one.
    const auto end = page.find("\n.TP\n", at + heading.size());
    const std::string entry = page.substr(at, end == std::string::npos ? std::string::npos : end - at);
    for (const THelpEntry& e : c.Entries) {
      if (e.Option.Name.empty() || e.Option.Help.empty()) continue;
      EXPECT_NE(entry.find("\\fB" + RoffName(e.Option.Name) + "\\fP"), std::string::npos)
          << c.Name << " " << e.Option.Name;
    }
  }
}

TEST(EnglishManual, IsAsciiAndPointsToTheChinesePage) {
  const std::string page = EnglishManualPage("9.9");
  for (const char ch : page)
    ASSERT_TRUE(static_cast<unsigned char>(ch) < 0x80) << "a byte that is not ASCII: " << int(static_cast<unsigned char>(ch));
  EXPECT_NE(page.find("\"Varnolix 9.9\""), std::string::npos);
  EXPECT_NE(page.find(".B LANG=zh_CN.UTF\\-8 man varnolix\\-cli\n"), std::string::npos);
}

}  // namespace
}  // namespace varnolix::cli
