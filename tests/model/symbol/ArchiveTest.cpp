/*
 * Checks how symbols, parts and pins survive an archive, including streams in the form of older
 * class schemas and damaged ones. The tests store objects into a byte vector, some of them patch
 * it (a schema number, a class name, a flag or a map key), and read it back. Patching lets the
 * current writer produce such streams; only the old pin layout needs a writer class of its own.
 * Objects come back as raw pointers that the test owns and puts into a unique_ptr.
 */
#include "tests/support/SymbolFixture.h"
#include "model/ClassTag.h"
#include "sheet/Connection.h"

using symbol_test::Bytes;
using symbol_test::GateSpec;
using symbol_test::LoadAll;
using symbol_test::MakeAttribute;
using symbol_test::MakeShape;
using symbol_test::RenameClass;
using symbol_test::SetClassSchema;
using symbol_test::Store;

class ArchiveTest : public SymbolFixture {};

TEST_F(ArchiveTest, SymbolRoundTripKeepsPartsPinsAndLinkedVariantValues) {
  CDocVariant* assembly = AddDesignVariant("A", 1, TRUE);
  GateSpec gate;
  gate.partsPerPackage = 2;
  // The first pin has a number for each of the two parts; "vcc" has one number that both share.
  // That is why the loaded supply pin is expected to have two part pins.
  gate.pins = {{{"1", "2"}, 0, 20, 2}, {{"vcc"}, 100, 100, 1}};
  auto shape = MakeShape({gate});
  CSymbol symbol(shape.get(), &m_doc);
  CVlText ref;
  ref.SetText("U3");
  symbol.SetRefdes(ref, nullptr, FALSE);
  PlaceAll(symbol);
  // The variant must be active before the attribute is added, so that the value is kept for
  // variant A. Adding it to part 0 is enough: part 1 is expected to show it too.
  symbol.SetActiveVariant(assembly);
  const CVlAttribute value = MakeAttribute("QS_VALUE", "4k7");
  symbol.GetPart(0)->AddAttribute(&value);

  const Bytes bytes = Store(&m_doc, &symbol);
  std::vector<CObject*> read = LoadAll(bytes, 1, &m_doc);
  std::unique_ptr<CSymbol> loaded(dynamic_cast<CSymbol*>(read[0]));
  ASSERT_NE(loaded, nullptr);
  // The test takes over the shape that was read along with the symbol. Being declared after
  // `loaded`, it is destroyed before the symbol.
  std::unique_ptr<CShape> loadedShape(loaded->GetShape());
  // If the loaded symbol pointed at the original shape, two unique_ptrs would delete the same
  // object, so the test stops here.
  ASSERT_NE(loadedShape.get(), shape.get());

  EXPECT_EQ(loaded->GetRefdes(), "U3");
  ASSERT_EQ(loaded->GetPartCount(), 2);
  EXPECT_EQ(loaded->GetPart(1)->GetPartText().GetText(), "B");
  EXPECT_EQ(loaded->GetPart(1)->GetOwner(), loaded.get());
  // Keys come back upper-cased and are found as typed.
  CSymbolPin* supply = loaded->FindPin("vcc");
  ASSERT_NE(supply, nullptr);
  EXPECT_EQ(supply->GetOwner(), loaded.get());
  EXPECT_EQ(supply->GetPartPinCount(), 2);
  EXPECT_EQ(supply->GetPartPin(1), loaded->GetPart(1)->FindPartPinByNumber("vcc"));

  // The variant values are shared again after reading.
  CSymbolVariant* variant = loaded->FindVariant("SymVar1");
  ASSERT_NE(variant, nullptr);
  ASSERT_EQ(variant->GetDesignVariantCount(), static_cast<int>(m_doc.m_variants.size()));
  CDocVariant* loadedAssembly = nullptr;
  // The stream holds its own copies of the design variants, so variant A has to be found by name.
  // `assembly` belongs to the document and isn't one of them.
  for (int i = 0; i < variant->GetDesignVariantCount(); ++i) {
    EXPECT_TRUE(variant->OwnsDesignVariant(i)) << "the copies in the stream are not the document's";
    if (variant->GetDesignVariant(i)->GetName() == "A")
      loadedAssembly = variant->GetDesignVariant(i);
  }
  ASSERT_NE(loadedAssembly, nullptr);
  EXPECT_NE(loadedAssembly, assembly);
  loaded->SetActiveVariant(loadedAssembly);
  EXPECT_EQ(loaded->GetPart(1)->FindAttribute("QS_VALUE")->GetText(), "4k7");
  const CVlAttribute changed = MakeAttribute("QS_VALUE", "1M");
  // A change made through part 1 must show at part 0, which proves one shared value and not two
  // equal ones. The original symbol keeps "4k7".
  loaded->GetPart(1)->AddAttribute(&changed);
  EXPECT_EQ(loaded->GetPart(0)->FindAttribute("QS_VALUE")->GetText(), "1M");
  EXPECT_EQ(symbol.GetPart(0)->FindAttribute("QS_VALUE")->GetText(), "4k7");
}

