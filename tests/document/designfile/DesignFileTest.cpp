// Reading and writing whole designs: a new design, the current layout and
// its round trip, older layouts, and damaged files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/services/HeadlessShell.h"
#include "document/DesignFileIO.h"
#include "document/PardoDoc.h"
#include "model/DocVariant.h"
#include "model/Shape.h"
#include "model/ShapePin.h"
#include "model/SubShape.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/VlAttribute.h"
#include "model/VlText.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/BigStack.h"
#include "platform/mfc/Exceptions.h"
#include "platform/mfc/File.h"
#include "platform/qsdraw/Rectangle.h"
#include "platform/qsgen/StatusBar.h"
#include "platform/storage/ReadStorage.h"
#include "platform/storage/StorageStream.h"
#include "platform/storage/WriteStorage.h"
#include "sheet/Bus.h"
#include "sheet/Net.h"
#include "sheet/Sheet.h"
#include "sheet/SheetRect.h"
#include "sheet/Wire.h"
#include "tests/support/ChainCut.h"

namespace {

using Bytes = std::vector<BYTE>;

class DesignFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = SetShellServices(&m_shell);
    m_shell.SetStatusBar(&m_bar);
  }
  void TearDown() override { SetShellServices(m_previous); }

  static Bytes Save(CPardoDoc& document) {
    CMemFile file;
    WriteDesignContents(document, file);
    return file.Data();
  }
  static void Load(CPardoDoc& document, const Bytes& bytes) {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    ReadDesignContents(document, file);
  }
  // A stream built field by field, for layouts the writer no longer makes.
  static Bytes Build(const std::function<void(CArchive&)>& write) {
    CMemFile file;
    RunWithLargeStack([&] {
      CArchive ar(&file, CArchive::store);
      write(ar);
      ar.Close();
    });
    return file.Data();
  }
  bool LoadErrorShown() const {
    for (const auto& box : m_shell.Boxes())
      if (std::string(box.text.GetString()).find("could not be loaded") != std::string::npos)
        return true;
    return false;
  }

  HeadlessShell m_shell;
  CRecordingStatusBar m_bar;
  CShellServices* m_previous = nullptr;
};

// Writes fields 4 to 9 of the document as the writer does.
void WriteDesignSections(CArchive& ar, CPardoDoc& doc, bool withShapes = true) {
  ar.WriteCount(doc.m_variants.size());
  for (const auto& v : doc.m_variants) ar.WriteObject(v.get());
  doc.m_attribFonts.Serialize(ar);
  ar.WriteCount(doc.m_nets.size());
  for (const auto& n : doc.m_nets) ar.WriteObject(n.get());
  CMapStringToOb noShapes;
  (withShapes ? doc.m_shapes : noShapes).Serialize(ar);
  doc.m_symbolMap.Serialize(ar);
  ar.WriteCount(doc.m_sheets.size());
  for (const auto& s : doc.m_sheets) ar.WriteObject(s.get());
}

