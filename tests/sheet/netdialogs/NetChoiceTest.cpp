// The real-time rule check before a wire or a label joins nets, and the
// rename orders a label dropped on a wire needs.
#include "sheet/NetRename.h"
#include "sheet/StoreObject.h"
#include "tests/sheet/netdialogs/NetDialogsFixture.h"

namespace netdialogs_test {
namespace {

constexpr int kWarning = 1;
constexpr int kError = 2;

class NetChoiceTest : public DesignTest {
 protected:
  void SetUp() override {
    DesignTest::SetUp();
    CPinConnectRules& rules = m_shell.Preferences().PinConnectRules;
    rules.SetRule(PIN_TYPE_OUTPUT, PIN_TYPE_OUTPUT, kError);
    rules.SetRule(PIN_TYPE_TRISTATE, PIN_TYPE_OUTPUT, kWarning);
    rules.SetRule(PIN_TYPE_INPUT, PIN_TYPE_OUTPUT, 0);
    // A warning asks whether to show it: no.
    m_shell.SetDefaultAnswer(IDNO);
  }
  void TearDown() override {
    if (m_sheet) m_sheet->GetSelectionStore()->GetFloatingSelection().RemoveAll();
    m_floating.reset();  // before the document it was made for
    DesignTest::TearDown();
  }

  // A label floating in the selection store, as while it is dragged.
  void FloatLabel(const char* text) {
    m_floating = std::make_unique<CVlAttribute>();
    m_floating->SetKeywordAndType("QS_NETNAME", QS_NETNAME);
    m_floating->SetText(text);
    m_sheet->GetSelectionStore()->GetFloatingSelection().Add(
        static_cast<CSchemaPart*>(m_floating.get()));
  }
  // A wire entering the sheet without the net passes after it, so that the
  // nets it bridges are not joined yet.
  CWire* Bridge(int x0, int y0, int x1, int y1) {
    auto* wire = new CWire;
    wire->SetLine(x0, y0, x1, y1);
    m_sheet->SetTransactionHandle(-2);
    wire->AddToSheet(m_sheet, FALSE);
    return wire;
  }
  CWire* WireFrom(int x, int y) const {
    for (CWire* wire : Wires())
      if (wire->GetStart() == CPoint(x, y) || wire->GetEnd() == CPoint(x, y)) return wire;
    return nullptr;
  }

