// The command-and-option table itself: what --help shows is what the parser
// takes, and the listings that the completion reads say what each value is.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>

#include "cli/command_table.h"

using namespace varnolix::cli;

namespace {

std::set<std::string> Listed(const TCommand& C) {
  std::set<std::string> names;
  const std::string listing = OptionListing(C);
  const std::regex line("(\\S+) (value|flag)\n");
  for (auto it = std::sregex_iterator(listing.begin(), listing.end(), line); it != std::sregex_iterator(); ++it)
    names.insert((*it)[1].str());
  return names;
}

TEST(CommandTable, EveryOptionInAHelpIsAcceptedByItsCommand) {
  ASSERT_GE(Commands().size(), 10u);
  for (const TCommand& c : Commands()) {
    SCOPED_TRACE(c.Name);
    const std::set<std::string> accepted = Listed(c);
    EXPECT_TRUE(accepted.count("--help") && accepted.count("-h"));
    const std::string help = CommandHelp(c);
    const std::regex shown("(^|\n)  (--?[a-z][a-z0-9-]*)");
    int options = 0;
    for (auto it = std::sregex_iterator(help.begin(), help.end(), shown); it != std::sregex_iterator(); ++it, ++options)
      EXPECT_TRUE(accepted.count((*it)[2].str())) << (*it)[2] << " is in the help but refused";
    EXPECT_GE(options, 3);
  }
}

TEST(CommandTable, TheValueListingSaysWhatAValueIs) {
  const struct {
    const char* Command;
    const char* Option;
    const char* Starts;  // the listing's beginning
  } cases[] = {
      {"sheets", "--standard", "choices\nnew\nold\n"},
      {"sheets", "--zone", "choices\n3\n6\n"},
      {"convert", "--to", "choices\nnew\nold\n"},
      {"solve", "--to", "choices\nbj54\nxa80\ncgcs2000\n2000\nwgs84\n"},
      {"grid", "--format", "choices\ncsv\n"},
      {"convert", "--input", "file\n"},
      {"sheets", "-o", "file\n"},
      {"transform", "--params", "file\n"},
      {"sheets", "--lower-left", "text\n"},
      {"sheets", "--progress", ""},      // a flag takes no value
      {"sheets", "--no-such", ""},       // not an option of the command
      {"parse", "--geometry", ""},       // an option of other commands only
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Command) + " " + c.Option);
    const TCommand* command = FindCommand(c.Command);
    ASSERT_NE(command, nullptr);
    const std::string listing = ValueListing(*command, c.Option);
    EXPECT_EQ(listing.substr(0, std::string(c.Starts).size()), c.Starts);
    if (std::string(c.Starts).empty()) {
      EXPECT_EQ(listing, "");
    }
  }
}

TEST(CommandTable, ACommandListsEachOptionOnce) {
  for (const TCommand& c : Commands()) {
    const std::string listing = OptionListing(c);
    EXPECT_EQ(Listed(c).size(), static_cast<std::size_t>(std::count(listing.begin(), listing.end(), '\n'))) << c.Name;
  }
  EXPECT_EQ(FindCommand("no-such-command"), nullptr);
}

}  // namespace