TEST_F(DesignFileTest, NewDesignHoldsTheSheetShapeOneRootSheetAndTheDefaultVariant) {
  CPardoDoc doc;
  EXPECT_EQ(m_shell.GetActiveDocument(), &doc);
  ASSERT_EQ(doc.GetSheetCount(), 1);
  EXPECT_EQ(doc.GetSheet(0)->GetParentSheet(), nullptr);
  EXPECT_NE(doc.GetSheet(0)->GetSheetSymbolPart(), nullptr);
  ASSERT_EQ(doc.GetVariantCount(), 1);
  EXPECT_STREQ(doc.GetVariant(0)->GetName().GetString(), "DEFAULT");
  EXPECT_EQ(doc.GetVariant(0)->GetNumber(), 0);
  EXPECT_EQ(doc.GetActiveVariant(), doc.GetVariant(0));
  EXPECT_STREQ(doc.m_strVersionMajor.GetString(), "5");
  EXPECT_STREQ(doc.m_strVersionMinor.GetString(), "33");
  EXPECT_EQ(doc.GetShapeMap().GetCount(), 1);

  const CShape* shape = doc.FindShape("QS_SHEETSHAPE");
  ASSERT_NE(shape, nullptr);
  EXPECT_STREQ(shape->GetName().GetString(), "QS_SHEETSHAPE");
  EXPECT_STREQ(shape->GetNameText().GetText().GetString(), "?");
  EXPECT_FALSE(shape->GetShowInNetlist());
  const CVlAttribute* device = shape->FindAttribute("QS_DEVICE");
  ASSERT_NE(device, nullptr);
  EXPECT_STREQ(device->GetText().GetString(), "QS_SHEETSHAPE");
  EXPECT_EQ(device->GetDisplayMode(), 0);
  EXPECT_EQ(device->GetAnchor(), CPoint(50, 200));
  ASSERT_EQ(shape->GetSubShapeCount(), 1);
  const CSubShape* gate = shape->GetSubShape(0);
  EXPECT_STREQ(gate->GetName().GetString(), "SHEET");
  EXPECT_STREQ(gate->GetNameText().GetText().GetString(), "$");
  EXPECT_FALSE(gate->GetExternalSwap());
  ASSERT_EQ(gate->GetPinCount(), 2);

  struct PinCase {
    CPoint at;
    const char* name;
    const char* number;
    CPoint netNameAt, pinNameAt, numberAt;
  };
  // Pin 2's net name sits at (0, 100), as stored designs have it.
  const PinCase pins[] = {
      {CPoint(50, 100), "VCC", "1", CPoint(0, 100), CPoint(50, 100), CPoint(0, 100)},
      {CPoint(50, 50), "GND", "2", CPoint(0, 100), CPoint(50, 50), CPoint(0, 50)},
  };
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const CShapePin* pin = gate->GetPin(i);
    EXPECT_EQ(pin->GetBasePoint(), pins[i].at);
    EXPECT_EQ(pin->GetPinType(), PIN_TYPE_PASSIVE);
    EXPECT_EQ(pin->GetStyle(), 0);
    EXPECT_EQ(pin->GetOrientation(), 2);
    EXPECT_EQ(pin->GetColor(), RGB(0, 128, 128));
    const CVlAttribute* net = pin->FindAttribute("QS_NETNAME");
    const CVlAttribute* name = pin->FindAttribute("QS_PINNAME");
    ASSERT_NE(net, nullptr);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(net->GetTextType(), QS_NETNAME);
    EXPECT_STREQ(net->GetText().GetString(), pins[i].name);
    EXPECT_EQ(net->GetDisplayMode(), 0);
    EXPECT_EQ(net->GetAlignment(), 5);
    EXPECT_EQ(net->GetAnchor(), pins[i].netNameAt);
    EXPECT_STREQ(name->GetText().GetString(), pins[i].name);
    EXPECT_EQ(name->GetDisplayMode(), 1);
    EXPECT_EQ(name->GetAlignment(), 3);
    EXPECT_EQ(name->GetAnchor(), pins[i].pinNameAt);
    EXPECT_EQ(name->GetColor(), RGB(0, 127, 0));
    ASSERT_EQ(pin->GetNumberTextCount(), 1);
    EXPECT_STREQ(pin->GetNumberText(0)->GetText().GetString(), pins[i].number);
    EXPECT_EQ(pin->GetNumberText(0)->GetAnchor(), pins[i].numberAt);
    EXPECT_EQ(pin->GetNumberText(0)->GetColor(), RGB(0, 127, 127));
  }

  doc.CreateNoPinSheetShape();
  const CShape* bare = doc.FindShape("QS_NOPINSHEETSHAPE");
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->GetSubShape(0)->GetPinCount(), 0);
  EXPECT_STREQ(bare->FindAttribute("QS_DEVICE")->GetText().GetString(), "QS_NOPINSHEETSHAPE");
  // The frame of both is the same rectangle.
  EXPECT_TRUE(bare->GetSubShape(0)->GetOutline().GetRect() == gate->GetOutline().GetRect());
  EXPECT_TRUE(gate->GetOutline().GetRect() == CRect(0, 0, 275, 275));
  // A second call leaves the registered shape alone.
  doc.CreateSheetShape();
  EXPECT_EQ(doc.FindShape("QS_SHEETSHAPE"), shape);
}

// A small design: a second (lower-case) variant, a shape of our own and a
// text on the root sheet.
void Populate(CPardoDoc& doc) {
  CDocVariant second;
  second.SetName("second");
  doc.AddVariant(second, nullptr);
  doc.CreateNoPinSheetShape();
  CVlText text;
  text.SetText("HELLO");
  text.SetPosition(100, 200);
  doc.GetSheet(0)->AddObjectCopy(&text);
}

TEST_F(DesignFileTest, RoundTripKeepsEveryRegistryAndTwoSavesAreIdentical) {
  Bytes first;
  {
    CPardoDoc doc;
    Populate(doc);
    first = Save(doc);
    EXPECT_EQ(Save(doc), first) << "two saves of one design differ";
    // Saving upper-cases the variant names.
    EXPECT_NE(doc.FindVariantByName("SECOND"), nullptr);
  }
  ASSERT_GE(first.size(), 12u);
  DWORD schema = 0;
  std::memcpy(&schema, first.data(), 4);
  EXPECT_EQ(schema, 560u);
  const BYTE versions[] = {1, '5', 2, '3', '3'};
  EXPECT_EQ(0, std::memcmp(first.data() + 4, versions, sizeof versions));

  CPardoDoc loaded;
  m_bar.Reset();
  Load(loaded, first);
  EXPECT_TRUE(m_shell.Boxes().empty());
  EXPECT_EQ(loaded.GetSheetCount(), 1);
  EXPECT_EQ(loaded.GetVariantCount(), 2);
  EXPECT_NE(loaded.FindVariantByName("SECOND"), nullptr);
  EXPECT_NE(loaded.FindShape("QS_NOPINSHEETSHAPE"), nullptr);
  EXPECT_EQ(loaded.GetShapeMap().GetCount(), 2);
  EXPECT_EQ(loaded.GetSheet(0)->GetObjectCount(), 1);
  // Reading reports its progress over the file's length and ends it.
  EXPECT_EQ(m_bar.High(), static_cast<LONGLONG>(first.size()));
  EXPECT_FALSE(m_bar.InProgress());
  EXPECT_STREQ(m_bar.Text().GetString(), "");
  // Everything read comes back out byte for byte.
  EXPECT_EQ(Save(loaded), first);
}

TEST_F(DesignFileTest, WritingReportsProgressFromTheObjectCounts) {
  CPardoDoc doc;
  Populate(doc);
  Save(doc);
  const LONGLONG expected = 472LL * doc.GetSymbolCount() + 444LL * doc.GetSheetCount() +
                            412LL * doc.GetShapeMap().GetCount() + 56LL * doc.GetNetCount();
  bool started = false;
  int positions = 0;
  for (const auto& event : m_bar.Events()) {
    if (event.call == CRecordingStatusBar::Call::start) {
      started = true;
      EXPECT_EQ(event.b, expected);
    }
    if (event.call == CRecordingStatusBar::Call::pos) ++positions;
    if (event.call == CRecordingStatusBar::Call::text && started == false)
      EXPECT_STREQ(event.text.GetString(), "Writing file ...");
  }
  EXPECT_TRUE(started);
  EXPECT_GE(positions, 7);  // one before each of fields 4 to 10 at least
  EXPECT_FALSE(m_bar.InProgress());
}

