// The commands of varnolix-cli and their options, in one table. The parser,
// --help, --list-options, the bash completion (through the hidden listings)
// and the manual-page test all read it, so a command or option is added in
// one place: its row here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"

namespace varnolix::cli {

class TArgs;

// One entry of a command's --help, in order: an option, or a paragraph of
// text between the options (Option.Name empty, Text the paragraph with its
// line ends).
struct THelpEntry {
  TOption Option;
  std::string Text;
};

struct TCommand {
  std::string Name;     // "sheets"
  std::string Summary;  // its line in varnolix-cli --help
  std::string Usage;    // the head of its --help: the usage lines and what it does
  std::vector<THelpEntry> Entries;
  // Accepted and not shown in --help; --help and -h are added to every command.
  std::vector<TOption> Hidden;
  int (*Run)(const TArgs& Args) = nullptr;

  // Every option the command accepts, each name once, in the order of its
  // help.
  std::vector<TOption> Options() const;
  const TOption* FindOption(std::string_view OptionName) const;
};

// Every command, in the order of varnolix-cli --help.
const std::vector<TCommand>& Commands();
const TCommand* FindCommand(std::string_view Name);

// varnolix-cli --help.
std::string ToolHelp();
// varnolix-cli COMMAND --help.
std::string CommandHelp(const TCommand& Command);
// The hidden --list-options: "NAME value" or "NAME flag", one option a line.
std::string OptionListing(const TCommand& Command);
// The hidden --list-values NAME: for an option that takes a value, a first
// line saying what it is ("choices", "file" or "text") and then its choices,
// one a line; nothing for a flag or a name the command does not know.
std::string ValueListing(const TCommand& Command, std::string_view Name);
// The hidden --list-commands: the commands, one a line.
std::string CommandListing();

}  // namespace varnolix::cli
