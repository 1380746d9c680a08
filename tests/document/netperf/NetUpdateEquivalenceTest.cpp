// Two designs built by the same random edits: one runs the document's net
// update, the other the full-walk reference. After every edit both must
// hold the same nets (members, names, numbers, label names), the same
// points, the same label texts and the same label index.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/reference/FullWalkNetUpdate.h"
#include "app/services/HeadlessShell.h"
#include "app/settings/TraceLog.h"
#include "document/PardoDoc.h"
#include "model/Shape.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"
#include "model/VlAttribute.h"
#include "sheet/Connection.h"
#include "sheet/LabelInfo.h"
#include "sheet/Net.h"
#include "sheet/Sheet.h"
#include "sheet/Wire.h"
#include "tests/support/SymbolFixture.h"

namespace netperf_test {
namespace {

// Sheet 0 and 3 are roots, 1 and 2 sub-sheets of 0: like-named labels
// join on a root and its sub-sheets' blocks but clash between sub-sheets.
constexpr int kSheets = 4;
constexpr int kGrid = 50;
constexpr int kCells = 12;  // a small board, so that edits meet often
const char* const kNames[] = {"A", "B", "CLK", "A-1", "D-7"};

// One design of kSheets sheets; `full` selects the reference update.
class Design {
 public:
  Design(HeadlessShell& shell, bool full) : m_shell(shell), m_full(full) {
    m_doc = std::make_unique<CPardoDoc>();
    Activate();
    for (int s = 0; s < kSheets; ++s) {
      CSheet* sheet = m_doc->AddSheet(std::make_unique<CSheet>());
      sheet->SetDocument(m_doc.get());
      if (s == 1 || s == 2) sheet->SetParentSheet(m_doc->GetSheet(0));
    }
    auto shape = symbol_test::MakeShape(
        {symbol_test::GateSpec{1,
                               {symbol_test::PinSpec{{"1"}, 0, 50, PIN_FACES_MINUS_X},
                                symbol_test::PinSpec{{"2"}, 2 * kGrid, 50}}}},
        "RES");
    m_shape = m_doc->AddShapeCopy(*shape, "RES");
  }
  ~Design() {
    Activate();
    m_doc->ClearDesign();
    m_shell.SetActiveDocument(nullptr);
  }
  Design(const Design&) = delete;
  Design& operator=(const Design&) = delete;

  // The clash mark is shared by every document: each design keeps its own
  // across the interleaved calls, as if it ran alone.
  void Activate() {
    m_shell.SetActiveDocument(m_doc.get());
    CPardoDoc::s_bNetClashRenamed = m_clashMark;
  }
  void Deactivate() { m_clashMark = CPardoDoc::s_bNetClashRenamed; }

  CSheet* Sheet(int s) const { return m_doc->GetSheet(s); }
  CPardoDoc& Doc() { return *m_doc; }