TEST_F(DesignFileTest, DamagedFilesGiveTheLoadErrorAndLeaveAUsableDesign) {
  Bytes good;
  {
    CPardoDoc doc;
    Populate(doc);
    good = Save(doc);
  }
  auto header = [](CArchive& ar, const char* major, const char* minor) {
    ar << DWORD(560) << CString(major) << CString(minor);
  };
  struct Case {
    const char* what;
    Bytes bytes;
  };
  std::vector<Case> cases = {
      {"empty", {}},
      {"schema only", Bytes(good.begin(), good.begin() + 4)},
      {"cut in the versions", Bytes(good.begin(), good.begin() + 7)},
      {"cut in the middle", Bytes(good.begin(), good.begin() + good.size() / 2)},
      {"cut before the labels", Bytes(good.begin(), good.end() - 12)},
      {"major version 4", Build([&](CArchive& ar) { header(ar, "4", "33"); })},
      {"empty major version", Build([&](CArchive& ar) { header(ar, "", "33"); })},
      {"non-numeric major version", Build([&](CArchive& ar) { header(ar, "x", "33"); })},
      {"no sheets", Build([&](CArchive& ar) {
         header(ar, "5", "33");
         CAttribFontList fonts;
         ar.WriteCount(0);
         fonts.Serialize(ar);
         ar.WriteCount(0);
         CMapStringToOb none;
         none.Serialize(ar);
         none.Serialize(ar);
         ar.WriteCount(0);
         ar << DWORD(0);
         ar.WriteCount(0);
         ar << DWORD(0);
       })},
      {"huge label count", Build([&](CArchive& ar) {
         CPardoDoc doc;
         header(ar, "5", "33");
         WriteDesignSections(ar, doc);
         ar << DWORD(0x7fffffff);
       })},
      {"label without owner", Build([&](CArchive& ar) {
         // A free attribute on the sheet, labelling nothing.
         CPardoDoc doc;
         CVlAttribute free;
         free.SetKeyword("QS_NETNAME");
         auto* label = static_cast<CVlAttribute*>(doc.GetSheet(0)->AddObjectCopy(&free));
         header(ar, "5", "33");
         WriteDesignSections(ar, doc);
         CLabelInfo entry(label, doc.GetSheet(0));
         CObArray entries;
         entries.Add(&entry);
         ar << DWORD(1);
         ar.WriteObject(&entries);
         ar.WriteCount(0);
         ar << DWORD(0);
       })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_shell.ClearBoxes();
    CPardoDoc doc;
    EXPECT_THROW(Load(doc, c.bytes), CException);
    EXPECT_TRUE(LoadErrorShown());
    // The document goes on as a new design, and so does the program.
    EXPECT_EQ(doc.GetSheetCount(), 1);
    EXPECT_NE(doc.FindShape("QS_SHEETSHAPE"), nullptr);
    EXPECT_NO_THROW(Save(doc));
    CPardoDoc again;
    EXPECT_NO_THROW(Load(again, good));
  }
}

// The shapes a file lists by name: one under the built-in shape's name
// replaces it, two under one name make the file damaged (without a leak),
// and names that differ only by case are both kept.
TEST_F(DesignFileTest, AShapeUnderTheBuiltInNameReplacesItAndANameListedTwiceIsDamaged) {
  const struct {
    const char* name;
    const char* second;
    bool loads;
    const char* secondFoundAs;
  } cases[] = {
      {"two names", "OTHER", true, "OTHER"},
      {"one name twice", "QS_SHEETSHAPE", false, nullptr},
      {"one name twice by case", "qs_sheetshape", true, "QS_SHEETSHAPE_1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes;
    {
      CPardoDoc written;
      CShape* builtIn = written.FindShape("QS_SHEETSHAPE");
      ASSERT_NE(builtIn, nullptr);
      // Told apart from the built-in shape by its flag: the read one may
      // well take the freed one's address.
      builtIn->SetShowInNetlist(!builtIn->GetShowInNetlist());
      CShape second;
      second.SetName(c.second);
      bytes = Build([&](CArchive& ar) {
        ar << DWORD(560) << CString("5") << CString("33");
        ar.WriteCount(written.m_variants.size());
        for (const auto& v : written.m_variants) ar.WriteObject(v.get());
        written.m_attribFonts.Serialize(ar);
        ar.WriteCount(0);
        ar.WriteCount(2);
        ar << CString("QS_SHEETSHAPE");
        ar.WriteObject(builtIn);
        ar << CString(c.second);
        ar.WriteObject(&second);
        written.m_symbolMap.Serialize(ar);
        ar.WriteCount(written.m_sheets.size());
        for (const auto& s : written.m_sheets) ar.WriteObject(s.get());
        ar << DWORD(0);
        ar.WriteCount(0);
        ar << DWORD(0);
      });
    }
    m_shell.ClearBoxes();
    CPardoDoc doc;
    const BOOL builtInShows = doc.FindShape("QS_SHEETSHAPE")->GetShowInNetlist();
    if (!c.loads) {
      EXPECT_THROW(Load(doc, bytes), CException);
      EXPECT_TRUE(LoadErrorShown());
      EXPECT_NE(doc.FindShape("QS_SHEETSHAPE"), nullptr);
      continue;
    }
    ASSERT_NO_THROW(Load(doc, bytes));
    EXPECT_FALSE(LoadErrorShown());
    const CShape* read = doc.FindShape("QS_SHEETSHAPE");
    ASSERT_NE(read, nullptr);
    EXPECT_NE(read->GetShowInNetlist(), builtInShows) << "the file's shape replaces the built-in one";
    const CShape* other = doc.FindShape(c.secondFoundAs);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, read);
    EXPECT_EQ(doc.m_shapes.GetCount(), 2);
  }
}

TEST_F(DesignFileTest, OlderSchemaDropsNegativeNetsAndRunsTheConversions) {
  Bytes bytes;
  {
    CPardoDoc doc;
    CNet net;
    for (int number : {-1, -2, 7}) {
      net.SetNumber(number);
      doc.AddNet(net);
    }
    doc.GetSheet(0)->SetModified(TRUE);
    bytes = Build([&](CArchive& ar) {
      ar << DWORD(545) << CString("5") << CString("33");
      WriteDesignSections(ar, doc);
      ar << DWORD(0);
      ar.WriteCount(0);
      ar << DWORD(0);
    });
  }
  CPardoDoc doc;
  Load(doc, bytes);
  EXPECT_TRUE(m_shell.Boxes().empty());
  EXPECT_EQ(doc.FindNetByNumber(-1), nullptr);
  EXPECT_EQ(doc.FindNetByNumber(-2), nullptr);
  EXPECT_STREQ(doc.m_strVersionMinor.GetString(), "33");
}

TEST_F(DesignFileTest, MinorVersionBelow33ReadsOneFlatLabelArrayAndBuildsSheetSymbols) {
  Bytes bytes;
  {
    CPardoDoc doc;
    bytes = Build([&](CArchive& ar) {
      ar << DWORD(560) << CString("5") << CString("20");
      WriteDesignSections(ar, doc);
      CObArray flat;
      ar.WriteObject(&flat);
      ar << DWORD(0);
    });
  }
  CPardoDoc doc;
  Load(doc, bytes);
  EXPECT_TRUE(m_shell.Boxes().empty());
  // The sheet shape comes back built in, and the root sheet's symbol from it.
  EXPECT_NE(doc.FindShape("QS_SHEETSHAPE"), nullptr);
  EXPECT_NE(doc.GetSheet(0)->GetSheetSymbolPart(), nullptr);
  EXPECT_STREQ(doc.m_strVersionMinor.GetString(), "33");
}

TEST_F(DesignFileTest, OldestLayoutBeginsWithTheItemSectionAndHasNoTrailingOne) {
  Bytes bytes;
  {
    CPardoDoc doc;
    bytes = Build([&](CArchive& ar) {
      ar << DWORD(0) << CString("5") << CString("33");
      WriteDesignSections(ar, doc);
      ar << DWORD(0);
      ar.WriteCount(0);
    });
  }
  CPardoDoc doc;
  Load(doc, bytes);
  EXPECT_TRUE(m_shell.Boxes().empty());
  EXPECT_EQ(doc.GetSheetCount(), 1);
}

TEST_F(DesignFileTest, CompoundFileRoundTripCarriesOurClassIdAndAContentsStream) {
  std::filesystem::create_directories(VL_TEST_OUT_DIR);
  const std::string path = std::string(VL_TEST_OUT_DIR) + "/designfile_roundtrip.QSSCH";
  Bytes contents;
  {
    CPardoDoc doc;
    Populate(doc);
    WriteDesignFile(doc, path.c_str());
    contents = Save(doc);
  }
  auto root = CReadStorage::Open(path.c_str());
  EXPECT_TRUE(root->GetClassId() == DesignFileClassId());
  EXPECT_TRUE(root->HasStream("Contents"));
  CPardoDoc doc;
  ReadDesignFile(doc, path.c_str());
  EXPECT_EQ(Save(doc), contents);
  // A file that is no compound file is refused with a file error.
  CPardoDoc other;
  const BYTE junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_THROW(ReadDesignMemory(other, junk, sizeof junk), CException);
  EXPECT_EQ(other.GetSheetCount(), 1);
}

}  // namespace