  std::unique_ptr<CVlAttribute> m_floating;
};

struct CheckCase {
  const char* what;
  BYTE first, second;  // the types of the two pins the wiring meets
  int realTime;
  bool throughNets;  // joins two wired nets rather than the two pins
  bool placed;
};

TEST_F(NetChoiceTest, TheRealTimeCheckRefusesAWireThatJoinsForbiddenPins) {
  const CheckCase cases[] = {
      {"two outputs", PIN_TYPE_OUTPUT, PIN_TYPE_OUTPUT, 1, false, false},
      {"two outputs, check off", PIN_TYPE_OUTPUT, PIN_TYPE_OUTPUT, 0, false, true},
      {"input and output", PIN_TYPE_INPUT, PIN_TYPE_OUTPUT, 1, false, true},
      {"a warning only", PIN_TYPE_TRISTATE, PIN_TYPE_OUTPUT, 1, false, true},
      {"two outputs through their nets", PIN_TYPE_OUTPUT, PIN_TYPE_OUTPUT, 1, true, false},
      {"a warning through the nets", PIN_TYPE_TRISTATE, PIN_TYPE_OUTPUT, 1, true, true},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    // R1's pin 2 at (200, 50), R2's pin 1 at (1000, 50).
    PlacePart("R1", 0, 0, PIN_TYPE_INPUT, c.first);
    PlacePart("R2", 1000, 0, c.second, PIN_TYPE_INPUT);
    if (c.throughNets) {
      ASSERT_EQ(DrawWire(200, 50, 200, 300), 1);
      ASSERT_EQ(DrawWire(1000, 50, 1000, 300), 1);
      ASSERT_NE(NetAt(200, 50), NetAt(1000, 50));
    }
    m_shell.Preferences().RealTimeCheck = c.realTime;
    const size_t wiresBefore = Wires().size();

    const int result = c.throughNets ? DrawWire(200, 300, 1000, 300) : DrawWire(200, 50, 1000, 50);

    EXPECT_EQ(result, c.placed ? 1 : kRefused);
    EXPECT_EQ(Wires().size() > wiresBefore, c.placed);
    if (c.placed) {
      ASSERT_NE(NetAt(200, 50), nullptr);
      EXPECT_EQ(NetAt(200, 50), NetAt(1000, 50)) << "one net";
    } else {
      EXPECT_TRUE(!NetAt(200, 50) || NetAt(200, 50) != NetAt(1000, 50)) << "still apart";
    }
  }
}

TEST_F(NetChoiceTest, TheRealTimeCheckRefusesALabelThatJoinsForbiddenPins) {
  for (int realTime : {1, 0}) {
    SCOPED_TRACE(realTime);
    TearDown();
    SetUp();
    PlacePart("R1", 0, 0, PIN_TYPE_INPUT, PIN_TYPE_OUTPUT);
    PlacePart("R2", 1000, 0, PIN_TYPE_OUTPUT, PIN_TYPE_INPUT);
    ASSERT_EQ(DrawWire(200, 50, 200, 300), 1);
    ASSERT_EQ(DrawWire(1000, 50, 1000, 300, "Q"), 1);
    m_shell.Preferences().RealTimeCheck = realTime;
    FloatLabel("Q");
    CWire* target = WireFrom(200, 50);
    ASSERT_NE(target, nullptr);
    CObArray orders;

    EXPECT_EQ(m_sheet->CheckLabelOnLine(target, orders), realTime ? FALSE : TRUE);

    EXPECT_TRUE(LabelsOf(target).empty()) << "the trial label is taken back";
    EXPECT_EQ(orders.GetSize(), realTime ? 0 : 1);
    for (INT_PTR i = 0; i < orders.GetSize(); ++i) delete orders.GetAt(i);
  }
}

// What the nets of the traced label are called before the check.
enum Setup { kNamedAndAutomatic, kAutomaticNotLowest, kTwoAutomatic, kNamesDiffer };

struct OrderCase {
  const char* what;
  Setup setup;
  const char* chosen;  // in the name choice; null: it is not shown
  BOOL result;
  // The order's name and names; "first"/"second" stand for the automatic
  // names the two nets had.
  const char* name;
  std::vector<const char*> names;
};

TEST_F(NetChoiceTest, ALabelJoiningNetsGivesTheRenameOrderOfTheSurvivingName) {
  const OrderCase cases[] = {
      {"a named and an automatic net", kNamedAndAutomatic, nullptr, TRUE, "D", {"first"}},
      {"an automatic name above a free one", kAutomaticNotLowest, nullptr, TRUE, "D", {"first"}},
      {"two automatic nets", kTwoAutomatic, nullptr, TRUE, "first", {"second"}},
      {"differing names, the dropped label's chosen", kNamesDiffer, "B", TRUE, "B", {"A"}},
      {"differing names, the target's chosen", kNamesDiffer, "A", TRUE, "A", {"B"}},
      {"differing names, cancelled", kNamesDiffer, "", FALSE, nullptr, {}},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    CWire* target = nullptr;
    switch (c.setup) {
      case kNamedAndAutomatic:
        ASSERT_EQ(DrawWire(0, 0, 100, 0), 1);
        ASSERT_EQ(DrawWire(300, 0, 400, 0, "D"), 1);
        target = WireFrom(0, 0);
        FloatLabel("D");
        break;
      case kAutomaticNotLowest: {
        // The lowest automatic name is free again once its net is gone.
        ASSERT_EQ(DrawWire(1000, 0, 1100, 0), 1);
        ASSERT_EQ(DrawWire(0, 0, 100, 0), 1);
        ASSERT_EQ(DrawWire(300, 0, 400, 0, "D"), 1);
        {
          CSuspendRecording suspend(m_sheet);
          m_sheet->RemoveObject(WireFrom(1000, 0), m_doc->m_pDirtyNets);
        }
        NetPass();
        ASSERT_EQ(NetAt(0, 0)->GetName(), "$$0001");
        target = WireFrom(0, 0);
        FloatLabel("D");
        break;
      }
      case kTwoAutomatic:
        ASSERT_EQ(DrawWire(0, 0, 0, 100), 1);
        ASSERT_EQ(DrawWire(300, 0, 300, 100), 1);
        target = WireFrom(0, 0);
        Bridge(0, 100, 300, 100);
        break;
      case kNamesDiffer:
        // The target belongs to net A without carrying its label.
        ASSERT_EQ(DrawWire(0, 0, 0, 100, "A"), 1);
        ASSERT_EQ(DrawWire(0, 100, 100, 100), 1);
        ASSERT_EQ(DrawWire(300, 0, 400, 0, "B"), 1);
        target = WireFrom(100, 100);
        FloatLabel("B");
        break;
    }
    ASSERT_NE(target, nullptr);
    const CString first = NetAt(0, 0)->GetName();
    const CString second = NetAt(300, 0)->GetName();
    const std::vector<CString> targetLabels = LabelsOf(target);
    if (c.chosen) m_names.QueueChoice(c.chosen);
    CObArray orders;
    orders.Add(new CNetRename("STALE", m_doc.get(), m_sheet));
    const size_t shownBefore = m_names.Requests().size();  // the chooser outlives each case

    EXPECT_EQ(m_sheet->CheckLabelOnLine(target, orders), c.result);

    EXPECT_EQ(LabelsOf(target), targetLabels) << "the trial labels are taken back";
    EXPECT_EQ(m_names.Requests().size() - shownBefore, c.chosen ? 1u : 0u);
    if (c.chosen && m_names.Requests().size() > shownBefore) {
      std::vector<CString> shown = m_names.Requests().back().names;
      std::sort(shown.begin(), shown.end());
      EXPECT_EQ(shown, (std::vector<CString>{"A", "B"}));
      const auto& values = m_names.Requests().back().values;
      ASSERT_EQ(values.size(), 2u);
      EXPECT_NE(values[0], values[1]) << "each name with the number of its own net";
    }
    if (!c.name) {
      EXPECT_EQ(orders.GetSize(), 0);
      continue;
    }
    ASSERT_EQ(orders.GetSize(), 1);
    const auto* order = static_cast<CNetRename*>(orders.GetAt(0));
    auto resolve = [&](const char* text) {
      return CString(text) == "first" ? first : CString(text) == "second" ? second : CString(text);
    };
    EXPECT_EQ(order->m_strName, resolve(c.name));
    ASSERT_EQ(order->m_names.GetSize(), static_cast<INT_PTR>(c.names.size()));
    for (size_t i = 0; i < c.names.size(); ++i)
      EXPECT_EQ(order->m_names.GetAt(static_cast<INT_PTR>(i)), resolve(c.names[i]));
    // The orders are applied after the check: the names must still be those
    // of nets of the document.
    for (INT_PTR i = 0; i < order->m_names.GetSize(); ++i) {
      bool found = false;
      for (int n = 0; n < m_doc->GetNetCount(); ++n)
        found = found || m_doc->GetNet(n)->GetName() == order->m_names.GetAt(i);
      EXPECT_TRUE(found) << order->m_names.GetAt(i).GetString();
    }
    EXPECT_EQ(order->m_pDocument, m_doc.get());
    EXPECT_EQ(order->m_pSheet, m_sheet);
    delete order;
  }
}

}  // namespace
}  // namespace netdialogs_test