  void AddWire(int s, int x0, int y0, int x1, int y1, const char* label) {
    auto* wire = new CWire;
    wire->SetLine(x0, y0, x1, y1);
    if (label != nullptr) Label(wire, label);
    Sheet(s)->SetTransactionHandle(-2);
    wire->AddToSheet(Sheet(s), FALSE);
    NetPass(TRUE);
  }
  // Zigzag chains of wires entered as a load leaves them: on the sheets,
  // no net pass yet. Every chain's first wire is labelled from the names.
  void AddQuietChains(int chains, int wires) {
    for (int s = 0; s < kSheets; ++s) {
      for (int c = 0; c < chains; ++c) {
        int x = 1000 + c * 300, y = 0;
        for (int w = 0; w < wires; ++w) {
          auto* wire = new CWire;
          const int x1 = w % 2 == 0 ? x + kGrid : x;
          const int y1 = w % 2 == 0 ? y : y + kGrid;
          wire->SetLine(x, y, x1, y1);
          if (w == 0) Label(wire, kNames[(s + c) % 5]);
          Sheet(s)->SetTransactionHandle(-2);
          wire->AddToSheet(Sheet(s), FALSE);
          x = x1;
          y = y1;
        }
      }
    }
  }
  void AddPart(int s, int x, int y) {
    auto symbol = std::make_unique<CSymbol>(m_shape, m_doc.get());
    CSymbolPart* part = symbol->GetPart(0);
    symbol->SetPart(0, part);
    const std::string refdes = "R" + std::to_string(++m_parts);
    m_doc->AddSymbol(symbol, refdes.c_str());
    part->Offset(x, y);
    Sheet(s)->SetTransactionHandle(-2);
    part->AddToSheet(Sheet(s), FALSE);
    NetPass(TRUE);
  }
  // The k-th wire or part of the sheet (in the sheet's order), or null.
  CSchemaPart* ObjectOf(int s, BYTE type, int k) const {
    for (int i = 0; i < Sheet(s)->GetObjectCount(); ++i) {
      auto* object = dynamic_cast<CSchemaPart*>(Sheet(s)->GetObjectAt(i));
      if (object != nullptr && object->GetType() == type && k-- == 0) return object;
    }
    return nullptr;
  }
  // With the interactive update: the label index still lists the labels
  // of an erased wire until it is rebuilt.
  void Erase(int s, CSchemaPart* object) {
    {
      CSuspendRecording suspend(Sheet(s));
      Sheet(s)->RemoveObject(object, m_doc->GetDirtyNets());
    }
    NetPass(TRUE);
  }
  // A label edit: the wire's first label takes the text (or the wire gets
  // one), its net is marked, and the interactive update runs.
  void Relabel(CWire* wire, const char* name) {
    if (CVlAttribute* label = wire->FindAttributeByType(QS_NETNAME))
      label->SetText(name);
    else
      Label(wire, name);
    if (CConnection* point = wire->GetConnection(0))
      m_doc->GetDirtyNets()->AddUnique(point->GetNet());
    Update(TRUE);
  }
  // A label edit on the k-th part pin of the sheet: its net label takes
  // the text (or it gets one; null: the label goes).
  void RelabelPin(int s, int k, const char* name) {
    CSymbolPartPin* pin = nullptr;
    for (int i = 0; pin == nullptr && i < Sheet(s)->GetObjectCount(); ++i)
      if (auto* part = dynamic_cast<CSymbolPart*>(Sheet(s)->GetObjectAt(i)))
        for (int p = 0; p < part->GetPartPinCount(); ++p)
          if (k-- == 0) pin = part->GetPartPin(p);
    if (pin == nullptr) return;
    if (name == nullptr)
      pin->RemoveAttributes("QS_NETNAME");
    else if (CVlAttribute* label = pin->FindAttributeByType(QS_NETNAME))
      label->SetText(name);
    else
      Label(pin, name);
    if (CConnection* point = pin->GetConnectionPoint())
      m_doc->GetDirtyNets()->AddUnique(point->GetNet());
    Update(TRUE);
  }
  void Unlabel(CWire* wire) {
    wire->RemoveAttributes("QS_NETNAME");
    if (CConnection* point = wire->GetConnection(0))
      m_doc->GetDirtyNets()->AddUnique(point->GetNet());
    Update(TRUE);
  }
  void CheckAll() {
    if (m_full)
      FullWalkCheckAllNets(*m_doc);
    else
      m_doc->CheckAllNets();
  }
  void Rebuild() {
    m_doc->RepairAllConnections();
    m_doc->MergeConnectionsIntoNets(nullptr);
    CheckAll();
  }

