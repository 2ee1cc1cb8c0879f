// Where the GIS datasets are written: targets the user may not write, the
// permissions of a replaced dataset, names that are not XML names, a file size
// limit, and the temporary folder on an interrupting signal.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <thread>
#include <string>
#include <vector>

#include "core/sheets.h"
#include "io/gis/crs.h"
#include "io/gis/gdal_export.h"
#include "io/output/output_file.h"
#include "io/output/temp_files.h"
#include "io_test_support.h"

using namespace varnolix;
using namespace varnolix::test;
namespace fs = std::filesystem;

namespace {

struct TFormatCase {
  TGdalFormat Format;
  const char* Extension;
};

const TFormatCase kFormats[] = {
    {TGdalFormat::Shapefile, ".shp"},
    {TGdalFormat::GeoPackage, ".gpkg"},
    {TGdalFormat::FlatGeobuf, ".fgb"},
    {TGdalFormat::Kml, ".kml"},
};

TGdalExportOptions Options(TGdalFormat Format) {
  TGdalExportOptions o;
  o.Format = Format;
  o.Crs = GeographicCrs(TDatum::Cgcs2000);
  o.Scale = "1:10000";
  o.Standard = "新";
  return o;
}

// The 1:10,000 sheets of 116°–116°05′E 39°–39°05′N (4), or of 116°–117°E
// 39°–40°N (384).
TStandardMapUnions Sheets(bool Many) {
  const TGeoRect rect = Many ? TGeoRect{{116, 0, 0}, {39, 0, 0}, {117, 0, 0}, {40, 0, 0}}
                             : TGeoRect{{116, 0, 0}, {39, 0, 0}, {116, 5, 0}, {39, 5, 0}};
  return GenerateStandardSheets(rect, 6, true, {true, TDatum::Cgcs2000, 117});
}

void Write(const std::string& Path, TGdalFormat Format, const TStandardMapUnions& S) {
  TGdalSheetWriter w(Path, TGdalSheetWriter::TRecords::Standard, Options(Format));
  for (const auto& column : S)
    for (const auto& s : column) w.Add(s);
  w.Commit();
}

}  // namespace

// A dataset file of mode 0444 is refused, as "> file" would refuse it, and
// stays as it was; nothing is left beside it.
TEST(GdalTargets, AFileTheUserMayNotWriteIsRefusedAndStaysAsItWas) {
  for (const TFormatCase& f : kFormats) {
    SCOPED_TRACE(f.Extension);
    TTempDir dir;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
    const std::string path = dir / (std::string("locked") + f.Extension);
    Spit(path, "earlier");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const bool refused = AsOrdinaryUser([&] {
      try {
        Write(path, f.Format, Sheets(false));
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
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{std::string("locked") + f.Extension});
  }
}

// The table of a Shapefile that the user may not write refuses the whole
// dataset, and names the table.
TEST(GdalTargets, AShapefilePartTheUserMayNotWriteIsRefusedByName) {
  TTempDir dir;
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
  Spit(dir / "m.shp", "earlier shp");
  Spit(dir / "m.dbf", "earlier dbf");
  ASSERT_EQ(::chmod((dir / "m.shp").c_str(), 0666), 0);
  ASSERT_EQ(::chmod((dir / "m.dbf").c_str(), 0444), 0);
  const bool refused = AsOrdinaryUser([&] {
    try {
      Write(dir / "m.shp", TGdalFormat::Shapefile, Sheets(false));
    } catch (const TIoError& e) {
      return std::string(e.what()).find(dir / "m.dbf") != std::string::npos;
    }
    return false;
  });
  EXPECT_TRUE(refused);
  EXPECT_EQ(Slurp(dir / "m.shp"), "earlier shp");
  EXPECT_EQ(Slurp(dir / "m.dbf"), "earlier dbf");
  EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{"m.dbf", "m.shp"}));
}