// --- Schemas of parts and part pins ---

namespace {

// One row: the schema numbers to write into the stream for the part and for its pin, and whether
// the texts of each should be moved on loading.
struct SchemaCase {
  const char* name;
  WORD partSchema;
  WORD pinSchema;
  bool partTextsMoved;
  bool pinTextsMoved;
};

// The limit is 535 for both classes: 530 and 534 are converted, 535 is not. The two mixed rows
// show that each class goes by its own number and not by the other's.
const SchemaCase kSchemas[] = {
    {"current schemas are read as they are", 535, 535, false, false},
    {"part below 535 moves its texts", 530, 535, true, false},
    {"pin below 535 moves its texts", 535, 534, false, true},
    {"both old", 530, 534, true, true},
};

class PartSchemaTest : public SymbolFixture, public ::testing::WithParamInterface<SchemaCase> {
 protected:
  // A free part at (100, 200) whose texts all sit part-relative at
  // (10, 0), as older files kept them.
  static std::unique_ptr<CSymbolPart> RelativePart() {
    auto part = std::make_unique<CSymbolPart>();
    part->GetPartText().SetText("A");
    part->GetPartText().SetPosition(10, 0);
    CSymbolPartPin pattern;
    pattern.SetSymbolPin(new CSymbolPin);
    CVlText number;
    number.SetText("1");
    number.SetPosition(10, 0);
    pattern.SetNumberText(number);
    CSymbolPartPin* pin = part->AddPartPin(pattern);
    const CVlAttribute label = MakeAttribute("QS_NETNAME", "CLK", 10, 0);
    // The qualified call picks the base class version, so the label goes into the pin's own list
    // whatever an override would do with it.
    pin->CSchemaAttributePart::AddAttribute(&label);
    CSymbolPartVariant* cell = part->AddPartVariantFor(nullptr);
    const CVlAttribute note = MakeAttribute("NOTE", "n", 10, 0);
    cell->CSchemaAttributePart::AddAttribute(&note);
    // Moving the position alone, as if the texts were stored relative.
    part->TransformObject(CPoint(0, 0), CPoint(100, 200), 0);
    // Whatever the transform did to the texts, they are put back at (10, 0). Only the part's own
    // position is then (100, 200).
    part->GetPartText().SetPosition(10, 0);
    pin->GetNumberText().SetPosition(10, 0);
    pin->CSchemaAttributePart::GetAttribute(0)->SetPosition(10, 0);
    cell->CSchemaAttributePart::GetAttribute(0)->SetPosition(10, 0);
    return part;
  }
};

}  // namespace

TEST_P(PartSchemaTest, OlderFilesHaveTheirTextsMadeAbsolute) {
  const SchemaCase& c = GetParam();
  auto part = RelativePart();
  Bytes bytes = Store(nullptr, part.get());
  // Only the schema number in the class record changes; the data after it stays in the current
  // layout.
  SetClassSchema(bytes, "CSymbolPart", c.partSchema);
  SetClassSchema(bytes, "CSymbolPartPin", c.pinSchema);
  std::vector<CObject*> read = LoadAll(bytes, 1, nullptr);
  std::unique_ptr<CSymbolPart> loaded(dynamic_cast<CSymbolPart*>(read[0]));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetPartPosition(), CPoint(100, 200));

  // Part position plus relative text position: (100 + 10, 200 + 0). Texts that aren't converted
  // stay at (10, 0).
  const CPoint moved(110, 200);
  const CPoint kept(10, 0);
  EXPECT_EQ(loaded->GetPartText().GetAnchor(), c.partTextsMoved ? moved : kept);
  const CSymbolPartVariant* cell = loaded->GetPartVariant(0);
  EXPECT_EQ(cell->CSchemaAttributePart::GetAttribute(0)->GetAnchor(),
            c.partTextsMoved ? moved : kept);
  const CSymbolPartPin* pin = loaded->GetPartPin(0);
  ASSERT_NE(pin, nullptr);
  EXPECT_EQ(pin->GetPart(), loaded.get());
  EXPECT_EQ(pin->GetNumberText().GetAnchor(), c.pinTextsMoved ? moved : kept);
  EXPECT_EQ(pin->CSchemaAttributePart::GetAttribute(0)->GetAnchor(),
            c.pinTextsMoved ? moved : kept);
}

