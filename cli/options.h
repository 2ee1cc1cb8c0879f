// One option of a command as the command-and-option table holds it: what the
// parser accepts, what --help shows, what --list-options and the completion
// offer.
#pragma once

#include <string>
#include <vector>

namespace varnolix::cli {

// What the completion offers for an option's value.
enum class TValueKind {
  Flag,     // the option takes no value
  Text,     // free text (numbers, points, patterns): nothing to offer
  File,     // a file name
  Choices,  // one of Choices
};

struct TOption {
  std::string Name;   // "--scale", "-o"
  std::string Value;  // the value's name in --help ("S", "FILE"); empty for a flag
  // The option's text in --help; a '\n' starts a line indented under the
  // first. Empty: accepted, not shown in --help.
  std::string Help;
  TValueKind Kind = TValueKind::Text;
  std::vector<std::string> Choices;

  bool TakesValue() const { return Kind != TValueKind::Flag; }
};

}  // namespace varnolix::cli
