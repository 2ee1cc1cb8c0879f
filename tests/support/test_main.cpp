// The main of every test program. ctest runs each test in a process of its
// own, all at once, and many tests write scratch files of fixed names: each
// process gets a scratch folder of its own, named after the test it runs, so
// that two tests never write or read each other's files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The scratch folder of one test, or the shared one when a program runs
// more than one test (by hand, or with a pattern).
void GiveTheTestItsOwnScratchFolder() {
  const char* base = std::getenv("TEST_TMPDIR");
  const std::string filter = GTEST_FLAG_GET(filter);
  if (base == nullptr || *base == '\0' || filter.find_first_of("*?:-") != std::string::npos) return;
  std::string name;
  for (const char c : filter) name += (c == '/' || c == '\\' || c == '.') ? '_' : c;
  std::filesystem::path folder = std::filesystem::path(base) / name;
  std::error_code failed;
  std::filesystem::create_directories(folder, failed);
  if (failed) return;
  // testing::TempDir() reads the variable on each call and wants the final slash.
  setenv("TEST_TMPDIR", (folder.string() + "/").c_str(), 1);
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  GiveTheTestItsOwnScratchFolder();
  return RUN_ALL_TESTS();
}
