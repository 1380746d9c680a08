// Shapes through a library file and back, and the library-side form of
// the conversions.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "model/LibraryConverter.h"
#include "model/Shape.h"
#include "model/ShapePin.h"
#include "model/SubShape.h"
#include "model/VlAttribute.h"
#include "model/VlLine.h"
#include "model/VlRect.h"
#include "model/VlText.h"
#include "platform/qsdraw/BBoxNC.h"
#include "platform/vllib/LibAttribute.h"
#include "platform/vllib/LibPin.h"
#include "platform/vllib/LibText.h"
#include "platform/vllib/VlLibDll.h"

namespace fs = std::filesystem;

namespace {

// Builds shapes in memory, sends them through the library's form and checks what comes back.
// MakeShape and FillSubShape give a part with known contents. The fixture tests either write it to
// a real library file and load it again through RoundTrip, or call ShapeToSymbol to look at the
// library objects themselves. SymbolWith starts from the other side, with a library symbol made by
// hand, and SymbolToShape turns it into a design shape. The last test swaps the converter that the
// whole process shares, so it has to put the former one back.
CVlAttribute Attribute(const char* keyword, const char* value, BYTE display = 0) {
  CVlAttribute a;
  a.SetKeyword(keyword);
  a.SetText(value);
  a.SetDisplayMode(display);
  return a;
}

// A sub-shape "GATE" with its outline at (x, y)-(x + 150, y + 100), a line,
// a filled box, a text and a pin with a number per part and a net name.
void FillSubShape(CSubShape& sub, int parts, int x, int y) {
  sub.SetName("GATE");
  sub.SetPartsPerPackage(parts);
  sub.SetExternalSwap(FALSE);
  sub.SetOutline(x, y, x + 150, y + 100);
  sub.GetNameText().SetText("A");
  sub.GetNameText().SetTextType(QS_TEXT_NAME);
  sub.GetNameText().SetPosition(x + 160, y + 60);
  // The order of adding counts: the offset test finds the line at draw object 1 and the pin at 3,
  // with the outline's box at 0 and this filled box between them.
  sub.GetDrawing().Add(std::make_unique<CVlLine>(x, y + 50, x + 150, y + 50));
  auto box = std::make_unique<CVlRect>(x + 25, y, x + 125, y + 100);
  box->SetFillState(TRUE);
  box->SetFillColor(0x123456);
  sub.GetDrawing().Add(std::move(box));
  CShapePin pin;
  pin.Init(x, y + 25, PIN_STYLE_INVERTED, PIN_FACES_MINUS_X, PIN_TYPE_INPUT, 0x00FF00);
  pin.SetSwapId(3);
  pin.SetInternalConnectId(2);
  // Makes one number slot per part before the loop fills them by index.
  pin.AddNumberTexts(parts);
  for (int i = 0; i < parts; ++i) {
    CVlText number;
    // Numbers run from 1: with four parts, slots 0 to 3 hold "1" to "4", all at the same place.
    number.SetText(CString(std::to_string(i + 1).c_str()));
    number.SetPosition(x - 10, y + 30);
    pin.SetNumberText(i, number);
  }
  CVlAttribute net = Attribute("QS_NETNAME", "VCC");
  net.SetPosition(x, y + 25);
  pin.AddAttribute(&net);
  sub.AddShapePin(pin);
  CVlText note;
  // Lower case on purpose: the round trip has to give "NOTE", which shows that the text went
  // through the library.
  note.SetText("note");
  note.SetPosition(x + 10, y + 10);
  sub.AddAttribute(&note);
}

// The defaults put the outline at the origin, so coordinates survive a round trip unshifted. A new
// CShape already has the sub-shape 0 that is filled here.
std::unique_ptr<CShape> MakeShape(int parts = 4, int x = 0, int y = 0) {
  auto shape = std::make_unique<CShape>();
  shape->SetName("7400");
  shape->GetNameText().SetText("U");
  shape->SetShowInNetlist(FALSE);
  CVlAttribute package = Attribute("QS_PKGTYPE", "DIP14");
  shape->AddAttribute(&package);
  FillSubShape(*shape->GetSubShape(0), parts, x, y);
  return shape;
}

// Gives each test an empty library file of its own. A fatal failure in SetUp keeps the test body
// from running, so the bodies can rely on the library being there.
class LibraryConverterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Test name plus process id, so tests run in parallel by several processes do not share or
    // delete each other's files.
    m_dir = fs::path(VL_TEST_OUT_DIR) / "libconv" /
            (std::string(info->name()) + "-" + std::to_string(::getpid()));
    // Clears what a run that ended before TearDown may have left under the same name.
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    m_lib = CString((m_dir / "Test.qslib").c_str());
    ASSERT_TRUE(VlLibDll_AddLibrary(m_lib));
  }
  void TearDown() override { fs::remove_all(m_dir); }

  // Writes the shape and reads it back into a fresh shape.
  std::unique_ptr<CShape> RoundTrip(const CShape& shape) {
    CLibraryConverter writer;
    writer.AddShape(shape);
    // EXPECT and not ASSERT, because gtest's ASSERT macros need a function returning void. After a
    // failure the caller still gets a non-null shape, just without the loaded contents.
    EXPECT_TRUE(writer.SaveToLibrary(m_lib)) << VlLibDll_GetLastError().GetString();
    auto back = std::make_unique<CShape>();
    // A second converter does the reading, so nothing held in the writer can stand in for what the
    // file contains.
    EXPECT_TRUE(CLibraryConverter().LoadSymbol(m_lib, shape.GetName(), *back))
        << VlLibDll_GetLastError().GetString();
    return back;
  }

  fs::path m_dir;
  // Lies inside m_dir, so TearDown removes the library together with the directory.
  CString m_lib;
};

