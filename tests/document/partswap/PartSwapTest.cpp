// Undo and redo of changes to a placed part: the part on the sheet and the
// stored copy exchange their contents.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Shape.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"
#include "model/SymbolPartVariant.h"
#include "model/SymbolPin.h"
#include "model/SymbolVariant.h"
#include "tests/support/NetFixture.h"

namespace {

using netmaint_test::NetFixture;

// Places two-pin parts that share one resistor shape and runs each edit through the sheet's undo
// record. The tests keep their CSymbolPart pointer across undo and redo, because the object on the
// sheet stays the same and only its contents change.
class PartSwapTest : public NetFixture {
 protected:
  void SetUp() override {
    NetFixture::SetUp();
    m_shape = AddResistorShape();
    ASSERT_NE(m_shape, nullptr);
  }

  CSymbolPart* Place(const char* refdes, int x, int y) { return PlaceShape(m_shape, refdes, x, y); }
  // One user edit of the part, recorded as a change.
  template <class Edit>
  void Change(CSymbolPart* part, Edit edit) {
    // The copy has to be taken before the edit runs: ChangeObject receives it as the state to go
    // back to.
    CSchemaPart* before = part->CreateUndoCopy();
    m_sheet->SetTransactionHandle(-2);
    edit();
    m_sheet->ChangeObject(before, part);
    NetPass();
  }
  // Lists the pin numbers in part pin order and checks each pin on the way. A pin without a
  // logical pin is reported and left out, so the list comes back shorter and the caller's
  // comparison fails too.
  static std::vector<std::string> Numbers(const CSymbolPart* part) {
    std::vector<std::string> numbers;
    for (int i = 0; i < part->GetPartPinCount(); ++i) {
      const CSymbolPartPin* pin = part->GetPartPin(i);
      const CSymbolPin* logical = pin->GetSymbolPin();
      EXPECT_NE(logical, nullptr);
      if (logical == nullptr) continue;
      // The part pin, its logical pin and the symbol's pin map agree.
      EXPECT_EQ(pin->GetNumberText().GetText(), logical->GetNumber());
      EXPECT_EQ(part->GetOwner()->FindPin(logical->GetNumber()), logical);
      numbers.emplace_back(logical->GetNumber());
    }
    return numbers;
  }
  // Needs one entry in numbers for each part pin, since the index is not checked.
  static void Renumber(CSymbolPart* part, const std::vector<std::string>& numbers) {
    // Through free numbers, as the pin dialog does it.
    CSymbol* owner = part->GetOwner();
    // Pass 0 parks the pins on T0 and T1, pass 1 gives the wanted numbers. For a swap to {"2",
    // "1"}, a single pass would ask for "2" on the first pin while the second still holds it.
    for (int pass = 0; pass < 2; ++pass) {
      for (int i = 0; i < part->GetPartPinCount(); ++i) {
        CSymbolPin* logical = part->GetPartPin(i)->GetSymbolPin();
        // Starting from a copy of the pin's text keeps everything but the string as it was.
        CVlText text(logical->GetNumberText());
        if (pass == 0)
          text.SetText(CString("T") + CString(std::to_string(i).c_str()));
        else
          text.SetText(numbers[static_cast<size_t>(i)].c_str());
        ASSERT_TRUE(logical->SetNumberText(text, owner));
      }
    }
  }

  CShape* m_shape = nullptr;
};

// The wire joins pin 1 of R1 to pin 0 of R2 and stays where it is while R2 moves by 500, so the
// shared net has to break on the move, return on undo and break again on redo.
TEST_F(PartSwapTest, UndoingAMoveReconnectsThePartAndRedoMovesItAgain) {
  CSymbolPart* r1 = Place("R1", 0, 0);
  CSymbolPart* r2 = Place("R2", 1000, 0);
  CSymbol* owner = r2->GetOwner();
  const CPoint from = PinAt(r1, 1);
  const CPoint to = PinAt(r2, 0);
  CWire* wire = Wire(from.x, from.y, to.x, to.y);
  ASSERT_NE(PinNet(r2, 0), nullptr);
  ASSERT_EQ(PinNet(r2, 0), PinNet(r1, 1));

  Change(r2, [&] {
    // The pins let go of their points before the offset and are connected again after it. In the
    // other order, the part would already stand elsewhere while still attached to the points of
    // its old place.
    r2->DetachConnections(m_doc->m_pDirtyNets, FALSE);
    r2->Offset(0, 500);
    r2->RepairConnections(m_sheet);
  });
  EXPECT_EQ(r2->GetPartPosition(), CPoint(1000, 500));
  EXPECT_FALSE(r2->GetPartPin(0)->GetConnectionPoint()->HasObject(wire));

  m_sheet->Undo(TRUE);
  EXPECT_EQ(r2->GetPartPosition(), CPoint(1000, 0));
  EXPECT_EQ(r2->GetOwner(), owner);
  EXPECT_TRUE(m_sheet->ContainsObject(r2));
  // Fetched anew after each step, as the exchange can leave the pin on another point object than
  // before.
  CConnection* point = r2->GetPartPin(0)->GetConnectionPoint();
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->GetSheet(), m_sheet);
  // Compared with the position noted before the move, not with what the pin reports now, so a pin
  // and point that are wrong together would still show.
  EXPECT_EQ(CPoint(point->GetX(), point->GetY()), to);
  EXPECT_TRUE(point->HasObject(wire));
  ASSERT_NE(PinNet(r2, 0), nullptr);
  EXPECT_EQ(PinNet(r2, 0), PinNet(r1, 1));
  EXPECT_EQ(Numbers(r2), (std::vector<std::string>{"1", "2"}));
  ExpectConsistentNets();