namespace {

// A compound file with one embedded object's storage in it.
std::shared_ptr<CReadStorage> MakeEmbedding(const std::string& path, const Bytes& payload) {
  {
    auto root = CWriteStorage::Create(path.c_str());
    auto storage = root->CreateStorage("Embedding 1");
    auto stream = storage->CreateStream("\x01Ole10Native");
    stream->Write(payload.data(), static_cast<UINT>(payload.size()));
    stream->Close();
    stream.reset();
    storage.reset();
    root->Commit();
  }
  return std::shared_ptr<CReadStorage>(
      CReadStorage::Open(path.c_str())->OpenStorage("Embedding 1"));
}

Bytes StreamBytes(const CReadStorage& storage, const char* name) {
  auto stream = storage.OpenStream(name);
  Bytes bytes(static_cast<size_t>(stream->GetLength()));
  if (!bytes.empty()) stream->Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

TEST_F(DesignFileTest, EmbeddedObjectsKeepTheirStorageAndTheirSheet) {
  std::filesystem::create_directories(VL_TEST_OUT_DIR);
  const std::string source = std::string(VL_TEST_OUT_DIR) + "/designfile_embedding_src.bin";
  const std::string path = std::string(VL_TEST_OUT_DIR) + "/designfile_items.QSSCH";
  const Bytes payload = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
  struct Case {
    const char* what;
    std::vector<DWORD> numbers;  // of the items put in
    size_t kept;                 // items read back
    bool warned;
  };
  const Case cases[] = {
      {"one item", {1}, 1, false},
      // The second item cannot be stored under the same name: it is left
      // out with a warning and the design is saved all the same.
      {"two items, one name", {1, 1}, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_shell.ClearBoxes();
    {
      CPardoDoc doc;
      auto storage = MakeEmbedding(source, payload);
      for (DWORD number : c.numbers) {
        auto item = std::make_unique<CPardoCntrItem>();
        item->SetItemNumber(number);
        item->SetSheet(doc.GetSheet(0));
        item->SetRect(CRect(10, 20, 110, 220));
        item->SetStorage(storage);
        doc.m_oleItems.push_back(std::move(item));
      }
      // A blank item is never written.
      doc.m_oleItems.push_back(std::make_unique<CPardoCntrItem>());
      WriteDesignFile(doc, path.c_str());
    }
    bool warned = false;
    for (const auto& box : m_shell.Boxes())
      warned = warned || box.text == "Some OLE objects could not be written";
    EXPECT_EQ(warned, c.warned);

    CPardoDoc doc;
    ReadDesignFile(doc, path.c_str());
    ASSERT_EQ(doc.m_oleItems.size(), c.kept);
    const CPardoCntrItem& item = *doc.m_oleItems[0];
    EXPECT_EQ(item.GetSheet(), doc.GetSheet(0));
    EXPECT_TRUE(item.GetRect() == CRect(10, 20, 110, 220));
    ASSERT_FALSE(item.IsBlank());
    EXPECT_EQ(StreamBytes(*item.GetStorage(), "\x01Ole10Native"), payload);
  }
}

TEST_F(DesignFileTest, DamagedItemSectionWarnsAndKeepsTheDesign) {
  Bytes bytes;
  {
    CPardoDoc doc;
    Populate(doc);
    bytes = Save(doc);
  }
  // The item count says one more record than the file holds.
  bytes[bytes.size() - 4] = 1;
  CPardoDoc doc;
  EXPECT_NO_THROW(Load(doc, bytes));
  ASSERT_EQ(m_shell.Boxes().size(), 1u);
  EXPECT_STREQ(m_shell.Boxes()[0].text.GetString(), "Some OLE objects could not be read");
  EXPECT_EQ(doc.GetVariantCount(), 2);
  EXPECT_TRUE(doc.m_oleItems.empty());
}

// A design whose contents stream is large enough to arrive while it is
// read: long texts in rows on its sheet.
constexpr int kLargeDesignTexts = 6000;
void PopulateLarge(CPardoDoc& doc) {
  Populate(doc);
  CVlText text;
  const CString filler(std::string(750, 'x').c_str());
  for (int i = 0; i < kLargeDesignTexts; ++i) {
    CString value;
    value.Format("TEXT %05d ", i);
    value += filler;
    text.SetText(value);
    text.SetPosition(100 + i % 200 * 60, 300 + i / 200 * 60);
    doc.GetSheet(0)->AddObjectCopy(&text);
  }
}

// The stream breaks off (its block chain cut) in its first bytes, half
// way and in its last block: the load fails with the error of a stream
// that cannot be read, shows no load error of its own (the opening shows
// that error alone), and leaves a usable new design; what was read before
// the break ends with the failed load (the leak checker watches). The
// whole file reads the same from a file and from memory.
TEST_F(DesignFileTest, ADesignWhoseStreamBreaksOffFailsAsAStreamThatCannotBeRead) {
  std::filesystem::create_directories(VL_TEST_OUT_DIR);
  const std::string path = std::string(VL_TEST_OUT_DIR) + "/designfile_large.QSSCH";
  {
    CPardoDoc doc;
    PopulateLarge(doc);
    WriteDesignFile(doc, path.c_str());
  }
  std::ifstream in(path, std::ios::binary);
  const Bytes whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t streamBytes = 0;
  {
    auto stream = CReadStorage::OpenMemory(whole.data(), whole.size())->OpenStream(kContentsStreamName);
    ASSERT_TRUE(stream->IsArriving());
    streamBytes = static_cast<size_t>(stream->GetLength());
  }
  {
    CPardoDoc fromFile, fromMemory;
    ReadDesignFile(fromFile, path.c_str());
    ReadDesignMemory(fromMemory, whole.data(), whole.size());
    EXPECT_TRUE(m_shell.Boxes().empty());
    for (CPardoDoc* doc : {&fromFile, &fromMemory}) {
      ASSERT_EQ(doc->GetSheetCount(), 1);
      EXPECT_EQ(doc->GetSheet(0)->GetObjectCount(), kLargeDesignTexts + 1);
      EXPECT_EQ(doc->GetVariantCount(), 2);
    }
    EXPECT_EQ(Save(fromFile), Save(fromMemory));
  }
  for (const chain_cut::Cut& c : chain_cut::Cuts(chain_cut::BlocksOf(streamBytes))) {
    SCOPED_TRACE(c.name);
    Bytes damaged = whole;
    ASSERT_TRUE(chain_cut::KeepBlocks(damaged, kContentsStreamName, c.keptBlocks));
    const std::string cut = std::string(VL_TEST_OUT_DIR) + "/designfile_cut.QSSCH";
    std::ofstream(cut, std::ios::binary)
        .write(reinterpret_cast<const char*>(damaged.data()), static_cast<std::streamsize>(damaged.size()));
    const CString expected = CArchiveException(CArchiveException::genericException,
                                               "The stream \"" + CString(cut.c_str()) +
                                                   "/Contents\" cannot be read completely, the file is damaged.")
                                 .GetMessage();
    m_shell.ClearBoxes();
    {
      CPardoDoc doc;
      try {
        ReadDesignFile(doc, cut.c_str());
        FAIL() << "no exception";
      } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::genericException);
        EXPECT_STREQ(e.GetMessage().GetString(), expected.GetString());
      }
      EXPECT_TRUE(m_shell.Boxes().empty());
      EXPECT_TRUE(LoadContext().type.IsEmpty());
      ASSERT_EQ(doc.GetSheetCount(), 1);
      EXPECT_EQ(doc.GetSheet(0)->GetObjectCount(), 0);
      EXPECT_FALSE(Save(doc).empty());
    }
    {
      CPardoDoc doc;
      EXPECT_FALSE(doc.OnOpenDocument(cut.c_str()));
      ASSERT_EQ(m_shell.Boxes().size(), 1u);
      EXPECT_STREQ(m_shell.Boxes()[0].text.GetString(),
                   ("The file \"" + CString(cut.c_str()) + "\" could not be opened as a design.\n" + expected)
                       .GetString());
    }
  }
}

}  // namespace

