// The DXF drawing read back by ezdxf (with its audit) and by GDAL's DXF driver.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/angles.h"
#include "io/formats/dxf.h"
#include "io/output/output_file.h"
#include "external_reader.h"
#include "io_test_support.h"

using namespace varnolix;
using varnolix::test::Quote;
using varnolix::test::RunPython;
using varnolix::test::RunReader;
using varnolix::test::Slurp;
using varnolix::test::Spit;
using varnolix::test::TTempDir;

namespace {

// Prints what ezdxf finds, one fact a line, after its audit.
constexpr const char* kEzdxfFacts = R"PY(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
print('version', doc.dxfversion, doc.encoding)
print('audit errors', len(auditor.errors), 'fixes', len(auditor.fixes))
print('layers', ' '.join(sorted(l.dxf.name for l in doc.layers)))
msp = doc.modelspace()
for e in msp:
    if e.dxftype() == 'POLYLINE':
        pts = ['%.6f,%.6f' % (v.dxf.location.x, v.dxf.location.y) for v in e.vertices]
        print('polyline', e.dxf.layer, 'closed' if e.is_closed else 'open', len(pts), ' '.join(pts))
    elif e.dxftype() == 'TEXT':
        print('text', e.dxf.layer, e.dxf.text, e.dxf.halign, e.dxf.valign,
              '%.6f,%.6f' % (e.dxf.align_point.x, e.dxf.align_point.y), 'h>0' if e.dxf.height > 0 else 'h<=0')
    else:
        print('other', e.dxftype())
)PY";

TStandardMapUnion Sheet(const std::string& Name, double W, double S, double E, double N) {
  TStandardMapUnion s;
  s.Name = Name;
  s.SetRect({DegreesToDMS(W), DegreesToDMS(S), DegreesToDMS(E), DegreesToDMS(N)});
  s.UpperLeft = {W * 1000, N * 1000};
  s.UpperRight = {E * 1000, N * 1000 + 3};
  s.LowerRight = {E * 1000, S * 1000 + 3};
  s.LowerLeft = {W * 1000, S * 1000};
  return s;
}

class Dxf : public ::testing::Test {
 protected:
  TTempDir Dir;
  std::string Ezdxf(const std::string& Path) {
    const auto r = RunPython(Dir / "facts.py", kEzdxfFacts, Quote(Path));
    EXPECT_EQ(r.Status, 0) << r.Output;
    return r.Output;
  }
};

TEST_F(Dxf, DegreesFormReadByEzdxf) {
  const std::string path = Dir / "sheets.dxf";
  TDxfWriter w(path, TDxfWriter::TForm::Degrees);
  w.Add(Sheet("J50G003040", 116.4375, 39.875, 116.5, 39.916666666666664));
  w.Add(Sheet("J-50-5-(24)", 116.5, 39.875, 116.5625, 39.916666666666664));
  w.Commit();
  const std::string bytes = Slurp(path);
  EXPECT_NE(bytes.find("$ACADVER\r\n1\r\nAC1009\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("$DWGCODEPAGE\r\n3\r\nANSI_936\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("\xCD\xBC\xB7\xF9\xBF\xF2"), std::string::npos);  // 图幅框 in GBK
  EXPECT_EQ(Ezdxf(path),
            "version AC1009 gbk\n"
            "audit errors 0 fixes 0\n"
            "layers 0 Defpoints 图幅号 图幅框\n"
            "polyline 图幅框 closed 4 116.437500,39.916667 116.500000,39.916667 116.500000,39.875000 "
            "116.437500,39.875000\n"
            "text 图幅号 J50G003040 1 2 116.468750,39.895833 h>0\n"
            "polyline 图幅框 closed 4 116.500000,39.916667 116.562500,39.916667 116.562500,39.875000 "
            "116.500000,39.875000\n"
            "text 图幅号 J-50-5-(24) 1 2 116.531250,39.895833 h>0\n");
}

TEST_F(Dxf, PlaneFormAndChineseNamesReadByGdal) {
  const std::string path = Dir / "grid.dxf";
  TDxfWriter w(path, TDxfWriter::TForm::Plane);
  w.Add(Sheet("J50G003040", 116.4375, 39.875, 116.5, 39.916666666666664));
  TCustomMapUnion c;
  c.Name = "东区3-4";
  c.MinX = 500;
  c.MinY = 1000;
  c.MaxX = 1000;
  c.MaxY = 1500;
  w.Add(c);
  w.Commit();
  const std::string facts = Ezdxf(path);
  EXPECT_NE(facts.find("audit errors 0 fixes 0\n"), std::string::npos) << facts;
  EXPECT_NE(facts.find("polyline 图幅框 closed 4 116437.500000,39916.666667 116500.000000,39919.666667 "
                       "116500.000000,39878.000000 116437.500000,39875.000000\n"),
            std::string::npos)
      << facts;
  EXPECT_NE(facts.find("text 图幅号 东区3-4 1 2 750.000000,1250.000000 h>0\n"), std::string::npos) << facts;

  const auto ogr = RunReader("ogrinfo -ro -al -q " + Quote(path));
  ASSERT_EQ(ogr.Status, 0) << ogr.Output;
  EXPECT_NE(ogr.Output.find("Layer (String) = 图幅号"), std::string::npos) << ogr.Output;
  EXPECT_NE(ogr.Output.find("Text (String) = 东区3-4"), std::string::npos) << ogr.Output;
  EXPECT_NE(ogr.Output.find("LINESTRING Z (500 1500 0,1000 1500 0,1000 1000 0,500 1000 0,500 1500 0)"), std::string::npos)
      << ogr.Output;
  EXPECT_NE(ogr.Output.find("POINT Z (750 1250 0)"), std::string::npos) << ogr.Output;
  // p:5 is a label anchored at its middle and centre.
  EXPECT_NE(ogr.Output.find("LABEL(f:\"Arial\",t:\"东区3-4\",p:5,"), std::string::npos) << ogr.Output;
}

// A name GBK cannot hold fails the export, and the earlier drawing stays.
TEST_F(Dxf, FailureLeavesTheEarlierFile) {
  const std::string path = Dir / "old.dxf";
  Spit(path, "earlier");
  {
    TDxfWriter w(path, TDxfWriter::TForm::Plane);
    w.Add(Sheet("J50", 114, 36, 120, 40));
    TCustomMapUnion c;
    c.Name = "\xF0\x9F\x98\x80";  // an emoji
    EXPECT_THROW(w.Add(c), TIoError);
  }
  EXPECT_EQ(Slurp(path), "earlier");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Path()), {}), 1);
  TDxfWriter degrees(Dir / "d.dxf", TDxfWriter::TForm::Degrees);
  EXPECT_THROW(degrees.Add(TCustomMapUnion{}), TIoError);
}

}  // namespace