TEST_F(LibraryConverterTest, AShapeComesBackWithEverythingTheLibraryKeeps) {
  const auto shape = MakeShape();
  const auto back = RoundTrip(*shape);
  EXPECT_EQ(back->GetName(), "7400");
  EXPECT_EQ(back->GetNameText().GetText(), "U");
  EXPECT_FALSE(back->GetShowInNetlist());
  ASSERT_NE(back->FindAttributeByType(QS_PKGTYPE), nullptr);
  EXPECT_EQ(back->FindAttributeByType(QS_PKGTYPE)->GetText(), "DIP14");
  // MakeShape sets no device on the shape; the loaded one is the symbol's name.
  EXPECT_EQ(back->FindAttributeByType(QS_DEVICE)->GetText(), "7400");
  ASSERT_EQ(back->GetSubShapeCount(), 1);
  const CSubShape& sub = *back->GetSubShape(0);
  EXPECT_EQ(sub.GetName(), "GATE");
  EXPECT_EQ(sub.GetPartsPerPackage(), 4);
  EXPECT_FALSE(sub.GetExternalSwap());
  EXPECT_EQ(sub.GetNameText().GetText(), "A");
  EXPECT_EQ(sub.GetOutline().MinX(), 0);
  EXPECT_EQ(sub.GetOutline().MaxX(), 150);
  EXPECT_EQ(sub.GetOutline().MaxY(), 100);
  // Graphics keep their kind, points, pen and fill.
  ASSERT_EQ(sub.GetDrawing().GetCount(), 2);
  // Compares with the source drawing directly, which works because the outline starts at (0, 0)
  // and nothing was shifted.
  EXPECT_TRUE(sub.GetDrawing().IsEqual(shape->GetSubShape(0)->GetDrawing()));
  ASSERT_EQ(sub.GetPinCount(), 1);
  const CShapePin& pin = *sub.GetPin(0);
  EXPECT_EQ(pin.GetStyle(), PIN_STYLE_INVERTED);
  EXPECT_EQ(pin.GetOrientation(), PIN_FACES_MINUS_X);
  EXPECT_EQ(pin.GetPinType(), PIN_TYPE_INPUT);
  EXPECT_EQ(pin.GetSwapId(), 3);
  EXPECT_EQ(pin.GetInternalConnectId(), 2);
  EXPECT_EQ(pin.GetColor(), 0x00FF00u);
  EXPECT_EQ(pin.GetBasePoint(), CPoint(0, 25));
  ASSERT_EQ(pin.GetNumberTextCount(), 4);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(pin.GetNumberText(i)->GetText(), CString(std::to_string(i + 1).c_str()));
  ASSERT_NE(pin.FindAttribute("QS_NETNAME"), nullptr);
  EXPECT_EQ(pin.FindAttribute("QS_NETNAME")->GetText(), "VCC");
  // Texts come back upper-cased; the shape's value came along.
  bool note = false;
  // Searches by kind and text, since the sub-shape's list also holds attributes that came with the
  // load, at positions the test does not fix.
  for (int i = 0; i < sub.GetAttributeCount(); ++i)
    if (sub.GetAttribute(i)->GetType() == QS_TYPE_TEXT && sub.GetAttribute(i)->GetText() == "NOTE")
      note = true;
  EXPECT_TRUE(note);
  EXPECT_NE(sub.FindAttribute("QS_VALUE"), nullptr);
}

