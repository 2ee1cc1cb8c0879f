#include <gtest/gtest.h>

#include "core/parse.h"

using namespace varnolix;

TEST(SplitString, KeepsInnerEmptyPiecesAndDropsABlankTail) {
  struct Case {
    std::string Text;
    char Delimiter;
    std::vector<std::string> Pieces;
  };
  const std::vector<Case> cases = {
      {"J--50", '-', {"J", "", "50"}},
      {"J-50-", '-', {"J", "50"}},
      {"-50", '-', {"", "50"}},
      {"a,b, ", ',', {"a", "b"}},
      {"a,b ", ',', {"a", "b "}},
      {"115  30 0", ' ', {"115", "", "30", "0"}},
      {"115 30 0 ", ' ', {"115", "30", "0"}},
      {"", '-', {}},
      {"J-50-5-(24)-B", '-', {"J", "50", "5", "(24)", "B"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitString(c.Text, c.Delimiter), c.Pieces) << c.Text;
}
