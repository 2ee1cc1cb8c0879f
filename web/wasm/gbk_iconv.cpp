// iconv for the web edition: GBK to UTF-8 and back, from tables made of
// glibc's own converter (make_gbk_tables.c), since the C library of the
// WebAssembly toolchain cannot encode GBK. It replaces the library's iconv
// for the program, with glibc's behaviour: a sequence that is not valid in
// the source, or a character the target lacks, stops the conversion with
// EILSEQ; an incomplete sequence at the end with EINVAL; a full output with
// E2BIG; the Unicode tag characters are taken and write nothing.
#include <errno.h>
#include <iconv.h>
#include <string.h>

#include <cstddef>
#include <cstdint>

#include "gbk_tables.inc"

namespace {

enum TDirection : std::uintptr_t { kGbkToUtf8 = 1, kUtf8ToGbk = 2 };

bool IsGbk(const char* Name) { return strcmp(Name, "GBK") == 0 || strcmp(Name, "CP936") == 0; }
bool IsUtf8(const char* Name) { return strcmp(Name, "UTF-8") == 0 || strcmp(Name, "UTF8") == 0; }

std::size_t PutUtf8(unsigned C, char* Out) {
  if (C < 0x80) {
    Out[0] = static_cast<char>(C);
    return 1;
  }
  if (C < 0x800) {
    Out[0] = static_cast<char>(0xC0 | C >> 6);
    Out[1] = static_cast<char>(0x80 | (C & 63));
    return 2;
  }
  Out[0] = static_cast<char>(0xE0 | C >> 12);
  Out[1] = static_cast<char>(0x80 | (C >> 6 & 63));
  Out[2] = static_cast<char>(0x80 | (C & 63));
  return 3;
}

// One character of GBK: its code point and length, length 0 for an invalid
// sequence, -1 for one cut off at the end.
int ReadGbk(const unsigned char* In, std::size_t Left, unsigned& C) {
  if (In[0] < 0x80) {
    C = In[0];
    return 1;
  }
  if (In[0] >= 0x81 && In[0] <= 0xFE) {
    if (Left < 2) return -1;
    if (In[1] >= 0x40 && In[1] <= 0xFE) {
      C = kGbkToUnicode[(In[0] - 0x81) * 191 + (In[1] - 0x40)];
      if (C != 0) return 2;
    }
  }
  C = kGbkSingleByte[In[0] - 0x80];
  return C != 0 ? 1 : 0;
}

// One character of UTF-8, as ReadGbk; overlong forms, surrogates and values
// beyond U+10FFFF are invalid.
int ReadUtf8(const unsigned char* In, std::size_t Left, unsigned& C) {
  const unsigned b = In[0];
  int n;
  unsigned min;
  if (b < 0x80) {
    C = b;
    return 1;
  } else if ((b & 0xE0) == 0xC0) {
    n = 2, C = b & 31, min = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    n = 3, C = b & 15, min = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    n = 4, C = b & 7, min = 0x10000;
  } else {
    return 0;
  }
  for (int k = 1; k < n; ++k) {
    if (static_cast<std::size_t>(k) >= Left) return -1;
    if ((In[k] & 0xC0) != 0x80) return 0;
    C = C << 6 | (In[k] & 63);
  }
  if (C < min || C > 0x10FFFF || (C >= 0xD800 && C < 0xE000)) return 0;
  return n;
}

}  // namespace

extern "C" {

iconv_t iconv_open(const char* To, const char* From) {
  if (IsUtf8(To) && IsGbk(From)) return reinterpret_cast<iconv_t>(kGbkToUtf8);
  if (IsGbk(To) && IsUtf8(From)) return reinterpret_cast<iconv_t>(kUtf8ToGbk);
  errno = EINVAL;
  return reinterpret_cast<iconv_t>(-1);
}

int iconv_close(iconv_t) { return 0; }

std::size_t iconv(iconv_t Handle, char** In, std::size_t* InLeft, char** Out, std::size_t* OutLeft) {
  // Both encodings are stateless: a reset or a flush writes nothing.
  if (In == nullptr || *In == nullptr) return 0;
  const bool toUtf8 = reinterpret_cast<std::uintptr_t>(Handle) == kGbkToUtf8;
  while (*InLeft > 0) {
    const auto* in = reinterpret_cast<const unsigned char*>(*In);
    unsigned c = 0;
    const int n = toUtf8 ? ReadGbk(in, *InLeft, c) : ReadUtf8(in, *InLeft, c);
    if (n == 0) {
      errno = EILSEQ;
      return static_cast<std::size_t>(-1);
    }
    if (n < 0) {
      errno = EINVAL;
      return static_cast<std::size_t>(-1);
    }
    char bytes[4];
    std::size_t size = 0;
    if (toUtf8) {
      size = PutUtf8(c, bytes);
    } else if (c >= kDroppedFirst && c <= kDroppedLast) {
      size = 0;
    } else {
      const unsigned code = c < 0x10000 ? kUnicodeToGbk[c] : 0;
      if (code == 0 && c != 0) {
        errno = EILSEQ;
        return static_cast<std::size_t>(-1);
      }
      if (code < 0x100) {
        bytes[0] = static_cast<char>(code);
        size = 1;
      } else {
        bytes[0] = static_cast<char>(code >> 8);
        bytes[1] = static_cast<char>(code & 0xFF);
        size = 2;
      }
    }
    if (size > *OutLeft) {
      errno = E2BIG;
      return static_cast<std::size_t>(-1);
    }
    memcpy(*Out, bytes, size);
    *Out += size;
    *OutLeft -= size;
    *In += n;
    *InLeft -= static_cast<std::size_t>(n);
  }
  return 0;
}

}  // extern "C"
