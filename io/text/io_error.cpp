#include "io/text/io_error.h"

#include <cerrno>
#include <cstring>

namespace varnolix {

std::string ErrnoText(int Errno) {
  // The causes a user meets most, in the language of the tool's messages;
  // the rest as the C library words them.
  switch (Errno) {
    case ENOENT:
      return "文件或文件夹不存在";
    case EACCES:
    case EPERM:
      return "没有权限";
    case ENOSPC:
    case EDQUOT:
      return "磁盘已满";
    case EROFS:
      return "只读文件系统";
    case EISDIR:
      return "是一个文件夹";
    case ENOTDIR:
      return "路径中有一部分不是文件夹";
    case EFBIG:
      return "文件超过允许的大小";
    default:
      return std::strerror(Errno);
  }
}

}  // namespace varnolix
