// Where an export writes: targets the user may not write, symbolic links, the
// MIF/MID pair on a failing device, and temporary files on an interrupting
// signal.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <atomic>
#include <vector>

#include "io/output/text_lines_file.h"
#include "io/formats/mif.h"
#include "io/output/output_file.h"
#include "io/output/temp_files.h"
#include "io/text/text_file.h"
#include "io/formats/workbook_export.h"
#include "io_test_support.h"

using namespace varnolix;
using namespace varnolix::test;
namespace fs = std::filesystem;

namespace {

const TCustomMapUnions kGrid = {{{"1-1", 0, 0, 500, 400}, {"1-2", 500, 0, 1000, 400}}};

struct TWriterCase {
  const char* Name;
  const char* Extension;
  std::function<void(const std::string&)> Write;
};

const std::vector<TWriterCase>& Writers() {
  static const std::vector<TWriterCase> writers = {
      {"text", ".txt", [](const std::string& P) { WriteTextLines(P, {"J-50", "J-51"}); }},
      {"xls", ".xls", [](const std::string& P) { WriteCustomXls(P, kXlsTitleCustom, kXlsCustomHeader, kGrid); }},
      {"xlsx", ".xlsx", [](const std::string& P) { WriteCustomXls(P, kXlsTitleCustom, kXlsCustomHeader, kGrid); }},
      {"mif", ".mif", [](const std::string& P) { WriteCustomMif(P, kGrid); }},
  };
  return writers;
}

}  // namespace

// A file of mode 0444 in a directory the user may write: "> file" would
// refuse it, so the export must too, instead of replacing it by a rename.
TEST(Targets, AFileTheUserMayNotWriteIsRefusedAndStaysAsItWas) {
  for (const TWriterCase& w : Writers()) {
    SCOPED_TRACE(w.Name);
    TTempDir dir;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
    const std::string path = dir / (std::string("locked") + w.Extension);
    Spit(path, "earlier");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const bool refused = AsOrdinaryUser([&] {
      try {
        w.Write(path);
      } catch (const TIoError& e) {
        const std::string what = e.what();
        return what.find(path) != std::string::npos && what.find(ErrnoText(EACCES)) != std::string::npos;
      }
      return false;
    });
    EXPECT_TRUE(refused) << "not refused with the file's name and the cause";
    EXPECT_EQ(Slurp(path), "earlier");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    std::vector<std::string> expected = {std::string("locked") + w.Extension};
    EXPECT_EQ(NamesIn(dir.Path()), expected) << "a temporary or second file was left";
  }
}

// The owner may write a file of mode 0644 as before, and it keeps its mode.
TEST(Targets, AWritableFileIsReplacedAndKeepsItsMode) {
  for (const TWriterCase& w : Writers()) {
    SCOPED_TRACE(w.Name);
    TTempDir dir;
    const std::string path = dir / (std::string("open") + w.Extension);
    Spit(path, "earlier");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_NO_THROW(w.Write(path));
    EXPECT_NE(Slurp(path), "earlier");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
  }
}

// A symbolic link is written through: the link stays, the file it points to
// gets the new content, and the temporary file sat beside that file.
TEST(Targets, ASymbolicLinkIsWrittenThroughToItsFile) {
  for (const TWriterCase& w : Writers()) {
    for (const bool dangling : {false, true}) {
      SCOPED_TRACE(std::string(w.Name) + (dangling ? ", dangling link" : ""));
      TTempDir dir;
      fs::create_directory(dir.Path() / "links");
      fs::create_directory(dir.Path() / "data");
      const std::string real = dir / (std::string("data/real") + w.Extension);
      if (!dangling) Spit(real, "earlier");
      const std::string link = dir / (std::string("links/name") + w.Extension);
      fs::create_symlink(std::string("../data/real") + w.Extension, link);
      ASSERT_NO_THROW(w.Write(link));
      EXPECT_TRUE(fs::is_symlink(link)) << "the link was replaced by a file";
      ASSERT_TRUE(fs::is_regular_file(real));
      EXPECT_NE(Slurp(real), "earlier");
      EXPECT_EQ(NamesIn(dir.Path() / "data"), std::vector<std::string>{std::string("real") + w.Extension});
      // The .mid of a .mif goes beside the name the user gave.
      std::vector<std::string> links = {std::string("name") + w.Extension};
      if (std::string(w.Extension) == ".mif") links.insert(links.begin(), "name.mid");
      EXPECT_EQ(NamesIn(dir.Path() / "links"), links);
    }
  }
}

// Neither file of the pair is renamed before both are written and closed: when
// the .mid's last flush fails (a .mid on a full device), the earlier .mif stays.
TEST(Targets, TheMifIsNotReplacedWhenTheMidFailsAtItsLastFlush) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  TTempDir dir;
  const std::string mif = dir / "pair.mif";
  Spit(mif, "earlier mif");
  fs::create_symlink("/dev/full", dir / "pair.mid");
  EXPECT_THROW(WriteCustomMif(mif, kGrid), TIoError);
  EXPECT_EQ(Slurp(mif), "earlier mif");
  EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{"pair.mid", "pair.mif"}));
}