  // Everything the net passes decide, in terms both designs share: points
  // by (sheet, slot), objects by their place on the sheet.
  std::string Describe() const {
    std::map<const CConnection*, std::pair<int, int>> slots;
    std::map<const CObject*, std::string> objects;
    for (int s = 0; s < kSheets; ++s) {
      for (int p = 0; p < Sheet(s)->GetPointCount(); ++p) slots[Sheet(s)->GetPoint(p)] = {s, p};
      for (int i = 0; i < Sheet(s)->GetObjectCount(); ++i) {
        CObject* object = Sheet(s)->GetObjectAt(i);
        const std::string id = std::to_string(s) + ":" + std::to_string(i);
        objects[object] = "o" + id;
        if (auto* part = dynamic_cast<CSymbolPart*>(object))
          for (int k = 0; k < part->GetPartPinCount(); ++k)
            objects[part->GetPartPin(k)] = "pin" + id + "." + std::to_string(k);
      }
    }
    const auto pointId = [&](const CConnection* point) {
      const auto at = slots.find(point);
      if (at == slots.end()) return std::string("offsheet");
      return std::to_string(at->second.first) + "/" + std::to_string(at->second.second);
    };
    std::ostringstream out;
    for (int n = 0; n < m_doc->GetNetCount(); ++n) {
      const CNet* net = m_doc->GetNet(n);
      out << "net " << net->GetNumber() << " '" << net->GetName().GetString() << "' labels";
      for (int l = 0; l < net->GetLabelCount(); ++l) out << " " << net->GetLabel(l).GetString();
      out << " points";
      for (int p = 0; p < net->GetConnectionCount(); ++p)
        out << " " << pointId(net->GetConnection(p));
      out << "\n";
    }
    for (int s = 0; s < kSheets; ++s) {
      for (int p = 0; p < Sheet(s)->GetPointCount(); ++p) {
        const CConnection* point = Sheet(s)->GetPoint(p);
        out << "point " << s << "/" << p << " at " << point->GetX() << "," << point->GetY()
            << " net " << (point->GetNet() ? point->GetNet()->GetNumber() : -999) << " objects";
        for (int o = 0; o < point->GetObjectCount(); ++o) {
          const auto at = objects.find(point->GetObject(o));
          out << " " << (at == objects.end() ? std::string("?") : at->second);
        }
        out << "\n";
      }
      for (int i = 0; i < Sheet(s)->GetObjectCount(); ++i) {
        auto* wire = dynamic_cast<CWire*>(Sheet(s)->GetObjectAt(i));
        if (wire == nullptr) continue;
        out << "wire " << s << ":" << i << " points";
        for (int p = 0; p < wire->GetConnectionCount(); ++p)
          out << " " << pointId(wire->GetConnection(p));
        out << " labels";
        for (int a = 0; a < wire->GetAttributeCount(); ++a)
          out << " " << wire->GetAttribute(a)->GetText().GetString();
        out << "\n";
      }
    }
    // The label index: the text map in its walking order (which the file
    // keeps), the owner map by owner (its order follows addresses).
    const auto ownerId = [&](const CObject* owner) {
      const auto at = objects.find(owner);
      return at == objects.end() ? std::string("?") : at->second;
    };
    const auto entryId = [&](const CObject* value) {
      const auto* entry = static_cast<const CLabelInfo*>(value);
      int sheet = -1;
      for (int s = 0; s < kSheets; ++s)
        if (entry->GetSheet() == Sheet(s)) sheet = s;
      const CVlAttribute* label = entry->GetLabel();
      return ownerId(label ? label->GetOwner() : nullptr) + "@" + std::to_string(sheet);
    };
    const CMapStringToOb& byText = m_doc->GetLabelIndex().ByText();
    for (POSITION at = byText.GetStartPosition(); at != nullptr;) {
      CString text;
      CObject* value = nullptr;
      byText.GetNextAssoc(at, text, value);
      out << "text '" << text.GetString() << "'";
      const auto* list = static_cast<const CObArray*>(value);
      for (INT_PTR e = 0; e < list->GetSize(); ++e) out << " " << entryId(list->GetAt(e));
      out << "\n";
    }
    std::map<std::string, std::string> owners;
    const CMapPtrToPtr& byOwner = m_doc->GetLabelIndex().ByOwner();
    for (POSITION at = byOwner.GetStartPosition(); at != nullptr;) {
      void* owner = nullptr;
      void* value = nullptr;
      byOwner.GetNextAssoc(at, owner, value);
      std::string& line = owners[ownerId(static_cast<const CObject*>(owner))];
      const auto* list = static_cast<const CObArray*>(value);
      for (INT_PTR e = 0; e < list->GetSize(); ++e) {
        const auto* entry = static_cast<const CLabelInfo*>(list->GetAt(e));
        line += " " + entryId(entry) + "'" +
                (entry->GetLabel() ? entry->GetLabel()->GetText().GetString() : "") + "'";
      }
    }
    for (const auto& [owner, line] : owners) out << "owner " << owner << line << "\n";
    out << "dirty " << m_doc->GetDirtyNets()->GetSize() << " new "
        << m_doc->GetNewConnections().size() << "\n";
    return out.str();
  }

 private:
  static void Label(CSchemaAttributePart* object, const char* name) {
    CVlAttribute label;
    label.SetKeywordAndType("QS_NETNAME", QS_NETNAME);
    label.SetText(name);
    object->AddAttribute(&label);
  }
  void NetPass(BOOL ask) {
    m_doc->MergeConnectionsIntoNets(nullptr);
    Update(ask);
  }
  void Update(BOOL ask) {
    if (m_full)
      FullWalkUpdateNets(*m_doc, ask);
    else
      m_doc->UpdateNets(ask);
  }

