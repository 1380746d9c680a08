/*
 * Runs the same checks over seven drawing primitives, with a table of their traits supplying the
 * expected differences. One parameterised suite covers creation, validity, archiving, cloning and
 * transforming; a second draws into a recording DC and looks at either the recorded calls or the
 * pending batches. Sample builds the primitives both suites compare, with pen values that the
 * later checks name again. Separate tests at the end cover clipping, mirrored arcs and damaged
 * archives.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/settings/ColorTable.h"
#include "app/settings/Preferences.h"
#include "model/Orientation.h"
#include "model/VlArc.h"
#include "model/VlEllipse.h"
#include "model/VlLine.h"
#include "model/VlPie.h"
#include "model/VlPolygon.h"
#include "model/VlPolyline.h"
#include "model/VlRect.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/File.h"
#include "view/draw/SchemaDraw.h"

namespace {

// The casts reach the fill setters through three unrelated branches. An object that matches none
// of them is left unchanged without any failure, so callers check Kind::fillable first.
void SetFill(CDrawObject& o, BOOL filled, COLORREF color) {
  if (auto* box = dynamic_cast<CTwoPointObject*>(&o)) {
    box->SetFillState(filled);
    box->SetFillColor(color);
  } else if (auto* pie = dynamic_cast<CPie*>(&o)) {
    pie->SetFillState(filled);
    pie->SetFillColor(color);
  } else if (auto* polygon = dynamic_cast<CPolygon*>(&o)) {
    polygon->SetFillState(filled);
    polygon->SetFillColor(color);
  }
}

// The flags do not steer the primitives; they tell the tests which result to expect. A new kind
// needs flags that match its behaviour, or the shared tests compare against the wrong points.
struct Kind {
  const char* name;      // own class record
  const char* baseName;  // the drawing module's class tag that follows
  int points;            // on creation
  bool fillable;
  bool arcLike;                                        // ends exchange under mirroring
  bool box;                                            // normalised by transforms
  std::function<std::unique_ptr<CDrawObject>()> make;  // default-constructed
};

// A count of 0 marks the kinds that take points freely. A count of 4 marks those defined by two
// corners, which the tests read at indexes 0 and 2. The ellipse has four points too, but its box
// flag is false, so its transformed points are expected without normalising.
const Kind kKinds[] = {
    {"CVlLine", "CLine", 2, false, false, false, [] { return std::make_unique<CVlLine>(); }},
    {"CVlArc", "CArc", 3, false, true, false, [] { return std::make_unique<CVlArc>(); }},
    {"CVlPie", "CPie", 3, true, true, false, [] { return std::make_unique<CVlPie>(); }},
    {"CVlRect", "CRectangle", 4, true, false, true, [] { return std::make_unique<CVlRect>(); }},
    {"CVlPolyline", "CPolyLine", 0, false, false, false,
     [] { return std::make_unique<CVlPolyline>(); }},
    {"CVlPolygon", "CPolygon", 0, true, false, false,
     [] { return std::make_unique<CVlPolygon>(); }},
    {"CVlEllipse", "CEllipse", 4, true, false, false,
     [] { return std::make_unique<CVlEllipse>(); }},
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// Kind. Failure messages then show the name instead of raw bytes.
void PrintTo(const Kind& kind, std::ostream* os) {
  *os << kind.name;
}

// A primitive of the kind with distinctive points, pen and fill.
std::unique_ptr<CDrawObject> Sample(const Kind& kind, BOOL filled = TRUE) {
  std::unique_ptr<CDrawObject> o = kind.make();
  // Kinds that start empty get three points. The others already have their points and must keep
  // the number, so their points are only changed.
  if (kind.points == 0) {
    o->AddPoint(10, 20);
    o->AddPoint(-30, 45);
    o->AddPoint(70, -5);
  } else {
    for (int i = 0; i < o->GetPointCount(); ++i)
      o->ChangeCtrlPoint(i, 0, 0);  // reset, then distinct points below
    // The casts select the setter by base class, and kinds that do not match a line simply skip
    // it.
    if (auto* line = dynamic_cast<CLine*>(o.get())) line->Set(10, 20, -30, 45);
    if (auto* arc = dynamic_cast<CArc*>(o.get())) arc->Set(60, 0, 0, 60, 0, 0);
    if (auto* box = dynamic_cast<CTwoPointObject*>(o.get())) box->Set(-40, 10, 80, 95);
  }
  // Pen style, width and colour get values that are easy to recognise, because the batch key and
  // the archive test look for them again.
  o->SetPenStyle(2);
  o->SetLineWidth(9);
  o->SetLineColor(0x123456);
  if (kind.fillable) SetFill(*o, filled, 0x00ABCDEF);
  return o;
}

// The points are converted to CPoint so that whole lists can be compared with ==.
std::vector<CPoint> PointsOf(const CDrawObject& o) {
  std::vector<CPoint> points;
  for (const CDrawPoint& p : o.GetPoints()) points.emplace_back(p.x, p.y);
  return points;
}

class PrimitivesTest : public ::testing::TestWithParam<Kind> {};

TEST_P(PrimitivesTest, ClassRecordAndCreation) {
  const Kind& kind = GetParam();
  const std::unique_ptr<CDrawObject> o = kind.make();
  const CRuntimeClass* cls = o->GetRuntimeClass();
  EXPECT_STREQ(cls->m_lpszClassName, kind.name);
  // The flag VERSIONABLE_SCHEMA is part of the stored schema value, so the expected number is
  // combined with it before comparing.
  EXPECT_EQ(cls->m_wSchema, VERSIONABLE_SCHEMA | 530u);
  EXPECT_STREQ(cls->m_pBaseClass->m_lpszClassName, kind.baseName);
  // Loading an object from an archive depends on finding its class by name, so the lookup must
  // give back the very same record.
  EXPECT_EQ(CRuntimeClass::FromName(kind.name), cls);
  ASSERT_EQ(o->GetPointCount(), kind.points);
  for (int i = 0; i < kind.points; ++i) {
    // Boxes start as (0, 0)-(1, 1); lines and arcs as (0, 0), (1, 1), (2, 2).
    if (kind.points == 4) continue;
    EXPECT_EQ(CPoint(o->GetPoint(i)), CPoint(i, i));
  }
  // The other two corners are not checked here; indexes 0 and 2 are the opposite ones that define
  // the box.
  if (kind.points == 4) {
    EXPECT_EQ(CPoint(o->GetPoint(0)), CPoint(0, 0));
    EXPECT_EQ(CPoint(o->GetPoint(2)), CPoint(1, 1));
  }
  EXPECT_TRUE(o->ValidObject());
}

TEST_P(PrimitivesTest, ValidOnlyWithItsPointCount) {
  const Kind& kind = GetParam();
  std::unique_ptr<CDrawObject> o = Sample(kind);
  EXPECT_TRUE(o->ValidObject());
  o->RemoveLastPoint();
  // Removing one point breaks a kind with a fixed count, for example a line left with one point.
  // The free kinds stay valid with two points and, after Reset, even with none.
  EXPECT_EQ(o->ValidObject(), kind.points == 0 ? TRUE : FALSE);
  o->Reset();
  EXPECT_EQ(o->ValidObject(), kind.points == 0 ? TRUE : FALSE);
}

TEST_P(PrimitivesTest, RoundTripsAsObjectAndAsEmbeddedData) {
  const Kind& kind = GetParam();
  const std::unique_ptr<CDrawObject> original = Sample(kind);

  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    // The primitive is stored twice in one stream, first with its class record and then as bare
    // data. Loading has to follow the same order.
    ar.WriteObject(original.get());
    original->Serialize(ar);  // embedded: no class record of its own
    ar.Close();
  }
  // The own class name comes first, then the module's tag of the base.
  const ULONGLONG size = file.GetLength();
  std::vector<char> bytes(size);
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(size));
  // The string is built from a range, so zero bytes in the stream do not cut it short before the
  // names are searched.
  const std::string stream(bytes.begin(), bytes.end());
  const size_t own = stream.find(kind.name);
  ASSERT_NE(own, std::string::npos);
  // The search starts behind the own name, so finding the base name there proves the order of the
  // two records and not just their presence.
  EXPECT_NE(stream.find(kind.baseName, own + std::strlen(kind.name)), std::string::npos);

  file.SeekToBegin();
  CArchive in(&file, CArchive::load);
  std::unique_ptr<CObject> read(in.ReadObject(nullptr));
  // Bare data carries no outer class record from which an object could be created, so the target
  // has to exist before Serialize is called.
  const std::unique_ptr<CDrawObject> embedded = kind.make();
  embedded->Serialize(in);
  ASSERT_NE(read, nullptr);
  EXPECT_STREQ(read->GetRuntimeClass()->m_lpszClassName, kind.name);
  const auto* loaded = dynamic_cast<CDrawObject*>(read.get());
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(loaded->IsEqual(*original));
  EXPECT_TRUE(embedded->IsEqual(*original));
  EXPECT_EQ(loaded->GetLineWidth(), 9);
}

TEST_P(PrimitivesTest, ClonesCompareEqual) {
  const Kind& kind = GetParam();
  const std::unique_ptr<CDrawObject> original = Sample(kind);
  const std::unique_ptr<CDrawObject> copy(original->Clone());
  // The cast reaches the Clone declared by CObjectEx, and the class name below shows that the
  // concrete class survives it.
  const std::unique_ptr<CObjectEx> archived(static_cast<const CObjectEx&>(*original).Clone());
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(archived, nullptr);
  EXPECT_STREQ(archived->GetRuntimeClass()->m_lpszClassName, kind.name);
  EXPECT_TRUE(copy->IsEqual(*original));
  EXPECT_TRUE(static_cast<CDrawObject&>(*archived).IsEqual(*original));
  // A copy is deep.
  copy->ChangeObject(5, 5);
  EXPECT_FALSE(copy->IsEqual(*original));
}

TEST_P(PrimitivesTest, TransformFollowsThePlacementRule) {
  const Kind& kind = GetParam();
  const CPoint before(-10, 25), after(500, -300);
  for (int code = 0; code < 8; ++code) {
    SCOPED_TRACE(code);
    const std::unique_ptr<CDrawObject> original = Sample(kind);
    std::unique_ptr<CDrawObject> o(original->Clone());
    o->TransformObject(before, after, code);

    std::vector<CPoint> expected;
    // The expected points are computed one by one and then adjusted to the kind. Arc ends are
    // exchanged for the mirrored codes 4 to 7.
    for (const CPoint& p : PointsOf(*original))
      expected.push_back(TransformPlacement(p, before, after, code));
    if (kind.arcLike && code >= 4) std::swap(expected[0], expected[1]);
    if (kind.box) {
      // The box is rebuilt from its opposite corners. For code 2 the sample corners (-40, 10) and
      // (80, 95) land on (550, -335) and (430, -420), in reversed order, so normalising has to
      // rearrange them.
      CVlRect box(expected[0].x, expected[0].y, expected[2].x, expected[2].y);
      box.Normalize();
      expected = PointsOf(box);
    }
    EXPECT_EQ(PointsOf(*o), expected);
    EXPECT_EQ(o->GetLineWidth(), original->GetLineWidth());
  }
}

// A recording DC under a draw context that uses the built-in colours.
class PrimitiveDrawTest : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    CColorArray colors;
    VlFillDefaultColors(colors);
    m_setting.SetColors(colors);
    m_setting.SetPreferences(&m_prefs);
    m_draw.InitDraw(&m_dc, &m_setting);
    // Setting up the context may already leave records, so they are dropped and the tests count
    // their own drawing alone.
    m_dc.ClearRecords();
  }

  // The order of these members matters: setting and draw context are given pointers to members
  // declared before them, and destruction runs in reverse, so the users end first.
  CRecordingDC m_dc;
  CPreferences m_prefs;
  CSchemaDrawSetting m_setting;
  CSchemaDraw m_draw;
};

TEST_P(PrimitiveDrawTest, BatchingHandsAPlainCopyToTheContext) {
  const Kind& kind = GetParam();
  // The sample is unfilled because a filled one would be drawn at once and never reach a batch.
  const std::unique_ptr<CDrawObject> o = Sample(kind, FALSE);
  m_dc.SetROP2(R2_XORPEN);
  m_dc.ClearRecords();
  m_draw.m_bBatching = true;
  o->Draw(m_draw, 1);

  EXPECT_TRUE(m_dc.GetRecords().empty()) << "nothing is drawn while batching";
  ASSERT_EQ(m_draw.GetBatchCount(), 1);
  const CDrawBatch* batch = m_draw.GetBatch(0);
  // The key joins the sample's pen with the raster mode set on the DC and a colour from the
  // setting, so the mode has to be set before Draw.
  EXPECT_TRUE(batch->HasKey(2, 9, 0x123456, R2_XORPEN, m_setting.GetColorByID(0)));
  ASSERT_EQ(batch->m_objects.size(), 1u);
  const CDrawObject& copy = *batch->m_objects[0];
  EXPECT_NE(&copy, o.get());
  // The batch holds an object of the drawing module's base class, not of the primitive's own
  // class, though with the same points and pen.
  EXPECT_STREQ(copy.GetRuntimeClass()->m_lpszClassName, kind.baseName);
  EXPECT_EQ(PointsOf(copy), PointsOf(*o));
  EXPECT_EQ(copy.GetPenStyle(), 2);

  // The same pen shares the batch; another pen opens a second one.
  o->Draw(m_draw, 0);
  EXPECT_EQ(m_draw.GetBatchCount(), 1);
  EXPECT_EQ(m_draw.GetBatch(0)->m_objects.size(), 2u);
  // Changing the width alone makes a different key, so the next copy cannot join the first batch.
  o->SetLineWidth(3);
  o->Draw(m_draw, 0);
  EXPECT_EQ(m_draw.GetBatchCount(), 2);

  // Flushing empties the batch list and is also the moment when the collected objects reach the
  // DC.
  m_draw.FlushBatches();
  EXPECT_EQ(m_draw.GetBatchCount(), 0);
  EXPECT_FALSE(m_dc.GetRecords().empty());
}

TEST_P(PrimitiveDrawTest, FilledOrUnbatchedDrawsAtOnce) {
  const Kind& kind = GetParam();
  const std::unique_ptr<CDrawObject> plain = Sample(kind, FALSE);
  plain->Draw(m_draw, 0);
  EXPECT_FALSE(m_dc.GetRecords().empty());
  EXPECT_EQ(m_draw.GetBatchCount(), 0);

  if (!kind.fillable) return;
  m_dc.ClearRecords();
  // Batching is switched on to show that a filled primitive bypasses it: no batch appears and the
  // records come at once.
  m_draw.m_bBatching = true;
  const std::unique_ptr<CDrawObject> filled = Sample(kind, TRUE);
  filled->Draw(m_draw, 0);
  EXPECT_EQ(m_draw.GetBatchCount(), 0);
  EXPECT_FALSE(m_dc.GetRecords().empty());
}

TEST_P(PrimitiveDrawTest, TransformedDrawingUsesATransformedCopy) {
  const Kind& kind = GetParam();
  const std::unique_ptr<CDrawObject> o = Sample(kind, FALSE);
  const std::unique_ptr<CDrawObject> before(o->Clone());
  std::unique_ptr<CDrawObject> moved(o->Clone());
  moved->TransformObject(CPoint(3, 4), CPoint(100, 200), 5);

  // Batching makes the transformed points readable as an object, instead of having to be worked
  // out from recorded drawing calls. The original is compared with its earlier clone to show that
  // drawing did not move it.
  m_draw.m_bBatching = true;
  o->Draw(m_draw, 0, CPoint(3, 4), CPoint(100, 200), 5);
  EXPECT_TRUE(o->IsEqual(*before));
  ASSERT_EQ(m_draw.GetBatchCount(), 1);
  EXPECT_EQ(PointsOf(*m_draw.GetBatch(0)->m_objects[0]), PointsOf(*moved));
}

// The generator turns the kind's name into part of the test name, which must be unique and consist
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(AllKinds, PrimitivesTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(AllKinds, PrimitiveDrawTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VlRectDraw, OutsideTheClipIsNotDrawnAtAll) {
  CRecordingDC dc;
  CPreferences prefs;
  CSchemaDrawSetting setting;
  CColorArray colors;
  VlFillDefaultColors(colors);
  setting.SetColors(colors);
  setting.SetPreferences(&prefs);
  CSchemaDraw draw;
  draw.InitDraw(&dc, &setting);
  draw.SetClipRect(CRect(0, 0, 100, 100));
  dc.ClearRecords();

  // Both modes run the same steps, since a rectangle that cannot be seen must neither be drawn nor
  // enter a batch.
  for (const bool batching : {false, true}) {
    draw.m_bBatching = batching;
    CVlRect away(200, 200, 300, 300);
    away.Draw(draw, 0);
    away.SetFillState(TRUE);
    away.Draw(draw, 0);
    // The clip lies wholly inside this one's interior: the outline is not
    // visible, the filled area is.
    CVlRect around(-50, -50, 150, 150);
    around.Draw(draw, 0);
    EXPECT_EQ(draw.GetBatchCount(), 0);
    EXPECT_TRUE(dc.GetRecords().empty());
    around.SetFillState(TRUE);
    around.Draw(draw, 0);
    EXPECT_FALSE(dc.GetRecords().empty());
    // The filled rectangle has left records, which would break the check for emptiness in the
    // batching round.
    dc.ClearRecords();
  }
}

// A mirror reverses the sense of rotation, so the ends change places to keep the same piece of the
// circle. With code 4 the ends (100, 0) and (0, 100) map to (-100, 0) and (0, 100), and the arc
// then starts at (0, 100). The centre keeps its index.
TEST(VlArcTransform, MirroringExchangesTheEnds) {
  struct Case {
    int code;
    bool exchanged;
  };
  const Case cases[] = {{0, false}, {1, false}, {2, false}, {3, false},
                        {4, true},  {5, true},  {6, true},  {7, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    CVlArc arc;
    arc.Set(100, 0, 0, 100, 0, 0);
    arc.TransformObject(CPoint(0, 0), CPoint(0, 0), c.code);
    const CPoint start = TransformPoint(100, 0, c.code);
    const CPoint end = TransformPoint(0, 100, c.code);
    EXPECT_EQ(CPoint(arc.GetPoint(0)), c.exchanged ? end : start);
    EXPECT_EQ(CPoint(arc.GetPoint(1)), c.exchanged ? start : end);
    EXPECT_EQ(CPoint(arc.GetPoint(2)), CPoint(0, 0));
  }
}

TEST(VlPrimitiveArchive, DamagedStreamsAreArchiveErrors) {
  // A line whose base tag names another class.
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    CVlArc arc;
    ar.WriteClass(RUNTIME_CLASS(CVlLine));
    ar.WriteClass(RUNTIME_CLASS(CArc));
    // The qualified call writes just the data of the base class, because the two class records
    // before it were written by hand.
    arc.CArc::Serialize(ar);
    ar.Close();
  }
  file.SeekToBegin();
  {
    CArchive in(&file, CArchive::load);
    // The hand-made stream starts with a bare class record; read it as the
    // object's record.
    CVlLine line;
    // The outer record is consumed first, so that Serialize starts at the base tag, where it meets
    // CArc instead of CLine.
    in.ReadClass(RUNTIME_CLASS(CVlLine));
    EXPECT_THROW(line.Serialize(in), CArchiveException);
  }

  // Every truncation of a valid stream fails cleanly.
  CMemFile good;
  {
    CArchive ar(&good, CArchive::store);
    CVlRect rect(1, 2, 3, 4);
    ar.WriteObject(&rect);
    ar.Close();
  }
  const UINT length = static_cast<UINT>(good.GetLength());
  std::vector<BYTE> bytes(length);
  good.SeekToBegin();
  good.Read(bytes.data(), length);
  // The cuts run from an empty file up to one byte short of the whole; the full length is left out
  // because it loads properly.
  for (UINT cut = 0; cut < length; ++cut) {
    CMemFile part;
    part.Write(bytes.data(), cut);
    part.SeekToBegin();
    CArchive in(&part, CArchive::load);
    // The delete frees the object in case a shortened stream loads after all, and the cut is
    // printed to show which length failed.
    EXPECT_THROW(delete in.ReadObject(nullptr), CArchiveException) << cut;
  }
}

}  // namespace