TEST_F(LibraryConverterTest, AnOutlineAwayFromTheOriginMovesEveryObject) {
  // The library side has the outline's corner at (0, 0), so every object moves by (+100, +50). The
  // line's start (-100, 0) becomes (0, 50), and the pin at (-100, -25) becomes (0, 25).
  const auto shape = MakeShape(1, -100, -50);
  CLibSymbol symbol;
  CLibraryConverter::ShapeToSymbol(*shape, symbol);
  const CLibShape& lib = *symbol.GetShape(0);
  const CDrawObject* box = lib.GetDrawObject(0);
  ASSERT_TRUE(box->IsKindOf(RUNTIME_CLASS(CBBoxNC)));
  EXPECT_EQ(box->GetPoint(0), CDrawPoint(0, 0));
  EXPECT_EQ(box->GetPoint(1), CDrawPoint(150, 100));
  EXPECT_EQ(static_cast<const CBBoxNC*>(box)->GetValue(), 50);
  EXPECT_EQ(lib.GetDrawObject(1)->GetPoint(0), CDrawPoint(0, 50));  // the line
  // Object 3 follows the box, the line and the filled rectangle. The cast gives null if the order
  // changes, and the ASSERT stops before the pin is used.
  const auto* pin = dynamic_cast<const CLibPin*>(lib.GetDrawObject(3));
  ASSERT_NE(pin, nullptr);
  EXPECT_EQ(pin->GetPoint(0), CDrawPoint(0, 25));
  // Texts on the pin move with it: the number was at (-110, -20).
  EXPECT_EQ(pin->GetNumber()->GetPoint(0), CDrawPoint(-10, 30));
  EXPECT_EQ(pin->GetAttribute(0)->GetPoint(0), CDrawPoint(0, 25));
  // The gate's name is written last, after however many texts and attributes come before it.
  const CDrawObject* name = lib.GetDrawObject(lib.GetDrawObjectCount() - 1);
  EXPECT_EQ(name->GetPoint(0), CDrawPoint(160, 60));
}