// A dataset that replaces an earlier one keeps the earlier one's permissions.
TEST(GdalTargets, AReplacedDatasetKeepsItsMode) {
  for (const TFormatCase& f : kFormats) {
    SCOPED_TRACE(f.Extension);
    TTempDir dir;
    const std::string path = dir / (std::string("open") + f.Extension);
    Write(path, f.Format, Sheets(false));
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    Write(path, f.Format, Sheets(false));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
  }
}

// A file name that is not an XML name ("sheets-1.kml", a space) still gives a
// KML: the layer name is made one.
TEST(GdalTargets, AKmlOfAnyFileName) {
  for (const char* name : {"sheets-1.kml", "my sheets.kml", "图幅(1).kml"}) {
    SCOPED_TRACE(name);
    TTempDir dir;
    ASSERT_NO_THROW(Write(dir / name, TGdalFormat::Kml, Sheets(false)));
    EXPECT_NE(Slurp(dir / name).find("J50G"), std::string::npos);
  }
}

// A write that fails on the way (here a file size limit, as a full disk would)
// fails the export, and the earlier file stays whole.
TEST(GdalTargets, AShortWriteFailsAndKeepsTheEarlierFile) {
  for (const TFormatCase& f : kFormats) {
    SCOPED_TRACE(f.Extension);
    TTempDir dir;
    const std::string path = dir / (std::string("full") + f.Extension);
    Spit(path, "earlier");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{32 * 1024, 32 * 1024};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      try {
        Write(path, f.Format, Sheets(true));
      } catch (const TIoError&) {
        ::_exit(0);
      }
      ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the export of a cut file succeeded";
    EXPECT_EQ(Slurp(path), "earlier");
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{std::string("full") + f.Extension});
  }
}

// SIGINT in the middle of a dataset removes its temporary folder and the files
// in it; the earlier dataset stays whole.
TEST(GdalTargets, AnInterruptingSignalRemovesTheTemporaryFolder) {
  for (const TFormatCase& f : kFormats) {
    SCOPED_TRACE(f.Extension);
    TTempDir dir;
    const std::string path = dir / (std::string("cut") + f.Extension);
    Spit(path, "earlier");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      InstallTempFileCleanup();
      TGdalSheetWriter w(path, TGdalSheetWriter::TRecords::Standard, Options(f.Format));
      for (const auto& column : Sheets(false))
        for (const auto& s : column) w.Add(s);
      ::raise(SIGINT);
      ::_exit(0);  // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(Slurp(path), "earlier");
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{std::string("cut") + f.Extension})
        << "a temporary folder was left";
  }
}

namespace {

// The records a Shapefile's table and its index hold: the count in the .dbf
// header, and the .shx's eight bytes a record after its 100-byte header.
std::uint32_t DbfRecords(const std::string& Path) {
  const std::string b = Slurp(Path);
  if (b.size() < 8) return 0;
  std::uint32_t n = 0;
  for (int i = 3; i >= 0; --i) n = n * 256 + static_cast<unsigned char>(b[4 + static_cast<std::size_t>(i)]);
  return n;
}
std::size_t ShxRecords(const std::string& Path) {
  const std::size_t size = Slurp(Path).size();
  return size < 100 ? 0 : (size - 100) / 8;
}

std::size_t SheetCount(bool Many) {
  std::size_t n = 0;
  for (const auto& column : Sheets(Many)) n += column.size();
  return n;
}

// True once a writer is between the renames of its set: the folder of the
// earlier files exists in its temporary folder.
bool Renaming(const fs::path& Dir) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(Dir, ec))
    if (e.path().filename().string().front() == '.' && fs::exists(e.path() / "earlier", ec)) return true;
  return false;
}

}  // namespace