  m_sheet->Redo();
  EXPECT_EQ(r2->GetPartPosition(), CPoint(1000, 500));
  EXPECT_EQ(r2->GetOwner(), owner);
  point = r2->GetPartPin(0)->GetConnectionPoint();
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(CPoint(point->GetX(), point->GetY()), PinAt(r2, 0));
  EXPECT_FALSE(point->HasObject(wire));
  // The moved pin may have no net or one of its own; both count as separated from R1.
  EXPECT_TRUE(PinNet(r2, 0) == nullptr || PinNet(r2, 0) != PinNet(r1, 1));
  ExpectConsistentNets();
}

TEST_F(PartSwapTest, PinNumbersComeBackOnUndoWhateverTheyBlocked) {
  struct Case {
    const char* name;
    std::vector<std::string> numbers;
  };
  // "0 1" and the swap need the retry: a pin's old number is still held by
  // the other pin when its turn comes.
  const Case cases[] = {
      {"one renamed", {"5", "2"}}, {"both renamed", {"7", "8"}}, {"shifted down", {"0", "1"}},
      {"shifted up", {"2", "3"}},  {"swapped", {"2", "1"}},
  };
  int x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh part at its own place: x = 0 gives R1, x = 2000 gives R3.
    CSymbolPart* part = Place(("R" + std::to_string(x / 1000 + 1)).c_str(), x, 0);
    x += 1000;
    Change(part, [&] { Renumber(part, c.numbers); });
    EXPECT_EQ(Numbers(part), c.numbers);

    m_sheet->Undo(TRUE);
    EXPECT_EQ(Numbers(part), (std::vector<std::string>{"1", "2"}));
    m_sheet->Redo();
    EXPECT_EQ(Numbers(part), c.numbers);
    // A second undo shows that the redo left the stored copy with the old numbers, ready to be
    // exchanged once more.
    m_sheet->Undo(TRUE);
    EXPECT_EQ(Numbers(part), (std::vector<std::string>{"1", "2"}));
    // The pins still stand on their own points on the sheet.
    for (int i = 0; i < part->GetPartPinCount(); ++i) {
      CConnection* point = part->GetPartPin(i)->GetConnectionPoint();
      ASSERT_NE(point, nullptr);
      EXPECT_EQ(point->GetSheet(), m_sheet);
      EXPECT_EQ(CPoint(point->GetX(), point->GetY()), PinAt(part, i));
    }
  }
}

TEST_F(PartSwapTest, AnUndoCopyLeadsToNothingTheSymbolHolds) {
  CSymbolPart* r1 = Place("R1", 0, 0);
  CSymbol* owner = r1->GetOwner();
  // Noted before the copy is made, as the measure for both sides: the copy's pins must differ from
  // these, the live part's pins must be these again.
  std::vector<CSymbolPin*> logical;
  for (int i = 0; i < r1->GetPartPinCount(); ++i)
    logical.push_back(r1->GetPartPin(i)->GetSymbolPin());

  CSchemaPart* copy = r1->CreateUndoCopy();
  auto* part = dynamic_cast<CSymbolPart*>(copy);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->GetOwner(), nullptr);
  for (int i = 0; i < part->GetPartPinCount(); ++i) {
    const CSymbolPin* pin = part->GetPartPin(i)->GetSymbolPin();
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->GetOwner(), nullptr);
    EXPECT_NE(pin, logical[static_cast<size_t>(i)]);
  }
  for (int i = 0; i < part->GetPartVariantCount(); ++i) {
    const CSymbolVariant* variant = part->GetPartVariant(i)->GetVariant();
    // A part variant may lack a symbol variant; where there is one, it must have no owner, like
    // the copied pins.
    if (variant != nullptr) EXPECT_EQ(variant->GetOwner(), nullptr);
  }
  // The live part is back on its own symbol's pins, first among their users.
  EXPECT_EQ(r1->GetOwner(), owner);
  for (int i = 0; i < r1->GetPartPinCount(); ++i) {
    EXPECT_EQ(r1->GetPartPin(i)->GetSymbolPin(), logical[static_cast<size_t>(i)]);
    EXPECT_EQ(logical[static_cast<size_t>(i)]->GetPartPin(0), r1->GetPartPin(i));
  }
  // Unlike in Change, the copy is not handed to the sheet here, so the test has to end it itself.
  copy->Destroy();  // leak-checked: the copy must not have dragged the symbol along
}

}  // namespace