namespace {

// A shape of one gate with two input pins.
std::unique_ptr<CShape> GateShape() {
  auto shape = std::make_unique<CShape>();
  shape->SetName("nand");
  shape->GetNameText().SetText("U?");
  CSubShape& gate = *shape->GetSubShape(0);
  gate.SetOutline(0, 0, 100, 100);
  gate.GetNameText().SetText("$");
  for (int i = 0; i < 2; ++i) {
    CShapePin pin;
    pin.Init(0, 25 + 50 * i, 0, PIN_FACES_MINUS_X, PIN_TYPE_INPUT, 0);
    pin.AddNumberTexts(1);
    CVlText number;
    number.SetText(i == 0 ? "1" : "2");
    pin.SetNumberText(0, number);
    gate.AddShapePin(pin);
  }
  return shape;
}

void AddLabel(CSchemaAttributePart& object, const char* name) {
  CVlAttribute label;
  label.SetKeywordAndType("QS_NETNAME", QS_NETNAME);
  label.SetText(name);
  object.AddAttribute(&label);
}

void Place(CPardoDoc& doc, CSheet* sheet, CSchemaPart* object) {
  sheet->SetTransactionHandle(-2);
  object->AddToSheet(sheet, FALSE);
  doc.MergeConnectionsIntoNets(nullptr);
  doc.UpdateNets(FALSE);
}

// A sheet tree with a text, a remark rectangle, a shape of our own and two
// variants; with connectivity also a part, wires, a bus and labels.
void BuildSample(CPardoDoc& doc, bool connectivity) {
  CSheet* root = doc.GetSheet(0);
  root->SetName("MAIN", FALSE);
  CDocVariant second;
  second.SetName("Assembly B");
  doc.AddVariant(second, nullptr);

  std::unique_ptr<CShape> shape = GateShape();
  CShape* gate = shape.get();
  doc.AddShape(shape, "nand");
  if (connectivity) {
    auto symbol = std::make_unique<CSymbol>(gate, &doc);
    CSymbolPart* part = symbol->GetPart(0);
    symbol->SetPart(0, part);
    symbol->GetRefText().SetText("U1");
    doc.AddSymbol(symbol, "u1");
    part->Offset(0, 0);
    Place(doc, root, part);

    auto* wire = new CWire;
    wire->SetLine(-100, 25, 0, 25);
    AddLabel(*wire, "CLK");
    Place(doc, root, wire);
    auto* other = new CWire;
    other->SetLine(-100, 75, 0, 75);
    Place(doc, root, other);
    auto* bus = new CBus;
    bus->SetLine(-200, 0, -200, 300);
    AddLabel(*bus, "D[0..7]");
    Place(doc, root, bus);
  }

  CVlText text;
  text.SetText("Sample design");
  text.SetPosition(300, 300);
  root->AddObjectCopy(&text);
  CSheetRect remark(CVlRect(250, 250, 500, 400));
  root->AddObjectCopy(&remark);

  auto sub = std::make_unique<CSheet>(doc.FindShape("QS_SHEETSHAPE"), &doc);
  sub->SetName("SUB", FALSE);
  sub->SetParentSheet(root);
  CSheet* added = doc.AddSheet(std::move(sub));
  if (connectivity) {
    auto* inner = new CWire;
    inner->SetLine(0, 0, 100, 0);
    AddLabel(*inner, "VCC");
    Place(doc, added, inner);
  }
  doc.RebuildLabelIndex();
}

struct SampleCase {
  const char* file;
  bool connectivity;
};

class SampleTest : public DesignFileTest, public ::testing::WithParamInterface<SampleCase> {};

TEST_P(SampleTest, RoundTripsByteForByte) {
  const SampleCase& sample = GetParam();
  Bytes first;
  {
    CPardoDoc doc;
    BuildSample(doc, sample.connectivity);
    first = Save(doc);
    EXPECT_EQ(Save(doc), first);
    if (const char* out = std::getenv("VL_WRITE_SAMPLES")) {
      // Refreshes the committed samples: VL_WRITE_SAMPLES=<tests/data dir>.
      WriteDesignFile(doc, (std::string(out) + "/" + sample.file).c_str());
    }
    if (const char* corpus = std::getenv("VL_WRITE_CORPUS")) {
      // Seeds for the reader's fuzz target: the whole file and its stream.
      WriteDesignFile(doc, (std::string(corpus) + "/" + sample.file).c_str());
      CFile seed((std::string(corpus) + "/" + sample.file + ".contents").c_str(),
                 CFile::modeCreate | CFile::modeWrite);
      seed.Write(first.data(), static_cast<UINT>(first.size()));
      seed.Close();
    }
  }
  CPardoDoc doc;
  Load(doc, first);
  EXPECT_TRUE(m_shell.Boxes().empty());
  EXPECT_EQ(doc.GetSheetCount(), 2);
  EXPECT_STREQ(doc.GetSheet(1)->GetName().GetString(), "SUB");
  EXPECT_EQ(doc.GetSheet(1)->GetParentSheet(), doc.GetSheet(0));
  EXPECT_EQ(doc.GetVariantCount(), 2);
  EXPECT_NE(doc.FindVariantByName("ASSEMBLY B"), nullptr);
  EXPECT_NE(doc.FindShape("NAND"), nullptr);  // keys upper-cased on load
  EXPECT_NE(doc.FindShape("QS_SHEETSHAPE"), nullptr);
  if (sample.connectivity) {
    EXPECT_EQ(doc.GetSymbolCount(), 1);
    EXPECT_NE(doc.FindLabelInfosNamed("CLK"), nullptr);
  }
  // The keys were upper-cased on the way in; from then on a design read
  // back writes the very bytes it was read from.
  const Bytes second = Save(doc);
  CPardoDoc again;
  Load(again, second);
  EXPECT_EQ(Save(again), second);
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleTest,
                         ::testing::Values(SampleCase{"sample_tree.QSSCH", false},
                                           SampleCase{"sample_nets.QSSCH", true}));

// The committed samples: a change that stops them from reading fails here.
TEST_F(DesignFileTest, CommittedSamplesReadBack) {
  struct Sample {
    const char* file;
    int sheets, variants, objectsOnRoot;
  };
  const Sample samples[] = {
      {"sample_tree.QSSCH", 2, 2, 2},  // a text and a remark rectangle
      {"sample_nets.QSSCH", 2, 2, 6},  // a part, two wires, a bus, text, remark
  };
  for (const Sample& s : samples) {
    SCOPED_TRACE(s.file);
    CPardoDoc doc;
    ReadDesignFile(doc, (std::string(VL_TEST_DATA_DIR) + "/" + s.file).c_str());
    EXPECT_TRUE(m_shell.Boxes().empty());
    EXPECT_EQ(doc.GetSheetCount(), s.sheets);
    EXPECT_EQ(doc.GetVariantCount(), s.variants);
    EXPECT_EQ(doc.GetSheet(0)->GetObjectCount(), s.objectsOnRoot);
    // Read and written again, it reads back the same.
    const Bytes saved = Save(doc);
    CPardoDoc again;
    Load(again, saved);
    EXPECT_EQ(Save(again), saved);
  }
}

}  // namespace