TEST_F(LibraryConverterTest, PackageTypesComeFromTheShapeThenTheSubShapes) {
  struct Case {
    const char* name;
    const char* shapePackage;  // null: the shape has none of its own
    const char* subPackage;    // null: the sub-shape has none
    bool noSubShapes;
    // An empty list and a list holding "?" are different results here, though both read back as
    // "?".
    const char* exported;  // null: an empty list
    const char* readBack;
  };
  const Case cases[] = {
      {"the shape's own", "SO14", "DIP14", false, "SO14", "SO14"},
      {"the sub-shape's when the shape says -", "-", "DIP14", false, "DIP14", "DIP14"},
      {"none anywhere", "-", nullptr, false, nullptr, "?"},
      {"the sub-shape's ? does not count", "-", "?", false, nullptr, "?"},
      {"no sub-shapes", "-", nullptr, true, "?", "?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto shape = MakeShape(1);
    // Drops the DIP14 that MakeShape puts on the shape, so the value of the row is what decides.
    shape->RemoveAttributes("QS_PKGTYPE");
    CVlAttribute own = Attribute("QS_PKGTYPE", c.shapePackage);
    shape->AddAttribute(&own);
    if (c.subPackage) {
      CVlAttribute sub = Attribute("QS_PKGTYPE", c.subPackage);
      shape->GetSubShape(0)->AddAttribute(&sub);
    }
    if (c.noSubShapes) shape->Reset();
    // Removing before adding leaves exactly one package type on the shape, whether or not Reset
    // ran just above.
    shape->RemoveAttributes("QS_PKGTYPE");
    shape->AddAttribute(&own);
    CLibSymbol symbol;
    CLibraryConverter::ShapeToSymbol(*shape, symbol);
    if (c.exported) {
      ASSERT_EQ(symbol.m_packageTypes.GetSize(), 1);
      EXPECT_EQ(symbol.m_packageTypes.GetAt(0), c.exported);
    } else {
      EXPECT_EQ(symbol.m_packageTypes.GetSize(), 0);
    }
    CShape back;
    CLibraryConverter::SymbolToShape(symbol, back);
    // An empty list still gives the loaded shape a package attribute, with "?" as its text.
    EXPECT_EQ(back.FindAttributeByType(QS_PKGTYPE)->GetText(), c.readBack);
  }
}

TEST_F(LibraryConverterTest, TheGateNameIsShownOnlyWhenThePackageHoldsSeveral) {
  struct Case {
    int parts;
    bool textVisible;
  };
  for (const Case c : {Case{1, false}, Case{2, true}, Case{4, true}}) {
    SCOPED_TRACE(c.parts);
    const auto shape = MakeShape(c.parts);
    // The name's own display mode is on in every case, so the hidden text for one part can come
    // only from the part count.
    shape->GetSubShape(0)->GetNameText().SetDisplayMode(1);
    CLibSymbol symbol;
    CLibraryConverter::ShapeToSymbol(*shape, symbol);
    const CLibShape& lib = *symbol.GetShape(0);
    const auto* name =
        dynamic_cast<const CLibAttribute*>(lib.GetDrawObject(lib.GetDrawObjectCount() - 1));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetAttributeType(), 5);
    // The library keeps both names in one attribute: the shape's "U" as keyword and the gate's "A"
    // as text. The part count changes the visibility of the text alone; the keyword stays visible.
    EXPECT_EQ(name->GetKeyword(), "U");
    EXPECT_EQ(name->GetText(), "A");
    EXPECT_EQ(name->IsTextVisible() != FALSE, c.textVisible);
    EXPECT_TRUE(name->IsKeywordVisible());
  }
}

TEST_F(LibraryConverterTest, ASubShapeDeviceIsReadFromItsText) {
  auto shape = MakeShape(1);
  CVlAttribute device = Attribute("QS_DEVICE", "74HC00", 1);
  // Sets keyword and kind together; after the round trip the attribute is looked up by its kind.
  // Its text differs from the symbol name "7400", so the two devices cannot be mixed up.
  device.SetKeywordAndType("QS_DEVICE", QS_DEVICE);
  shape->GetSubShape(0)->AddAttribute(&device);
  const auto back = RoundTrip(*shape);
  const CVlAttribute* read = back->GetSubShape(0)->FindAttributeByType(QS_DEVICE);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetText(), "74HC00");
  // The shape's own device is the symbol name.
  EXPECT_EQ(back->FindAttributeByType(QS_DEVICE)->GetText(), "7400");
}

