// What the design fixtures share: a shell without windows installed as the
// shell services, a design with one sheet made current in it, and the user
// edits and readings the tests build their sheets with. Each edit is one
// undo step followed by the document's net passes, as the editing view
// makes it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "app/services/HeadlessShell.h"
#include "app/settings/TraceLog.h"
#include "document/PardoDoc.h"
#include "model/Shape.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"
#include "model/VlAttribute.h"
#include "sheet/Connection.h"
#include "sheet/NameChoice.h"
#include "sheet/Net.h"
#include "sheet/Sheet.h"
#include "sheet/Wire.h"
#include "tests/support/SymbolFixture.h"

namespace design_test {

// A line segment as two end points, for comparing what lies on a sheet.
struct Seg {
  int x0, y0, x1, y1;
  bool operator==(const Seg& o) const {
    return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1;
  }
  bool operator<(const Seg& o) const {
    return std::tie(x0, y0, x1, y1) < std::tie(o.x0, o.y0, o.x1, o.y1);
  }
};

inline std::ostream& operator<<(std::ostream& os, const Seg& s) {
  return os << "(" << s.x0 << "," << s.y0 << ")-(" << s.x1 << "," << s.y1 << ")";
}

inline CVlAttribute NetLabel(const char* name) {
  CVlAttribute label;
  label.SetKeywordAndType("QS_NETNAME", QS_NETNAME);
  label.SetText(name);
  return label;
}

inline void AddLabel(CSchemaAttributePart& object, const char* name) {
  const CVlAttribute label = NetLabel(name);
  object.AddAttribute(&label);
}

// A resistor: body 200 x 100, pin 1 on the left edge facing left, pin 2 on
// the right edge.
inline std::unique_ptr<CShape> ResistorShape(const char* name = "RES") {
  using symbol_test::GateSpec;
  using symbol_test::PinSpec;
  return symbol_test::MakeShape(
      {GateSpec{1, {PinSpec{{"1"}, 0, 50, PIN_FACES_MINUS_X}, PinSpec{{"2"}, 200, 50}}}}, name);
}

// How the starting design is made and how the net passes run on it.
struct DesignSetup {
  const char* sheetName = "S";  // null: the sheet keeps no name
  bool realTimeCheck = false;   // the shell's electrical check after each edit
  bool labelIndexPass = true;   // the net passes end by rebuilding the label index
};

// A test on one design with one root sheet. The derived fixture's SetUp
// calls OpenDesign; TearDown empties the design and puts the previous
// services back.
template <class Shell = HeadlessShell>
class DesignTest : public ::testing::Test {
 protected:
  // What a drawn segment came to: -1 the net choice refused it.
  static constexpr int kRefused = -1;

  // `names`, when given, answers the "Select a Net name" choices until
  // TearDown; the caller keeps it alive that long.
  void OpenDesign(CNetNameChoice* names, const DesignSetup& setup = {}) {
    m_previousShell = SetShellServices(&m_shell);
    m_choiceInstalled = names != nullptr;
    if (m_choiceInstalled) m_previousChoice = SetNetNameChoice(names);
    if (!setup.realTimeCheck) m_shell.Preferences().RealTimeCheck = 0;
    m_labelIndexPass = setup.labelIndexPass;
    GetTraceLog()->SetOrigin(CPoint(0, 0));
    m_doc = std::make_unique<CPardoDoc>();
    m_shell.SetActiveDocument(m_doc.get());
    auto sheet = std::make_unique<CSheet>();
    if (setup.sheetName != nullptr) sheet->SetName(setup.sheetName, FALSE);
    sheet->SetDocument(m_doc.get());
    m_sheet = m_doc->AddSheet(std::move(sheet));
  }
  void TearDown() override {
    m_sheet = nullptr;
    if (m_doc) m_doc->ClearDesign();
    m_shell.SetActiveDocument(nullptr);
    m_doc.reset();
    if (m_choiceInstalled) SetNetNameChoice(m_previousChoice);
    m_choiceInstalled = false;
    SetShellServices(m_previousShell);
  }

  void NetPass(BOOL ask = FALSE) {
    m_doc->MergeConnectionsIntoNets(nullptr);
    m_doc->UpdateNets(ask);
    // Nets take their names from the label index.
    if (m_labelIndexPass) m_doc->RebuildLabelIndex();
  }

  // --- Building the sheet, one user edit each ---