  HeadlessShell& m_shell;
  bool m_full;
  std::unique_ptr<CPardoDoc> m_doc;
  CShape* m_shape = nullptr;
  int m_parts = 0;
  BOOL m_clashMark = FALSE;
};

class NetUpdateEquivalence : public ::testing::TestWithParam<unsigned> {
 protected:
  void SetUp() override {
    m_previous = SetShellServices(&m_shell);
    GetTraceLog()->SetOrigin(CPoint(0, 0));
    m_shell.SetDefaultAnswer(IDNO);
  }
  void TearDown() override { SetShellServices(m_previous); }

  HeadlessShell m_shell;

 private:
  CShellServices* m_previous = nullptr;
};

// One random edit, drawn once and applied to both designs.
struct Edit {
  int kind = 0;
  int sheet = 0;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int pick = 0;
  const char* name = nullptr;
};

Edit Draw(std::mt19937& random) {
  const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  Edit edit;
  const int roll = below(100);
  edit.kind = roll < 45   ? 0
              : roll < 55 ? 1
              : roll < 70 ? 2
              : roll < 80 ? 3
              : roll < 85 ? 4
              : roll < 93 ? 5
              : roll < 97 ? 6
                          : 7;
  edit.sheet = below(kSheets);
  edit.x0 = below(kCells) * kGrid;
  edit.y0 = below(kCells) * kGrid;
  const int length = (1 + below(4)) * kGrid;
  const bool horizontal = below(2) == 0;
  edit.x1 = edit.x0 + (horizontal ? length : 0);
  edit.y1 = edit.y0 + (horizontal ? 0 : length);
  edit.pick = below(1000);
  edit.name = below(3) == 0 ? kNames[below(5)] : nullptr;
  if (edit.kind == 3 && edit.name == nullptr) edit.name = kNames[below(5)];
  return edit;
}

// Applies the edit; false when it found nothing to act on.
void Apply(Design& design, const Edit& edit) {
  design.Activate();
  const int s = edit.sheet;
  const auto count = [&](BYTE type) {
    int n = 0;
    while (design.ObjectOf(s, type, n) != nullptr) ++n;
    return n;
  };
  switch (edit.kind) {
    case 0:
      design.AddWire(s, edit.x0, edit.y0, edit.x1, edit.y1, edit.name);
      break;
    case 1:
      design.AddPart(s, edit.x0, edit.y0 - 50);
      break;
    case 2:
    case 3:
    case 4: {
      const int wires = count(QS_TYPE_WIRE);
      if (wires == 0) break;
      auto* wire = static_cast<CWire*>(design.ObjectOf(s, QS_TYPE_WIRE, edit.pick % wires));
      if (edit.kind == 2)
        design.Erase(s, wire);
      else if (edit.kind == 3)
        design.Relabel(wire, edit.name);
      else
        design.Unlabel(wire);
      break;
    }
    case 5: {
      const int parts = count(QS_TYPE_SYMBOLPART);
      if (parts > 0) design.Erase(s, design.ObjectOf(s, QS_TYPE_SYMBOLPART, edit.pick % parts));
      break;
    }
    case 6:
      design.CheckAll();
      break;
    default:
      design.Rebuild();
      break;
  }
  design.Deactivate();
}

TEST_P(NetUpdateEquivalence, EveryEditMatchesTheFullWalk) {
  std::mt19937 random(GetParam());
  Design fast(m_shell, false);
  Design full(m_shell, true);
  constexpr int kEdits = 160;
  for (int step = 0; step < kEdits; ++step) {
    const Edit edit = Draw(random);
    Apply(fast, edit);
    const size_t fastBoxes = m_shell.Boxes().size();
    m_shell.ClearBoxes();
    Apply(full, edit);
    const size_t fullBoxes = m_shell.Boxes().size();
    m_shell.ClearBoxes();
    const std::string got = fast.Describe();
    const std::string want = full.Describe();
    ASSERT_EQ(got, want) << "seed " << GetParam() << ", edit " << step << " (kind " << edit.kind
                         << ")";
    ASSERT_EQ(fastBoxes, fullBoxes) << "seed " << GetParam() << ", edit " << step;
  }
}

// A design loaded whole: one pass net holds every point until the rebuild
// splits it, so long point lists lose many points from anywhere. Then
// edits on the rebuilt design.
TEST_P(NetUpdateEquivalence, RebuildOfALoadedDesignMatchesTheFullWalk) {
  std::mt19937 random(GetParam());
  Design fast(m_shell, false);
  Design full(m_shell, true);
  for (Design* design : {&fast, &full}) {
    design->Activate();
    design->AddQuietChains(8, 9);
    design->Rebuild();
    design->Deactivate();
  }
  m_shell.ClearBoxes();
  ASSERT_EQ(fast.Describe(), full.Describe()) << "seed " << GetParam() << ", the rebuild";
  for (int step = 0; step < 40; ++step) {
    const Edit edit = Draw(random);
    Apply(fast, edit);
    Apply(full, edit);
    ASSERT_EQ(fast.Describe(), full.Describe()) << "seed " << GetParam() << ", edit " << step;
  }
}

// The same edits with part pins' labels edited in between.
TEST_P(NetUpdateEquivalence, PinLabelEditsMatchTheFullWalk) {
  std::mt19937 random(GetParam());
  std::mt19937 pins(GetParam() + 100);
  Design fast(m_shell, false);
  Design full(m_shell, true);
  for (int step = 0; step < 120; ++step) {
    const Edit edit = Draw(random);
    Apply(fast, edit);
    Apply(full, edit);
    if (pins() % 3 == 0) {
      const int k = static_cast<int>(pins() % 8);
      const unsigned pick = pins() % 6;
      const char* name = pick == 5 ? nullptr : kNames[pick];
      for (Design* design : {&fast, &full}) {
        design->Activate();
        design->RelabelPin(edit.sheet, k, name);
        design->Deactivate();
      }
    }
    m_shell.ClearBoxes();
    ASSERT_EQ(fast.Describe(), full.Describe()) << "seed " << GetParam() << ", edit " << step;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, NetUpdateEquivalence, ::testing::Values(1u, 2u, 3u, 5u, 8u, 13u));

// A rebuild may keep the index it filed last only while nothing else has
// changed it: after each change the rebuilt index must be the one filed
// from empty.
struct IndexChange {
  const char* what;
  void (*apply)(CPardoDoc& doc, CWire* wire, CSheet* other);
};

const IndexChange kIndexChanges[] = {
    {"nothing", [](CPardoDoc&, CWire*, CSheet*) {}},
    {"a stray entry filed",
     [](CPardoDoc& doc, CWire* wire, CSheet* other) {
       doc.AddLabelInfo(CLabelInfo(wire->FindAttributeByType(QS_NETNAME), other));
     }},
    {"the owner's entries dropped",
     [](CPardoDoc& doc, CWire* wire, CSheet*) { doc.RemoveLabelInfosOf(wire); }},
    {"the label text changed",
     [](CPardoDoc&, CWire* wire, CSheet*) {
       wire->FindAttributeByType(QS_NETNAME)->SetText("CLK");
     }},
    {"a second label",
     [](CPardoDoc&, CWire* wire, CSheet*) {
       CVlAttribute label;
       label.SetKeywordAndType("QS_NETNAME", QS_NETNAME);
       label.SetText("D-7");
       wire->AddAttribute(&label);
     }},
    {"the label removed",
     [](CPardoDoc&, CWire* wire, CSheet*) { wire->RemoveAttributes("QS_NETNAME"); }},
};

TEST_F(NetUpdateEquivalence, RebuiltLabelIndexIsTheOneFiledFromEmpty) {
  for (const IndexChange& change : kIndexChanges) {
    Design design(m_shell, false);
    design.Activate();
    design.AddWire(0, 0, 0, 200, 0, "A");
    design.AddWire(0, 0, 100, 200, 100, "A-1");
    design.AddWire(3, 0, 0, 0, 200, "B");
    auto* wire = static_cast<CWire*>(design.ObjectOf(0, QS_TYPE_WIRE, 0));
    ASSERT_NE(wire, nullptr);
    design.Doc().RebuildLabelIndex();
    change.apply(design.Doc(), wire, design.Sheet(3));
    design.Doc().RebuildLabelIndex();
    const std::string kept = design.Describe();
    design.Doc().ClearLabelIndex();
    design.Doc().RebuildLabelIndex();
    EXPECT_EQ(kept, design.Describe()) << change.what;
    design.Deactivate();
  }
}

}  // namespace
}  // namespace netperf_test