// A symbolic link whose file does not exist yet is written through, as an
// existing one is: the link stays, the dataset appears where it points.
TEST(GdalTargets, ADanglingSymbolicLinkIsWrittenThrough) {
  for (const TFormatCase& f : kFormats) {
    SCOPED_TRACE(f.Extension);
    TTempDir dir;
    fs::create_directory(dir.Path() / "links");
    fs::create_directory(dir.Path() / "data");
    const std::string link = dir / (std::string("links/name") + f.Extension);
    fs::create_symlink(std::string("../data/real") + f.Extension, link);
    ASSERT_NO_THROW(Write(link, f.Format, Sheets(false)));
    EXPECT_TRUE(fs::is_symlink(link)) << "the link was replaced by a file";
    EXPECT_TRUE(fs::is_regular_file(dir / (std::string("data/real") + f.Extension)));
    EXPECT_EQ(NamesIn(dir.Path() / "links"), std::vector<std::string>{std::string("name") + f.Extension});
    if (f.Format == TGdalFormat::Shapefile) {
      EXPECT_EQ(DbfRecords(dir / "data/real.dbf"), SheetCount(false));
    }
  }
}

// SIGINT or SIGTERM between the renames of a Shapefile's files (the renames
// slowed down) waits until the set is in place: the new set stands whole,
// nothing hidden is left, and the program ends by the signal. With a second
// thread the signal is taken there, not in the renaming one.
TEST(GdalTargets, ASignalDuringTheRenamesLeavesAWholeSet) {
  for (const int signal : {SIGINT, SIGTERM})
    for (const bool otherThread : {false, true}) {
      SCOPED_TRACE(testing::Message() << "signal " << signal << (otherThread ? ", second thread" : ""));
      TTempDir dir;
      const std::string path = dir / "cut.shp";
      Write(path, TGdalFormat::Shapefile, Sheets(true));
      const std::vector<std::string> parts = NamesIn(dir.Path());
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        ::setenv("VARNOLIX_TEST_RENAME_PAUSE_MS", "40", 1);
        InstallTempFileCleanup();
        std::thread idle;
        if (otherThread) idle = std::thread([] { ::pause(); });
        Write(path, TGdalFormat::Shapefile, Sheets(false));
        ::_exit(0);  // not reached: the signal ends it
      }
      for (int i = 0; i < 4000 && !Renaming(dir.Path()); ++i) ::usleep(1000);
      ASSERT_TRUE(Renaming(dir.Path())) << "the writer never reached its renames";
      ::kill(child, signal);
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFSIGNALED(status));
      EXPECT_EQ(WTERMSIG(status), signal);
      EXPECT_EQ(NamesIn(dir.Path()), parts) << "a part is missing or something hidden was left";
      EXPECT_EQ(DbfRecords(dir / "cut.dbf"), SheetCount(false));
      EXPECT_EQ(ShxRecords(dir / "cut.shx"), SheetCount(false));
    }
}

// Two programs writing one Shapefile at once take turns over the renames: the
// set that stands is one writer's whole set, and no lock file is left.
TEST(GdalTargets, ConcurrentWritersOfOneSetNeverMixIt) {
  TTempDir dir;
  const std::string path = dir / "both.shp";
  Write(path, TGdalFormat::Shapefile, Sheets(false));
  const std::vector<std::string> parts = NamesIn(dir.Path());
  std::vector<pid_t> children;
  // A slow writer of few sheets, and a fast one of many that starts later and
  // reaches its renames while the slow one is placing its files: untaken
  // turns would leave the first parts of the fast one and the last of the
  // slow one.
  struct TWriter {
    bool Many;
    const char* PauseMs;
    useconds_t StartUs;
  };
  for (const TWriter& w : {TWriter{false, "60", 0}, TWriter{true, "2", 400'000}}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::usleep(w.StartUs);
      ::setenv("VARNOLIX_TEST_RENAME_PAUSE_MS", w.PauseMs, 1);
      const bool many = w.Many;
      try {
        Write(path, TGdalFormat::Shapefile, Sheets(many));
      } catch (...) {
        ::_exit(1);
      }
      ::_exit(0);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(NamesIn(dir.Path()), parts);
  const std::uint32_t records = DbfRecords(dir / "both.dbf");
  EXPECT_TRUE(records == SheetCount(false) || records == SheetCount(true)) << records;
  EXPECT_EQ(ShxRecords(dir / "both.shx"), records) << "the table and the index come from different writers";
}
