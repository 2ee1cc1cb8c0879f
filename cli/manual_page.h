// The short English manual page of varnolix-cli, made from the command table:
// every command with an English line and the options its --help shows. The
// full page is the Chinese one; this one stands in man1 for readers in any
// locale and points to it.
#pragma once

#include <string>
#include <string_view>

namespace varnolix::cli {

// The English line of a command, empty for a command that has none yet.
std::string_view EnglishSummary(std::string_view Command);

// The page as roff source (man macros), plain ASCII; Version goes into its
// footer ("Varnolix 3.0").
std::string EnglishManualPage(std::string_view Version);

}  // namespace varnolix::cli