INSTANTIATE_TEST_SUITE_P(Cases, PartSchemaTest, ::testing::ValuesIn(kSchemas),
                         [](const auto& info) {
                           // gtest allows only letters, digits and underscores in test names, so
                           // "both old" becomes "both_old". The names must still differ after this
                           // replacement.
                           std::string name = info.param.name;
                           // isalnum is undefined for negative values, and char may be signed,
                           // hence the cast to unsigned char.
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST_F(ArchiveTest, DirectSerializeAndCloneAreTheCurrentSchema) {
  auto part = std::make_unique<CSymbolPart>();
  part->TransformObject(CPoint(0, 0), CPoint(100, 200), 0);
  // Already absolute. A wrong conversion would add the part position a second time and give (210,
  // 400).
  part->GetPartText().SetPosition(110, 200);

  // A direct Serialize reports no schema: it must not be converted.
  CMemFile file;
  {
    CArchive out(&file, CArchive::store);
    part->Serialize(out);
    out.Close();
  }
  // The same file is written and then read, so it has to be rewound. The writing archive is closed
  // first, because it buffers its output.
  file.SeekToBegin();
  CSymbolPart direct;
  {
    CArchive in(&file, CArchive::load);
    direct.Serialize(in);
  }
  EXPECT_EQ(direct.GetPartText().GetAnchor(), CPoint(110, 200));

  std::unique_ptr<CSchemaPart> clone(part->Clone());
  EXPECT_EQ(static_cast<CSymbolPart*>(clone.get())->GetPartText().GetAnchor(), CPoint(110, 200));
  EXPECT_FALSE(clone->IsDifferent(part.get()));
}

TEST_F(ArchiveTest, VisibleValuesOtherThanOneReadAsHidden) {
  // 2 is the telling case: a plain test for nonzero would make it visible, but only exactly 1
  // counts.
  for (int value : {0, 1, 2}) {
    CSymbolPartPin pin;
    pin.SetVisible(1);
    Bytes bytes = Store(nullptr, &pin);
    // The visible flag follows the three null references (WORD each)
    // after the class tag.
    const size_t tag = symbol_test::FindClassTag(bytes, "CSymbolPartPin");
    // The class record takes 6 bytes (new-class mark, schema and name length, a WORD each) plus
    // the 14 characters of the name. With 6 bytes of null references, the flag lies at tag + 26.
    const size_t at = tag + 6 + sizeof("CSymbolPartPin") - 1 + 3 * 2;
    bytes[at] = static_cast<BYTE>(value);
    std::unique_ptr<CObject> read(LoadAll(bytes, 1, nullptr)[0]);
    EXPECT_EQ(static_cast<CSymbolPartPin*>(read.get())->IsVisible(), value == 1 ? TRUE : FALSE)
        << value;
  }
}

// --- A logical pin of the layout before 550, which led with a point ---

namespace {

// Writes that older layout under a class name of the same length, which
// the test then renames to CSymbolPin.
class XSymbolPin : public CObject {
  DECLARE_SERIAL(XSymbolPin)

 public:
  // Not owned: two pins may name the same point, and the test destroys it.
  CConnection* m_point = nullptr;
  void Serialize(CArchive& ar) override {
    // The archive writes an object in full once and afterwards only refers to it, so a second pin
    // with the same point adds just a reference.
    ar.WriteObject(m_point);
    ar << static_cast<BYTE>(PIN_TYPE_OUTPUT);
    ar.WriteObject(nullptr);
    ar << static_cast<BYTE>(2) << static_cast<BYTE>(5) << static_cast<LONG>(3);
    ar.WriteCount(0);
    CVlText number;
    number.SetText("7");
    number.Serialize(ar);
    SerializeClassTag(ar, RUNTIME_CLASS(CSchemaAttributePart));
    // This class derives from CObject alone, so an empty CSymbolPin is borrowed to write the
    // attribute section that ends the record.
    CSymbolPin tail;
    tail.CSchemaAttributePart::Serialize(ar);
  }
};

// The schema is below 550, which makes the reader expect the leading point once the class is
// renamed.
IMPLEMENT_SERIAL(XSymbolPin, CObject, 535)

}  // namespace

TEST_F(ArchiveTest, OldPinReadsItsPointIntoTheDocumentOnce) {
  CConnection* stored = new CConnection;
  stored->SetPosition(40, 50);
  XSymbolPin first;
  XSymbolPin second;
  first.m_point = stored;
  second.m_point = stored;
  // Both pins go into one stream; in separate streams the point would be written twice and could
  // not be shared on reading.
  Bytes bytes = Store(nullptr, &first, &second);
  CConnection::Destroy(stored);
  // Both names have ten characters, so the name can be replaced in place and no later byte moves.
  RenameClass(bytes, "XSymbolPin", "CSymbolPin");

  std::vector<CObject*> read = LoadAll(bytes, 2, nullptr);
  std::unique_ptr<CSymbolPin> one(dynamic_cast<CSymbolPin*>(read[0]));
  std::unique_ptr<CSymbolPin> two(dynamic_cast<CSymbolPin*>(read[1]));
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(one->GetPinType(), PIN_TYPE_OUTPUT);
  EXPECT_EQ(one->GetSwapId(), 2);
  EXPECT_EQ(one->GetInternalConnectId(), 5);
  EXPECT_EQ(one->GetPinSerial(), 3);
  EXPECT_EQ(one->GetNumber(), "7");
  EXPECT_EQ(one->GetNumberText().GetTextType(), QS_TEXT_PINNUM);

  // The archive was given no document, yet the point that was read ends up in the fixture's m_doc.
  ASSERT_EQ(m_doc.GetNewConnections().size(), 1u) << "one point, named by both pins";
  CConnection* point = m_doc.GetNewConnections()[0];
  EXPECT_EQ(point->GetPosition(), CPoint(40, 50));
  // Empties the list again, so that the check after the second load sees only what that load
  // added.
  m_doc.RemoveConnection(point, TRUE);

  // The current layout has no point in front.
  const Bytes current = Store(nullptr, one.get());
  std::unique_ptr<CObject> again(LoadAll(current, 1, nullptr)[0]);
  EXPECT_TRUE(m_doc.GetNewConnections().empty());
  EXPECT_FALSE(static_cast<CSymbolPin*>(again.get())->IsDifferent(one.get()));
}

// A symbol's map that names one key twice is damage: the read stops at the
// second entry, and what the symbol's parts used from the maps not read yet
// (its variant) is let go of with them (the sanitizers watch). The shape,
// the caller's, goes first.
TEST_F(ArchiveTest, AMapKeyReadTwiceEndsTheRead) {
  GateSpec gate;
  gate.pins = {{{"PKA"}, 0, 20, 2}, {{"PKB"}, 100, 100, 1}};
  auto shape = MakeShape({gate});
  CSymbol symbol(shape.get(), &m_doc);
  PlaceAll(symbol);
  // The shape is stored first, so the symbol's link to it is a reference to an object already
  // read.
  Bytes bytes = Store(&m_doc, shape.get(), &symbol);
  // The shape is deleted when the lambda returns, so the symbol it gives back must not be asked
  // for anything that needs its shape.
  auto load = [&](const Bytes& stream) {
    CMemFile file(stream.data(), static_cast<UINT>(stream.size()));
    CArchive ar(&file, CArchive::load);
    ar.m_pDocument = &m_doc;
    std::unique_ptr<CObject> readShape(ar.ReadObject(nullptr));
    EXPECT_NE(dynamic_cast<CShape*>(readShape.get()), nullptr);
    return std::unique_ptr<CSymbol>(dynamic_cast<CSymbol*>(ar.ReadObject(nullptr)));
  };
  // Sound, the stream reads back.
  {
    // Reading the undamaged stream first shows that the exception below comes from the patch
    // alone.
    std::unique_ptr<CSymbol> loaded = load(bytes);
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(loaded->FindPin("PKA"), nullptr);
    EXPECT_NE(loaded->FindPin("PKB"), nullptr);
  }
  // Every "PKB" of the stream made "PKA": the pin map's second key is its first.
  int patched = 0;
  // The match includes the length byte 3, so "PKB" inside a longer string is left alone. The new
  // text has the same length and the rest of the stream stays in place.
  for (size_t i = 0; i + 4 <= bytes.size(); ++i)
    if (bytes[i] == 3 && bytes[i + 1] == 'P' && bytes[i + 2] == 'K' && bytes[i + 3] == 'B') {
      bytes[i + 3] = 'A';
      ++patched;
    }
  // Without a replaced key the stream would still be sound and the test would prove nothing about
  // duplicates.
  ASSERT_GT(patched, 0);
  try {
    load(bytes);
    ADD_FAILURE() << "a key listed twice was read";
  } catch (const CArchiveException& e) {
    // Other damage raises the same exception type, so the message is checked to make sure that the
    // duplicate key ended the read.
    EXPECT_NE(std::string(e.what()).find("a key listed twice"), std::string::npos) << e.what();
  }
}