  // A wire segment drawn as the view draws it: the net choice first, then
  // the placement. Answers the placement's result, or kRefused.
  int DrawWire(int x0, int y0, int x1, int y1, const char* label = nullptr) {
    CWire wire;
    wire.SetLine(x0, y0, x1, y1);
    if (label) AddLabel(wire, label);
    CWire* placed = nullptr;
    const std::optional<int> result = PlaceDrawnWire(wire, &placed);
    if (!result) return kRefused;
    NetPass();
    return *result;
  }
  // The edit itself, without the net passes: the placement's result, or
  // nothing when the net choice refused the segment.
  std::optional<int> PlaceDrawnWire(CWire& wire, CWire** placed) {
    m_sheet->SetTransactionHandle(-2);
    CNet* net = m_sheet->GetNetForNewWire(&wire, nullptr);
    if (!net) return std::nullopt;
    return m_sheet->PlaceWire(&wire, net, placed, FALSE);
  }
  // A wire the sheet takes as it is, with no net choice; the sheet owns it.
  CWire* AddWire(CSheet* sheet, int x0, int y0, int x1, int y1, const char* label = nullptr,
                 BOOL ask = FALSE) {
    auto* wire = new CWire;
    wire->SetLine(x0, y0, x1, y1);
    if (label != nullptr) AddLabel(*wire, label);
    sheet->SetTransactionHandle(-2);
    wire->AddToSheet(sheet, FALSE);
    NetPass(ask);
    return wire;
  }

  CShape* AddResistorShape(const char* name = "RES") {
    return m_doc->AddShapeCopy(*ResistorShape(name), name);
  }
  // A new symbol of the shape whose first part takes the first gate.
  std::unique_ptr<CSymbol> NewSymbol(CShape* shape) const {
    auto symbol = std::make_unique<CSymbol>(shape, m_doc.get());
    symbol->SetPart(0, symbol->GetPart(0));  // the gate is taken
    return symbol;
  }
  // The symbol joins the design as `refdes` and its first part lands on
  // the sheet at (x, y).
  CSymbolPart* PlaceSymbol(std::unique_ptr<CSymbol> symbol, const char* refdes, int x, int y,
                           BOOL ask = FALSE) {
    CSymbolPart* part = symbol->GetPart(0);
    EXPECT_TRUE(m_doc->AddSymbol(symbol, refdes));
    part->Offset(x, y);
    m_sheet->SetTransactionHandle(-2);
    part->AddToSheet(m_sheet, FALSE);
    NetPass(ask);
    return part;
  }
  CSymbolPart* PlaceShape(CShape* shape, const char* refdes, int x, int y, BOOL ask = FALSE) {
    return PlaceSymbol(NewSymbol(shape), refdes, x, y, ask);
  }

  // --- Reading the sheet ---

  CConnection* PointAt(int x, int y, CSheet* sheet = nullptr) const {
    return (sheet ? sheet : m_sheet)->FindConnection(x, y, 0);
  }
  CNet* NetAt(int x, int y, CSheet* sheet = nullptr) const {
    CConnection* point = PointAt(x, y, sheet);
    return point ? point->GetNet() : nullptr;
  }
  static CPoint PinAt(const CSymbolPart* part, int i) {
    CPoint at;
    EXPECT_NE(part->GetPinPosition(i, at), nullptr);
    return at;
  }
  static CNet* PinNet(const CSymbolPart* part, int i) {
    CConnection* point = part->GetPartPin(i)->GetConnectionPoint();
    return point ? point->GetNet() : nullptr;
  }
  static CString LabelOf(const CSchemaAttributePart* object) {
    const CVlAttribute* label = object->FindAttributeByType(QS_NETNAME);
    return label ? label->GetText() : CString();
  }
  // The lines of one kind on the sheet, in the sheet's order.
  std::vector<CWire*> LinesOfType(BYTE type) const {
    std::vector<CWire*> lines;
    for (int i = 0; i < m_sheet->GetObjectCount(); ++i) {
      CSchemaPart* object = m_sheet->GetObjectAt(i);
      if (object && object->GetType() == type) lines.push_back(static_cast<CWire*>(object));
    }
    return lines;
  }
  // The same as segments, sorted; direction does not matter.
  std::vector<Seg> SegsOfType(BYTE type) const {
    std::vector<Seg> segs;
    for (const CWire* line : LinesOfType(type)) {
      Seg seg{line->GetStart().x, line->GetStart().y, line->GetEnd().x, line->GetEnd().y};
      if (std::tie(seg.x1, seg.y1) < std::tie(seg.x0, seg.y0))
        seg = Seg{seg.x1, seg.y1, seg.x0, seg.y0};
      segs.push_back(seg);
    }
    std::sort(segs.begin(), segs.end());
    return segs;
  }

  // Every net lists only points that name it back.
  void ExpectNetsNameTheirPoints() const {
    for (int i = 0; i < m_doc->GetNetCount(); ++i) {
      const CNet* net = m_doc->GetNet(i);
      for (int p = 0; p < net->GetConnectionCount(); ++p)
        EXPECT_EQ(net->GetConnection(p)->GetNet(), net);
    }
  }
  void ExpectUniqueNetNumbers(const char* message = "duplicate number") const {
    std::set<int> numbers;
    for (int i = 0; i < m_doc->GetNetCount(); ++i)
      EXPECT_TRUE(numbers.insert(m_doc->GetNet(i)->GetNumber()).second) << message;
  }

  Shell m_shell;
  std::unique_ptr<CPardoDoc> m_doc;
  CSheet* m_sheet = nullptr;  // the document owns it

 private:
  CShellServices* m_previousShell = nullptr;
  CNetNameChoice* m_previousChoice = nullptr;
  bool m_choiceInstalled = false;
  bool m_labelIndexPass = true;
};

}  // namespace design_test