namespace {

// A new sub-sheet placed on the root the normal way, with a wire on it.
CSheet* PlaceNewSubSheet(CPardoDoc& doc) {
  CSheet* root = doc.GetSheet(0);
  CSheet* child = root->StoreNewSubSheet(CSize(2000, 1000), "CHILD");
  if (child == nullptr) return nullptr;
  root->StorePaste(FALSE);
  root->SetTransactionHandle(-2);
  root->PlaceStore(CPoint(0, 0), CPoint(1000, 1000), 0, TRUE, FALSE);
  root->ClearStore();
  auto wire = std::make_unique<CWire>();
  wire->SetLine(100, 100, 600, 100);
  child->AddObject(wire.release());
  return child;
}

}  // namespace

TEST_F(DesignFileTest, APlacedSubSheetJoinsTheDesignAndComesBackWithWhatIsOnIt) {
  Bytes saved;
  {
    CPardoDoc doc;
    m_shell.SetActiveDocument(&doc);
    CSheet* child = PlaceNewSubSheet(doc);
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(doc.GetSheetCount(), 2) << "the placed sub-sheet is not in the design";
    EXPECT_EQ(doc.GetSheet(1), child);
    EXPECT_EQ(child->GetParentSheet(), doc.GetSheet(0));
    EXPECT_EQ(child->GetDocument(), &doc);
    saved = Save(doc);
  }
  CPardoDoc loaded;
  m_shell.SetActiveDocument(&loaded);
  Load(loaded, saved);
  EXPECT_FALSE(LoadErrorShown());
  ASSERT_EQ(loaded.GetSheetCount(), 2);
  const CSheet* child = loaded.GetSheet(1);
  EXPECT_EQ(child->GetName(), CString("CHILD"));
  EXPECT_EQ(child->GetParentSheet(), loaded.GetSheet(0));
  int wires = 0;
  for (int i = 0; i < child->GetObjectCount(); ++i)
    wires += dynamic_cast<const CWire*>(child->GetObjectAt(i)) != nullptr ? 1 : 0;
  EXPECT_EQ(wires, 1) << "what was placed on the sub-sheet is lost";
  EXPECT_EQ(Save(loaded), saved);
}

