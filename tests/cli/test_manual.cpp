// The manual page, the bash completion and --version agree with the tool.
//
// What the tool accepts is read from the tool itself: its commands from
// `varnolix-cli --help`, the options of each command from the hidden
// `--list-options`, its formats and datums from the message that refuses an
// unknown one. So a command or option added to the tool fails here until the
// manual page (docs/man/varnolix-cli.1) and the completion
// (data/bash-completion/varnolix-cli) name it too.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>

#include "cli_runner.h"

using namespace varnolix::test;

namespace {

using TNames = std::set<std::string>;

const std::string kManualPage = std::string(VARNOLIX_SOURCE_DIR) + "/docs/man/varnolix-cli.1";
const std::string kCompletion = std::string(VARNOLIX_SOURCE_DIR) + "/data/bash-completion/varnolix-cli";

std::string Join(const TNames& Names) {
  std::string s;
  for (const std::string& n : Names) s += (s.empty() ? "" : " ") + n;
  return s;
}

// The commands that `varnolix-cli --help` lists under "命令：".
TNames ToolCommands() {
  const TRun r = RunCli({"--help"});
  EXPECT_EQ(r.Status, 0);
  TNames commands;
  bool inList = false;
  for (const std::string& line : Lines(r.Out)) {
    if (line == "命令：") {
      inList = true;
      continue;
    }
    if (!inList) continue;
    if (line.empty()) break;
    std::smatch m;
    if (std::regex_match(line, m, std::regex("  ([a-z][a-z0-9-]*) .*"))) commands.insert(m[1]);
  }
  return commands;
}

// The options of Command, and which of them take a value.
std::map<std::string, bool> ToolOptions(const std::string& Command) {
  const TRun r = RunCli({Command, "--list-options"});
  EXPECT_EQ(r.Status, 0) << Command << ": " << r.Err;
  std::map<std::string, bool> options;
  for (const std::string& line : Lines(r.Out)) {
    const auto space = line.find(' ');
    options[line.substr(0, space)] = line.substr(space + 1) == "value";
  }
  EXPECT_FALSE(options.empty()) << Command;
  return options;
}

// The words after "应为" in the message that refuses Value for Option.
TNames RefusalChoices(const std::string& Command, const std::string& Option) {
  const TRun r = RunCli({Command, Option, "no-such-value", "-o", testing::TempDir() + "refused.out"});
  EXPECT_EQ(r.Status, 1) << Command << " " << Option << ": " << r.Err;
  TNames choices;
  const auto at = r.Err.find("应为");
  EXPECT_NE(at, std::string::npos) << r.Err;
  if (at == std::string::npos) return choices;
  const std::string tail = r.Err.substr(at);
  const std::regex word("[a-z0-9][a-z0-9-]*");
  for (auto it = std::sregex_iterator(tail.begin(), tail.end(), word); it != std::sregex_iterator(); ++it)
    choices.insert(it->str());
  return choices;
}

// The manual page's source with "\-" read as "-".
struct TManualPage {
  std::map<std::string, TNames> CommandOptions;  // the tagged options of each ".SS" under "命令"
  TNames SharedOptions;                          // the tagged options under "共同选项"
  TNames FormatTags;                             // the words tagged under "格式"
  TNames DatumTags;                              // the words tagged under "坐标系"
  TNames LongOptionsAnywhere;                    // every "--name" in the page
  TNames CommandsWithExample;                    // the ".SS" sections that hold an ".EX" block
  std::string Text;
};

TNames OptionsIn(const std::string& Line) {
  TNames names;
  const std::regex option("(^|[^A-Za-z0-9-])(--?[a-z][a-z0-9-]*)");
  for (auto it = std::sregex_iterator(Line.begin(), Line.end(), option); it != std::sregex_iterator(); ++it)
    names.insert((*it)[2].str());
  return names;
}

TManualPage ReadManualPage() {
  TManualPage page;
  page.Text = std::regex_replace(ReadWhole(kManualPage), std::regex(R"(\\-)"), "-");
  EXPECT_FALSE(page.Text.empty()) << kManualPage;
  std::string section, subsection;
  bool tagLine = false;
  for (const std::string& line : Lines(page.Text)) {
    if (line.rfind(".\\\"", 0) == 0) continue;  // a comment
    if (line.rfind(".SH ", 0) == 0) {
      section = line.substr(4);
      subsection.clear();
      continue;
    }
    if (line.rfind(".SS ", 0) == 0) {
      subsection = line.substr(4);
      if (section == "命令") page.CommandOptions[subsection];
      continue;
    }
    if (line.rfind(".TP", 0) == 0) {
      tagLine = true;
      continue;
    }
    if (line == ".EX" && section == "命令" && !subsection.empty()) page.CommandsWithExample.insert(subsection);
    if (line.find("--") != std::string::npos)
      for (const std::string& o : OptionsIn(line))
        if (o.rfind("--", 0) == 0) page.LongOptionsAnywhere.insert(o);
    if (!tagLine) continue;
    tagLine = false;
    // The bold words of a tag such as ".BR cgcs2000 \" 或 \" 2000", without its
    // quoted Chinese.
    TNames words;
    const std::string unquoted = std::regex_replace(line, std::regex("\"[^\"]*\""), " ");
    const std::regex word("(^|\\s)([a-z0-9][a-z0-9-]*)");
    for (auto it = std::sregex_iterator(unquoted.begin(), unquoted.end(), word); it != std::sregex_iterator(); ++it)
      words.insert((*it)[2].str());
    if (section == "命令" && !subsection.empty()) {
      const TNames o = OptionsIn(line);
      page.CommandOptions[subsection].insert(o.begin(), o.end());
    } else if (section == "共同选项") {
      const TNames o = OptionsIn(line);
      page.SharedOptions.insert(o.begin(), o.end());
    } else if (section == "格式") {
      page.FormatTags.insert(words.begin(), words.end());
    } else if (section == "坐标系") {
      page.DatumTags.insert(words.begin(), words.end());
    }
  }
  return page;
}

// What the completion offers for the words typed so far (the last one is the
// word being completed).
TNames Completions(std::vector<std::string> Words) {
  Words.insert(Words.begin(), VARNOLIX_CLI);
  std::string cmd = "bash -c " +
                    ShellQuote("source \"$1\"; COMP_CWORD=$2; shift 2; COMP_WORDS=(\"$@\"); _varnolix_cli; "
                               "printf '%s\\n' \"${COMPREPLY[@]}\"") +
                    " _ " + ShellQuote(kCompletion) + " " + std::to_string(Words.size() - 1);
  for (const std::string& w : Words) cmd += " " + ShellQuote(w);
  FILE* pipe = ::popen(cmd.c_str(), "r");
  EXPECT_NE(pipe, nullptr);
  std::string out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  EXPECT_EQ(::pclose(pipe), 0) << cmd;
  TNames offered;
  for (const std::string& l : Lines(out))
    if (!l.empty()) offered.insert(l);
  return offered;
}

TEST(Manual, NamesEveryCommandAndOptionTheToolAccepts) {
  const TManualPage page = ReadManualPage();
  const TNames commands = ToolCommands();
  ASSERT_GE(commands.size(), 7u);
  TNames documented;
  for (const auto& [name, options] : page.CommandOptions) documented.insert(name);
  EXPECT_EQ(documented, commands) << "the .SS sections under 命令 in " << kManualPage
                                  << " and the commands of varnolix-cli --help differ";
  EXPECT_EQ(page.CommandsWithExample, commands) << "every command's section needs an example (.EX … .EE)";

  TNames acceptedAnywhere = {"--help", "--version"};
  for (const std::string& command : commands) {
    const auto options = ToolOptions(command);
    const TNames tagged = page.CommandOptions.count(command) ? page.CommandOptions.at(command) : TNames{};
    TNames missing, unknown;
    for (const auto& [option, takesValue] : options) {
      acceptedAnywhere.insert(option);
      if (!tagged.count(option) && !page.SharedOptions.count(option)) missing.insert(option);
    }
    for (const std::string& option : tagged)
      if (!options.count(option)) unknown.insert(option);
    EXPECT_TRUE(missing.empty()) << "varnolix-cli " << command << " accepts " << Join(missing)
                                 << ", but " << kManualPage << " lists it neither under .SS " << command
                                 << " nor under 共同选项";
    EXPECT_TRUE(unknown.empty()) << kManualPage << " lists " << Join(unknown) << " under .SS " << command
                                 << ", but varnolix-cli " << command << " does not accept it";
  }
  TNames stale;
  for (const std::string& option : page.SharedOptions)
    if (!acceptedAnywhere.count(option)) stale.insert(option);
  for (const std::string& option : page.LongOptionsAnywhere)
    if (!acceptedAnywhere.count(option)) stale.insert(option);
  EXPECT_TRUE(stale.empty()) << kManualPage << " names " << Join(stale) << ", which no command accepts";
}

TEST(Manual, NamesEveryFormatAndDatum) {
  const TManualPage page = ReadManualPage();
  TNames formats, datums;
  for (const std::string& command : ToolCommands()) {
    const auto options = ToolOptions(command);
    if (options.count("--format")) {
      const TNames f = RefusalChoices(command, "--format");
      formats.insert(f.begin(), f.end());
      // The completion offers what this command accepts.
      EXPECT_EQ(Completions({command, "--format", ""}), f) << command;
    }
    if (options.count("--datum")) {
      const TNames d = RefusalChoices(command, "--datum");
      datums.insert(d.begin(), d.end());
      EXPECT_EQ(Completions({command, "--datum", ""}), d) << command;
    }
  }
  ASSERT_GE(formats.size(), 6u);
  ASSERT_GE(datums.size(), 2u);
  EXPECT_EQ(page.FormatTags, formats) << "the tags under 格式 in " << kManualPage;
  EXPECT_EQ(page.DatumTags, datums) << "the tags under 坐标系 in " << kManualPage;
}

// The Chinese pages (installed in zh_CN/man1) and the English ones (man1),
// as the build leaves them.
const std::vector<std::string> kChinesePages = {"varnolix-cli.1", "varnolix.1"};
const std::vector<std::string> kEnglishPages = {"en/varnolix-cli.1", "en/varnolix.1"};

std::string RunShell(const std::string& Command) {
  FILE* pipe = ::popen(Command.c_str(), "r");
  EXPECT_NE(pipe, nullptr);
  std::string out;
  char buf[4096];
  for (std::size_t n; pipe && (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  EXPECT_EQ(pipe ? ::pclose(pipe) : -1, 0) << Command;
  return out;
}

TEST(Manual, RendersWithoutWarnings) {
  for (const std::string& page : kChinesePages) {
    // -K reads the UTF-8 source; -ww turns on every warning, among them lines
    // that cannot be broken at 80 columns.
    EXPECT_EQ(RunShell("groff -Kutf-8 -man -Tutf8 -ww -z " + ShellQuote(std::string(VARNOLIX_MAN_DIR) + "/" + page) +
                       " 2>&1"),
              "")
        << page;
  }
  // The English pages render in the C locale's ASCII: any other character
  // would be a warning.
  for (const std::string& page : kEnglishPages)
    EXPECT_EQ(RunShell("LC_ALL=C groff -man -Tascii -ww -z " + ShellQuote(std::string(VARNOLIX_MAN_DIR) + "/" + page) +
                       " 2>&1"),
              "")
        << page;
  for (const std::string& page : {kChinesePages[0], kChinesePages[1], kEnglishPages[0], kEnglishPages[1]})
    EXPECT_NE(ReadWhole(std::string(VARNOLIX_MAN_DIR) + "/" + page).find("Varnolix " VARNOLIX_EXPECTED_VERSION "\""),
              std::string::npos)
        << page << " carries the project version";
}

// What whatis and apropos show of a page: its name line as man-db prints it,
// "NAME (1)" padded to 20 columns, " - " and the description. man-db cuts a
// longer line at 80 bytes (a Chinese character is three), so each page must be
// told apart within them: the Chinese pages of the tool and of the window, and
// each from its English page.
TEST(Manual, WhatisLinesFitAndDifferAcrossPages) {
  std::set<std::string> descriptions;
  for (const std::string& page : {kChinesePages[0], kChinesePages[1], kEnglishPages[0], kEnglishPages[1]}) {
    const std::string text = ReadWhole(std::string(VARNOLIX_MAN_DIR) + "/" + page);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, std::regex("\n\\.SH (NAME|名称)\n([^\n]*)\n"))) << page;
    const std::string line = std::regex_replace(m[2].str(), std::regex(R"(\\-)"), "-");
    const auto dash = line.find(" - ");
    ASSERT_NE(dash, std::string::npos) << page << ": " << line;
    std::string head = line.substr(0, dash) + " (1)";
    head.resize(std::max<std::size_t>(head.size(), 20), ' ');
    const std::string whatis = head + line.substr(dash);
    EXPECT_LE(whatis.size(), 80u) << page << ": whatis would cut \"" << whatis << "\"";
    EXPECT_TRUE(descriptions.insert(line.substr(dash + 3)).second) << page << " has the description of another page";
    // apropos 图幅 finds both Chinese pages.
    if (page.rfind("en/", 0) != 0) {
      EXPECT_NE(line.find("图幅"), std::string::npos) << page;
    }
  }
}

TEST(Completion, CommandsAndOptionsOfTheTool) {
  TNames expected = ToolCommands();
  expected.insert({"--help", "--version"});
  EXPECT_EQ(Completions({""}), expected);
  for (const std::string& command : ToolCommands()) {
    TNames options;
    for (const auto& [option, takesValue] : ToolOptions(command))
      if (option.rfind("--", 0) == 0) options.insert(option);
    EXPECT_EQ(Completions({command, "--"}), options) << command;
  }
  // A value is not offered an option, and a prefix narrows the choice.
  EXPECT_EQ(Completions({"sheets", "--lower-left", "--"}), TNames{});
  EXPECT_EQ(Completions({"sheets", "--standard", "o"}), TNames{"old"});
  EXPECT_EQ(Completions({"sheets", "--up"}), TNames{"--upper-right"});
}

// After an option that takes a file name the completion offers files, for
// every such option of the table; after a command's other options, none.
TEST(Completion, FileNamesAfterTheOptionsThatTakeOne) {
  const std::string dir = testing::TempDir() + "completion_" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/points.txt") << "116,39\n";
  const TNames file{dir + "/points.txt"};
  EXPECT_EQ(Completions({"sheets", "-o", dir + "/po"}), file);
  EXPECT_EQ(Completions({"convert", "--input", dir + "/po"}), file);
  EXPECT_EQ(Completions({"solve", "--points", dir + "/po"}), file);
  EXPECT_EQ(Completions({"transform", "--params", dir + "/po"}), file);
  EXPECT_EQ(Completions({"sheets", "--params", dir + "/po"}), file);
  EXPECT_EQ(Completions({"sheets", "--omit", dir + "/po"}), TNames{});
  EXPECT_EQ(Completions({"sheets", "--lower-left", dir + "/po"}), TNames{});
  std::filesystem::remove_all(dir);
}

TEST(Completion, EveryScaleItOffersIsAccepted) {
  const TNames scales = Completions({"sheets", "--scale", ""});
  ASSERT_GE(scales.size(), 8u);
  for (const std::string& s : scales) {
    // A known scale passes the option check and stops at the missing corner.
    const TRun r = RunCli({"sheets", "--scale", s});
    EXPECT_EQ(r.Status, 2) << s << ": " << r.Err;
    EXPECT_NE(r.Err.find("--lower-left"), std::string::npos) << s << ": " << r.Err;
  }
}

// The user guide and the README: every relative link leads to a file, and
// every command of the tool has its section in the guide.
TEST(UserGuide, LinksResolveAndEveryCommandHasASection) {
  const std::string docs = std::string(VARNOLIX_SOURCE_DIR) + "/docs/";
  const std::string guide = ReadWhole(docs + "使用说明.md");
  ASSERT_FALSE(guide.empty());
  const std::regex link(R"(\]\(([^)#:]+)\))");
  for (const auto& [text, base] : {std::pair{guide, docs}, std::pair{ReadWhole(std::string(VARNOLIX_SOURCE_DIR) + "/README.md"),
                                                                    std::string(VARNOLIX_SOURCE_DIR) + "/"}}) {
    for (auto it = std::sregex_iterator(text.begin(), text.end(), link); it != std::sregex_iterator(); ++it) {
      const std::string target = base + (*it)[1].str();
      EXPECT_FALSE(ReadWhole(target).empty()) << "a link to " << (*it)[1] << " leads nowhere (" << target << ")";
    }
  }
  for (const std::string& command : ToolCommands()) {
    const std::regex heading("\n### [^\n]*\\b" + command + "\\b[^\n]*\n");
    EXPECT_TRUE(std::regex_search(guide, heading)) << "docs/使用说明.md has no ### section for " << command;
  }
}

TEST(Version, IsTheProjectVersion) {
  const TRun r = RunCli({"--version"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_TRUE(std::regex_match(r.Out, std::regex("varnolix-cli " VARNOLIX_EXPECTED_VERSION
                                                 "( \\(git [0-9a-f]+(-dirty)?\\))?\n")))
      << r.Out;
}

}  // namespace