TEST_F(LibraryConverterTest, AFailedLoadLeavesTheShapeUntouched) {
  CLibraryConverter converter;
  const auto shape = MakeShape(2);
  // Built the same way as the first shape, to serve as the reference after the failed loads.
  const auto copy = MakeShape(2);
  // Two ways to fail: a symbol missing from an existing library, then a library file that does not
  // exist. Neither may leave the target half filled.
  EXPECT_FALSE(converter.LoadSymbol(m_lib, "MISSING", *shape));
  EXPECT_FALSE(converter.LoadSymbol(CString((m_dir / "none.qslib").c_str()), "7400", *shape));
  EXPECT_TRUE(shape->IsEqual(*copy));
  EXPECT_EQ(shape->GetSubShapeCount(), 1);
}

// One library symbol whose only gate holds the given object after its box.
std::unique_ptr<CLibSymbol> SymbolWith(CDrawObject* object) {
  // The symbol's lists take raw pointers. Without release() the box and the shape would be
  // destroyed on return while the symbol still pointed at them. The caller hands over an object
  // made with new and does not delete it.
  auto symbol = std::make_unique<CLibSymbol>();
  symbol->m_strName = "SYM";
  auto shape = std::make_unique<CLibShape>();
  auto box = std::make_unique<CBBoxNC>();
  box->Set(0, 0, 100, 100);
  shape->m_drawObjects.Add(box.release());
  shape->m_drawObjects.Add(object);
  symbol->m_shapes.Add(shape.release());
  return symbol;
}

