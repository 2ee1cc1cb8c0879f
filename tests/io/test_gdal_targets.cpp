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
