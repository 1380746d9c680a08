// A symbol's pins and variants are held by their owner and list the part
// pins and part variants that name them: links left on one side only are
// taken out after the read, also when each side lost as many links as the
// other.
#include <functional>
#include <memory>
#include <vector>

#include "sheet/ReadLinks.h"
#include "tests/support/SymbolFixture.h"

using symbol_test::Bytes;
using symbol_test::GateSpec;
using symbol_test::MakeShape;
using symbol_test::Store;

namespace {

// The links of the symbol's pins and variants that have no other side.
int OneSidedLinks(const CSymbol& symbol) {
  // Each link is checked from the side that holds it: first from the part pins and part variants
  // to their owners, then from the pins and variants back to their users. A pair broken on one
  // side is therefore counted once.
  int count = 0;
  for (int k = 0; k < symbol.GetPartCount(); ++k) {
    const CSymbolPart* part = symbol.GetPart(k);
    if (part == nullptr) continue;
    for (int i = 0; i < part->GetPartPinCount(); ++i) {
      const CSymbolPartPin* partPin = part->GetPartPin(i);
      if (partPin->GetSymbolPin() != nullptr && !partPin->GetSymbolPin()->IsUser(partPin)) ++count;
    }
    for (int i = 0; i < part->GetPartVariantCount(); ++i) {
      const CSymbolPartVariant* partVariant = part->GetPartVariant(i);
      if (partVariant->GetVariant() != nullptr && !partVariant->GetVariant()->IsUser(partVariant))
        ++count;
    }
  }
  // Just these two numbers are walked from the pin's side, and a number that is not found adds
  // nothing. A gate with other pins needs them added here, or their stale users go uncounted.
  for (const char* number : {"VCC", "GND"})
    if (const CSymbolPin* pin = symbol.FindPin(number))
      for (int i = 0; i < pin->GetPartPinCount(); ++i)
        if (pin->GetPartPin(i)->GetSymbolPin() != pin) ++count;
  POSITION position = symbol.GetVariantMap().GetStartPosition();
  while (position != nullptr) {
    CString name;
    CObject* value = nullptr;
    symbol.GetVariantMap().GetNextAssoc(position, name, value);
    const auto* variant = static_cast<const CSymbolVariant*>(value);
    for (int i = 0; i < variant->GetPartVariantCount(); ++i)
      if (variant->GetPartVariant(i)->GetVariant() != variant) ++count;
  }
  return count;
}

// `dropped` is checked twice: against the count made by OneSidedLinks and against what
// MendReadLinks returns.
struct SymbolCase {
  const char* name;
  std::function<void(CSymbol&)> damage;
  int dropped;
};

}  // namespace

class ReadLinksSymbolTest : public SymbolFixture {};

TEST_F(ReadLinksSymbolTest, PinAndVariantLinksLostOnBothSidesAreTakenOut) {
  GateSpec gate;
  // With two parts, a case can break one side of a link in the first part and the opposite side of
  // another link in the second.
  gate.partsPerPackage = 2;
  gate.pins = {{{"vcc"}, 100, 100, 1}, {{"gnd"}, 0, 100, 1}};
  auto shape = MakeShape({gate});
  const SymbolCase cases[] = {
      {"sound links stay", [](CSymbol&) {}, 0},
      {"a pin forgets one part pin and another part pin forgets its pin",
       [](CSymbol& s) {
         // The first part's pin still names vcc, which no longer lists it, while gnd still lists
         // the second part's pin, which names nothing. That makes two one-sided links, yet each
         // side has lost one, so comparing totals would show no difference.
         CSymbolPartPin* first = s.GetPart(0)->FindPartPinByNumber("vcc");
         s.FindPin("vcc")->ForgetUsersIf([first](CObject* user) { return user == first; });
         s.GetPart(1)->FindPartPinByNumber("gnd")->ForgetSymbolPinQuietly();
       },
       2},
      {"a variant forgets one part variant and another part variant forgets it",
       [](CSymbol& s) {
         // The same balance for variants: the first part variant keeps its name for the variant,
         // and the variant keeps the second one in its list.
         CSymbolPartVariant* first = s.GetPart(0)->GetPartVariant(0);
         CSymbolVariant* variant = first->GetVariant();
         variant->ForgetUsersIf([first](CObject* user) { return user == first; });
         s.GetPart(1)->GetPartVariant(0)->ForgetVariant();
       },
       2},
  };
  Bytes bytes;
  {
    CSymbol symbol(shape.get(), &m_doc);
    PlaceAll(symbol);
    ASSERT_GT(symbol.GetPart(0)->GetPartVariantCount(), 0);
    // The sound symbol is stored once, and each case damages its own freshly read copy, so no
    // damage carries over.
    bytes = Store(&m_doc, &symbol);
  }
  for (const SymbolCase& c : cases) {
    SCOPED_TRACE(c.name);
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    ar.m_pDocument = &m_doc;
    std::unique_ptr<CSymbol> loaded(static_cast<CSymbol*>(ar.ReadObject(RUNTIME_CLASS(CSymbol))));
    ASSERT_NE(loaded, nullptr);
    // The shape that was read along with the symbol is owned separately here. Declared after
    // `loaded`, it is destroyed before it.
    std::unique_ptr<CShape> loadedShape(loaded->GetShape());
    ASSERT_EQ(OneSidedLinks(*loaded), 0);
    // As the objects of a damaged stream stand once it is read.
    c.damage(*loaded);
    // Shows that the damage did what the row says before mending is judged by it.
    EXPECT_EQ(OneSidedLinks(*loaded), c.dropped);
    EXPECT_EQ(MendReadLinks(ar), c.dropped);
    EXPECT_EQ(OneSidedLinks(*loaded), 0);
    EXPECT_EQ(MendReadLinks(ar), 0) << "mending again finds nothing";
  }
}