TEST(LibraryAttributes, EachAttributeTypeBecomesItsDesignAttribute) {
  struct Case {
    const char* name;
    int type;
    const char* keyword;
    const char* text;
    bool textVisible, keywordVisible;
    const char* wantKeyword;  // null: it becomes the gate's name text
    SHORT wantKind;
    const char* wantValue;
    // For type 0 the mode is 1 for the value alone, 2 for keyword and value, and 0 if the value is
    // hidden. For types 4, 5 and 6 it follows the keyword's visibility instead: "device from its
    // text" shows its text but not its keyword and gets 0.
    BYTE wantDisplay;
  };
  // Values come back in upper case. Types 4 and 6 with an empty text take the value from the
  // keyword, so "dip14" gives "DIP14"; a type 4 with a text prefers it, so "74hc00" wins over
  // "7400".
  const Case cases[] = {
      {"value shown", 0, "qs_value", "10k", true, false, "QS_VALUE", QS_VALUE, "10K", 1},
      {"keyword and value", 0, "FOO", "bar", true, true, "FOO", QS_TEXT_USER, "BAR", 2},
      {"keyword only", 0, "FOO", "bar", false, true, "FOO", QS_TEXT_USER, "BAR", 0},
      {"hidden", 0, "FOO", "bar", false, false, "FOO", QS_TEXT_USER, "BAR", 0},
      {"device from an older writer", 4, "7400", "", false, true, "QS_DEVICE", QS_DEVICE, "7400",
       1},
      {"device from its text", 4, "7400", "74hc00", true, false, "QS_DEVICE", QS_DEVICE, "74HC00",
       0},
      {"package type", 6, "dip14", "", false, true, "QS_PKGTYPE", QS_PKGTYPE, "DIP14", 1},
      {"gate name", 5, "U", "b", false, true, nullptr, QS_TEXT_NAME, "B", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* attribute = new CLibAttribute;
    attribute->AddPoint(30, 40);
    attribute->SetAttributeType(c.type);
    attribute->SetKeyword(c.keyword);
    attribute->SetText(c.text);
    attribute->SetTextVisible(c.textVisible);
    attribute->SetKeywordVisible(c.keywordVisible);
    attribute->SetOrientation(90);
    const auto symbol = SymbolWith(attribute);
    CShape shape;
    shape.Reset();
    CLibraryConverter::SymbolToShape(*symbol, shape);
    // Counting from the end finds the converted gate even if other sub-shapes come before it.
    const CSubShape& gate = *shape.GetSubShape(shape.GetSubShapeCount() - 1);
    const CVlText* read = nullptr;
    if (c.wantKeyword) {
      const CVlAttribute* found = gate.FindAttribute(c.wantKeyword);
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(found->GetTextType(), c.wantKind);
      read = found;
    } else {
      read = &gate.GetNameText();
      EXPECT_EQ(read->GetTextType(), QS_TEXT_NAME);
    }
    EXPECT_EQ(read->GetText(), c.wantValue);
    EXPECT_EQ(read->GetDisplayMode(), c.wantDisplay);
    EXPECT_TRUE(read->IsVertical());
    // The box of SymbolWith starts at (0, 0), so the point is not shifted.
    EXPECT_EQ(read->GetAnchor(), CPoint(30, 40));
  }
}

TEST(LibraryAttributes, APinKeepsItsTextsAsTextsAndItsAttributesAsAttributes) {
  auto* pin = new CLibPin;
  pin->AddPoint(0, 50);
  // The part count is set first, so that number 0 has a place to go.
  pin->SetPartCount(1);
  pin->SetNumberString(0, "3");
  CLibText label;
  label.SetText("clk");
  pin->AddAttribute(&label);
  CLibAttribute net;
  net.SetKeyword("QS_NETNAME");
  net.SetText("vcc");
  pin->AddAttribute(&net);
  const auto symbol = SymbolWith(pin);
  CShape shape;
  shape.Reset();
  CLibraryConverter::SymbolToShape(*symbol, shape);
  const CShapePin& read = *shape.GetSubShape(shape.GetSubShapeCount() - 1)->GetPin(0);
  // Both entries stay in one list in the order they were added; the kind is what tells the plain
  // text from the attribute.
  ASSERT_EQ(read.GetAttributeCount(), 2);
  EXPECT_EQ(read.GetAttribute(0)->GetType(), QS_TYPE_TEXT);
  EXPECT_EQ(read.GetAttribute(0)->GetText(), "CLK");
  EXPECT_EQ(read.GetAttribute(1)->GetType(), QS_TYPE_ATTRIBUTE);
  EXPECT_EQ(read.FindAttributeByType(QS_NETNAME)->GetText(), "VCC");
  EXPECT_EQ(read.GetNumberText(0)->GetText(), "3");
}

// The stub counts its calls and fails every load, so a call that reaches it shows in both the
// count and the result.
TEST(LibraryConverterInstall, TheProcessConverterIsARealOneUntilAnotherIsInstalled) {
  class Counting : public CLibraryConverter {
   public:
    BOOL LoadSymbol(const CString&, const CString&, CShape&) override {
      ++calls;
      return FALSE;
    }
    int calls = 0;
  } counting;
  const CString lib = VlLibDll_GetShippedLibraryPath() + "Discrete.qslib";
  CShape shape;
  EXPECT_TRUE(LibraryConverter().LoadSymbol(lib, "RES", shape));
  // The stub lives on the stack while the installed pointer is shared by the process, so it must
  // be replaced before the test returns. The checks up to that point are EXPECTs: an ASSERT would
  // leave early with the pointer dangling.
  CLibraryConverter* previous = SetLibraryConverter(&counting);
  EXPECT_FALSE(LibraryConverter().LoadSymbol(lib, "RES", shape));
  EXPECT_EQ(counting.calls, 1);
  // Installing returns the converter that was in place, which both restores the old one and proves
  // the stub was still installed.
  EXPECT_EQ(SetLibraryConverter(previous), &counting);
  EXPECT_TRUE(LibraryConverter().LoadSymbol(lib, "RES", shape));
}

}  // namespace