// SIGINT and SIGTERM in the middle of an export remove its temporary files and
// end the program by the signal; the earlier file stays whole.
TEST(Targets, AnInterruptingSignalRemovesTemporaryFiles) {
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    TTempDir dir;
    const std::string text = dir / "list.txt";
    const std::string book = dir / "book.xlsx";
    Spit(text, "earlier");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      InstallTempFileCleanup();
      TOutputFile out(text);
      out.Write("half of a new file");
      const TReplacementFile scratch(book);  // as the workbook writer holds it
      ::raise(signal);
      ::_exit(0);  // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the program did not end by the signal";
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(Slurp(text), "earlier");
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"list.txt"}) << "a temporary file was left";
  }
}

// A second SIGINT that another thread takes while the first is removing the
// files (Ctrl-C to the process and then to its group) must not end the program
// before every file is gone: the default action comes back only after the
// removal. Another thread watches for the default action and, the moment it
// sees it, notes whether a file was still there and sends the second signal.
TEST(Targets, ASecondSignalInAnotherThreadWaitsForTheRemoval) {
  TTempDir dir, notes;
  const std::string early = notes / "default-action-before-the-removal";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    InstallTempFileCleanup();
    static std::string last;
    for (int i = 0; i < 200; ++i) {
      std::string pattern = dir / ("part" + std::to_string(i) + ".XXXXXX");
      if (MakeRegisteredTempFile(pattern) < 0) ::_exit(3);
      last = pattern;
    }
    static std::string earlyNote = early;
    static std::atomic<bool> watching{false};
    std::thread second([] {
      sigset_t none;
      sigemptyset(&none);
      ::pthread_sigmask(SIG_SETMASK, &none, nullptr);
      for (;;) {
        watching = true;
        struct sigaction current {};
        ::sigaction(SIGINT, nullptr, &current);
        if (current.sa_handler == SIG_DFL) {
          if (::access(last.c_str(), F_OK) == 0) ::close(::open(earlyNote.c_str(), O_CREAT | O_WRONLY, 0600));
          ::kill(::getpid(), SIGINT);
        }
      }
    });
    second.detach();
    while (!watching) std::this_thread::yield();
    ::raise(SIGINT);
    ::_exit(0);  // not reached
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  EXPECT_FALSE(fs::exists(early)) << "the default action was back while temporary files were still there";
  EXPECT_EQ(NamesIn(dir.Path()).size(), 0u) << "temporary files were left";
}

// A grid name with a tag character is refused with the character named; the
// .mid is never written without it.
TEST(Targets, AMidNameWithATagCharacterIsRefusedByName) {
  TTempDir dir;
  const std::string mif = dir / "tags.mif";
  try {
    WriteCustomMif(mif, {{{"N\U000E0001" "1", 0, 0, 1, 1}}});
    ADD_FAILURE();
  } catch (const TIoError& e) {
    EXPECT_NE(std::string(e.what()).find("U+E0001"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(NamesIn(dir.Path()).empty());
}

// Pieces below and above the size that is written without the buffer, the
// buffer also filled in place, reach the file in their order, in UTF-8, with
// a byte-order mark and in GBK (whose lines may be cut anywhere).
TEST(Targets, SmallAndLargePiecesReachTheFileInTheirOrder) {
  const std::size_t direct = TOutputFile::kDirectBytes, buffer = TOutputFile::kBufferSize;
  const std::size_t sizes[] = {10, direct, 3, buffer + 5, direct - 1, 1, 2 * direct, buffer - 7, direct + 1};
  std::string text;
  std::vector<std::string> pieces;
  for (std::size_t i = 0; i < std::size(sizes); ++i) {
    std::string piece;
    while (piece.size() < sizes[i]) piece += "图幅" + std::to_string(i) + (piece.size() % 7 == 0 ? "\n" : ",");
    pieces.push_back(piece);
    text += piece;
  }
  const struct {
    TTextEncoding Encoding;
    std::string Head;
  } cases[] = {{TTextEncoding::Utf8, ""}, {TTextEncoding::Utf8Bom, "\xEF\xBB\xBF"}, {TTextEncoding::Gbk, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Encoding));
    TTempDir dir;
    const std::string path = dir / "pieces.csv";
    {
      TOutputFile out(path);
      out.SetEncoding(c.Encoding);
      for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i % 3 == 2) {
          out.Buffer().Append(pieces[i]);
          out.Drain();
        } else {
          out.Write(pieces[i]);
        }
      }
      out.Commit();
    }
    std::string expected = c.Head + text;
    if (c.Encoding == TTextEncoding::Gbk) {
      TGbkConverter gbk;
      ASSERT_TRUE(gbk.ToGbk(text, expected));
    }
    const std::string written = Slurp(path);
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected);
  }
}
