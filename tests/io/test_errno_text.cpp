// The causes of failed file operations as the user reads them.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "io/output/output_file.h"
#include "io/text/text_file.h"
#include "io_test_support.h"

using namespace varnolix;

TEST(ErrnoText, CommonCausesAreChineseOthersAsTheCLibraryWordsThem) {
  const struct {
    int Errno;
    std::string Text;
  } cases[] = {
      {ENOENT, "文件或文件夹不存在"}, {EACCES, "没有权限"},     {EPERM, "没有权限"},
      {ENOSPC, "磁盘已满"},           {EDQUOT, "磁盘已满"},     {EROFS, "只读文件系统"},
      {EISDIR, "是一个文件夹"},       {ENOTDIR, "路径中有一部分不是文件夹"},
      {EFBIG, "文件超过允许的大小"},
      {EIO, std::strerror(EIO)},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrnoText(c.Errno), c.Text) << c.Errno;
}

TEST(ErrnoText, AMissingFileSaysSoInChinese) {
  varnolix::test::TTempDir dir;
  const std::string path = dir / "missing.txt";
  try {
    ReadTextLines(path);
    FAIL();
  } catch (const TIoError& e) {
    EXPECT_NE(std::string(e.what()).find(path + "：文件或文件夹不存在"), std::string::npos) << e.what();
  }
}