TEST_F(DesignFileTest, ASheetReadAmongAnotherSheetsObjectsNamesTheDesign) {
  // Not how a sheet is kept now, but a reader meets it: a sheet among the
  // objects of a root is reached through that root when the design takes
  // its sheets.
  Bytes saved;
  {
    CPardoDoc doc;
    m_shell.SetActiveDocument(&doc);
    CSheet* root = doc.GetSheet(0);
    root->AddObject(new CSheet(root->GetShape(), &doc));
    saved = Save(doc);
  }
  // Read while another design is current, so that the sheets made take
  // that one's until the design reading them claims them.
  CPardoDoc loaded;
  CPardoDoc current;
  m_shell.SetActiveDocument(&current);
  Load(loaded, saved);
  m_shell.SetActiveDocument(&loaded);
  EXPECT_FALSE(LoadErrorShown());
  ASSERT_EQ(loaded.GetSheetCount(), 1);
  const CSheet* root = loaded.GetSheet(0);
  EXPECT_EQ(root->GetDocument(), &loaded);
  int inner = 0;
  for (int i = 0; i < root->GetObjectCount(); ++i) {
    const CSchemaPart* object = root->GetObjectAt(i);
    if (object == nullptr || object->GetType() != QS_TYPE_SHEET) continue;
    ++inner;
    const auto* sheet = static_cast<const CSheet*>(object);
    EXPECT_EQ(sheet->GetDocument(), &loaded);
    EXPECT_EQ(sheet->GetStore().GetDocument(), &loaded);
  }
  EXPECT_EQ(inner, 1);
}

namespace {

// A design of labelled wires on two sheets, built with `spread` blocks of
// the heap taken first, so that its objects lie elsewhere in memory.
Bytes SaveLabelledDesign(size_t spread) {
  std::vector<std::unique_ptr<char[]>> padding;
  for (size_t i = 0; i < spread; ++i) padding.emplace_back(new char[48 + 16 * (i % 7)]);
  CPardoDoc doc;
  Shell().SetActiveDocument(&doc);
  doc.AddSheet(std::make_unique<CSheet>())->SetDocument(&doc);
  const char* names[] = {"CLK", "DATA", "CLK", "RESET", "DATA", "EN"};
  for (int i = 0; i < 6; ++i) {
    auto* wire = new CWire;
    wire->SetLine(100, 100 + 200 * i, 900, 100 + 200 * i);
    CVlAttribute label;
    label.SetKeywordAndType("QS_NETNAME", QS_NETNAME);
    label.SetText(names[i]);
    wire->AddAttribute(&label);
    CSheet* sheet = doc.GetSheet(i % 2);
    sheet->SetTransactionHandle(-2);
    wire->AddToSheet(sheet, FALSE);
    if (i % 3 == 0) padding.emplace_back(new char[200]);
  }
  doc.MergeConnectionsIntoNets(nullptr);
  doc.UpdateNets(TRUE);
  doc.RebuildLabelIndex();
  CMemFile file;
  WriteDesignContents(doc, file);
  Shell().SetActiveDocument(nullptr);
  return file.Data();
}

}  // namespace

TEST_F(DesignFileTest, SavedBytesDoNotDependOnWhereObjectsLie) {
  // As two runs of the program would place them: the same design built
  // over differently used heaps saves to the same bytes.
  const Bytes first = SaveLabelledDesign(0);
  for (size_t spread : {1u, 17u, 301u}) EXPECT_EQ(SaveLabelledDesign(spread), first) << spread;
}

namespace {

constexpr const char* kSaveToVariable = "VL_TEST_SAVE_LABELLED_DESIGN_TO";
constexpr const char* kChildTest = "DesignFileTest.SavesTheLabelledDesignForTheParentProcess";

// Runs this test program once more, alone with the child test, which saves
// the labelled design (built over `spread` heap blocks) to `path`. No shell
// is involved: the arguments go to the program as they are.
int RunChild(const std::filesystem::path& path, size_t spread) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string filter = std::string("--gtest_filter=") + kChildTest;
  const std::string target = path.string();
  const std::string spreadText = std::to_string(spread);
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    setenv(kSaveToVariable, target.c_str(), 1);
    setenv("VL_TEST_SAVE_SPREAD", spreadText.c_str(), 1);
    char* argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>(filter.c_str()), nullptr};
    execv(self.c_str(), argv);
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Bytes ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// The child side of the test below; run on its own it has nothing to do.
TEST_F(DesignFileTest, SavesTheLabelledDesignForTheParentProcess) {
  const char* path = std::getenv(kSaveToVariable);
  if (path == nullptr) GTEST_SKIP() << "run by TwoProcessesSaveOneDesignToTheSameBytes";
  const char* spread = std::getenv("VL_TEST_SAVE_SPREAD");
  const Bytes bytes = SaveLabelledDesign(spread != nullptr ? std::strtoul(spread, nullptr, 10) : 0);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good());
}

TEST_F(DesignFileTest, TwoProcessesSaveOneDesignToTheSameBytes) {
  // Two runs of the program place the objects at other addresses (the
  // address space is laid out anew each time, and the heaps are used
  // differently): the files are the same byte for byte.
  std::string pattern = (std::filesystem::temp_directory_path() / "vl-two-saves-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path folder(pattern);
  const auto first = folder / "first", second = folder / "second";
  EXPECT_EQ(RunChild(first, 0), 0);
  EXPECT_EQ(RunChild(second, 301), 0);
  const Bytes a = ReadWhole(first), b = ReadWhole(second);
  std::filesystem::remove_all(folder);
  ASSERT_FALSE(a.empty()) << "the first run saved nothing";
  EXPECT_EQ(a, b);
  // And the same as this process saves.
  EXPECT_EQ(SaveLabelledDesign(17), a);
}
