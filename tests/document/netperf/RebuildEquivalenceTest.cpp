// Designs read from a file and rebuilt twice: once by the document's
// RebuildAllNets, once by the full-walk reference. Both must end with the
// same nets (numbers, names, label names, points), the same points and
// label index, and so write the same bytes.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/services/HeadlessShell.h"
#include "app/settings/TraceLog.h"
#include "document/DesignFileIO.h"
#include "document/PardoDoc.h"
#include "model/Shape.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/VlAttribute.h"
#include "platform/mfc/File.h"
#include "sheet/Bus.h"
#include "sheet/Connection.h"
#include "sheet/LabelInfo.h"
#include "sheet/Net.h"
#include "sheet/Sheet.h"
#include "sheet/Wire.h"
#include "tests/support/SymbolFixture.h"
#include "tests/support/reference/FullWalkRebuild.h"

namespace netperf_test {
namespace {

constexpr int kGrid = 50;
const char* const kLabels[] = {"A", "B", "CLK", "A-1", "D-7"};

// How a random design is made before it is saved.
struct DesignKind {
  const char* name;
  int sheets;       // sheet 1 is a sub-sheet of sheet 0 when there are more
  int edits;        // random wires and parts per sheet
  int cells;        // the board's size in grid steps: small boards crowd
  bool netPasses;   // a net pass after every edit (a design saved with nets)
  int labelEvery;   // one wire in this many is labelled
  int twins = 0;    // points doubled where they lie before saving, per sheet
  // Buses, slanted wires and wires longer than the index files in cells
  // (on its short list, which every line query reads) among the lines.
  bool oddLines = false;
};

const DesignKind kKinds[] = {
    {"one crowded sheet as a load leaves it", 1, 120, 10, false, 4},
    {"four sheets with nets", 4, 60, 14, true, 3},
    {"four sheets as a load leaves them", 4, 60, 14, false, 3},
    {"a large sparse sheet", 1, 400, 60, false, 8},
    // Coincident points, as an interrupted edit leaves them: the rebuild
    // merges them, and nets fall apart and join.
    {"one crowded sheet with doubled points", 1, 120, 10, false, 4, 12},
    {"four sheets with nets and doubled points", 4, 60, 14, true, 3, 6},
    {"one crowded sheet of buses, slants and long lines", 1, 120, 10, false, 4, 6, true},
    {"two sheets with nets, buses, slants and long lines", 2, 80, 14, true, 3, 0, true},
};

class Builder {
 public:
  Builder(const DesignKind& kind, unsigned seed) : m_kind(kind), m_random(seed) {
    m_doc = std::make_unique<CPardoDoc>();
    for (int s = 0; s < kind.sheets; ++s) {
      CSheet* sheet = m_doc->AddSheet(std::make_unique<CSheet>());
      sheet->SetDocument(m_doc.get());
      if (s == 1) sheet->SetParentSheet(m_doc->GetSheet(0));
    }
    auto shape = symbol_test::MakeShape(
        {symbol_test::GateSpec{1,
                               {symbol_test::PinSpec{{"1"}, 0, 50, PIN_FACES_MINUS_X},
                                symbol_test::PinSpec{{"2"}, 2 * kGrid, 50}}}},
        "RES");
    m_shape = m_doc->AddShapeCopy(*shape, "RES");
  }
  ~Builder() { m_doc->ClearDesign(); }

  // The design's "Contents" stream.
  std::vector<BYTE> Build() {
    for (int s = 0; s < m_kind.sheets; ++s)
      for (int e = 0; e < m_kind.edits; ++e) Edit(m_doc->GetSheet(s));
    for (int s = 0; s < m_kind.sheets; ++s)
      for (int t = 0; t < m_kind.twins; ++t) Twin(m_doc->GetSheet(s));
    CMemFile file;
    WriteDesignContents(*m_doc, file);
    return file.Data();
  }

 private:
  int Below(int n) { return static_cast<int>(m_random() % static_cast<unsigned>(n)); }
  void Edit(CSheet* sheet) {
    const int x = Below(m_kind.cells) * kGrid, y = Below(m_kind.cells) * kGrid;
    if (Below(6) == 0) {
      auto symbol = std::make_unique<CSymbol>(m_shape, m_doc.get());
      CSymbolPart* part = symbol->GetPart(0);
      symbol->SetPart(0, part);
      const std::string refdes = "R" + std::to_string(++m_parts);
      m_doc->AddSymbol(symbol, refdes.c_str());
      part->Offset(x, y - 50);
      sheet->SetTransactionHandle(-2);
      part->AddToSheet(sheet, FALSE);
    } else {
      int length = (1 + Below(4)) * kGrid;
      const bool horizontal = Below(2) == 0;
      const int odd = m_kind.oddLines ? Below(10) : -1;
      // Across the whole board and far beyond, crossing the rest.
      if (odd == 0) length = 400 * CSheetIndex::kCellSize;
      CWire* wire = odd == 1 || odd == 2 ? new CBus : new CWire;
      if (odd == 3 || odd == 4)
        wire->SetLine(x, y, x + length, y + (odd == 3 ? length : -length));
      else
        wire->SetLine(x, y, x + (horizontal ? length : 0), y + (horizontal ? 0 : length));
      if (Below(m_kind.labelEvery) == 0) {
        CVlAttribute label;
        label.SetKeywordAndType("QS_NETNAME", QS_NETNAME);
        label.SetText(kLabels[Below(5)]);
        wire->AddAttribute(&label);
      }
      sheet->SetTransactionHandle(-2);
      wire->AddToSheet(sheet, FALSE);
    }
    if (m_kind.netPasses) {
      m_doc->MergeConnectionsIntoNets(nullptr);
      m_doc->UpdateNets(FALSE);
    }
  }

  // One or two more points where a point lies, each on some of the lines
  // through it, some in the net of another point.
  void Twin(CSheet* sheet) {
    if (sheet->GetPointCount() == 0) return;
    const CPoint at = sheet->GetPoint(Below(sheet->GetPointCount()))->GetPosition();
    std::vector<CWire*> through;
    for (int i = 0; i < sheet->GetObjectCount(); ++i)
      if (auto* line = dynamic_cast<CWire*>(sheet->GetObjectAt(i)))
        if (CSheet::IsPointOnLine(line->GetLine(), at, line->IsEndsOnly())) through.push_back(line);
    if (through.empty()) return;
    for (int twins = 1 + Below(2); twins > 0; --twins) {
      auto* twin = new CConnection;
      twin->SetPosition(at.x, at.y);
      sheet->AddConnection(twin);
      for (CWire* line : through)
        if (Below(2) == 0) line->AddConnection(twin);
      if (twin->GetObjectCount() == 0) through.front()->AddConnection(twin);
      const CConnection* other = sheet->GetPoint(Below(sheet->GetPointCount()));
      if (other->GetNet() && Below(2) == 0) other->GetNet()->AddConnection(twin, TRUE);
    }
  }

  const DesignKind& m_kind;
  std::mt19937 m_random;
  std::unique_ptr<CPardoDoc> m_doc;
  CShape* m_shape = nullptr;
  int m_parts = 0;
};

// Everything the rebuild decides, with points named by (sheet, slot) and
// objects by their place on their sheet.
std::string Describe(CPardoDoc& doc) {
  std::map<const CObject*, std::string> names;
  for (int s = 0; s < doc.GetSheetCount(); ++s) {
    CSheet* sheet = doc.GetSheet(s);
    for (int p = 0; p < sheet->GetPointCount(); ++p)
      names[sheet->GetPoint(p)] = std::to_string(s) + "/" + std::to_string(p);
    for (int i = 0; i < sheet->GetObjectCount(); ++i)
      names[sheet->GetObjectAt(i)] = "o" + std::to_string(s) + ":" + std::to_string(i);
  }
  const auto name = [&](const CObject* object) {
    const auto at = names.find(object);
    return at == names.end() ? std::string("?") : at->second;
  };
  std::ostringstream out;
  for (int n = 0; n < doc.GetNetCount(); ++n) {
    const CNet* net = doc.GetNet(n);
    out << "net " << net->GetNumber() << " '" << net->GetName().GetString() << "' labels";
    for (int l = 0; l < net->GetLabelCount(); ++l) out << " " << net->GetLabel(l).GetString();
    out << " points";
    for (int p = 0; p < net->GetConnectionCount(); ++p) out << " " << name(net->GetConnection(p));
    out << "\n";
  }
  for (int s = 0; s < doc.GetSheetCount(); ++s) {
    CSheet* sheet = doc.GetSheet(s);
    for (int p = 0; p < sheet->GetPointCount(); ++p) {
      const CConnection* point = sheet->GetPoint(p);
      out << "point " << name(point) << " at " << point->GetX() << "," << point->GetY() << " net "
          << (point->GetNet() ? point->GetNet()->GetNumber() : -999) << " objects";
      for (int o = 0; o < point->GetObjectCount(); ++o) out << " " << name(point->GetObject(o));
      out << "\n";
    }
    for (int i = 0; i < sheet->GetObjectCount(); ++i)
      if (auto* wire = dynamic_cast<CWire*>(sheet->GetObjectAt(i))) {
        out << "wire " << name(wire) << " points";
        for (int p = 0; p < wire->GetConnectionCount(); ++p)
          out << " " << name(wire->GetConnection(p));
        for (int a = 0; a < wire->GetAttributeCount(); ++a)
          out << " '" << wire->GetAttribute(a)->GetText().GetString() << "'";
        out << "\n";
      }
  }
  const CMapStringToOb& byText = doc.GetLabelIndex().ByText();
  for (POSITION at = byText.GetStartPosition(); at != nullptr;) {
    CString text;
    CObject* value = nullptr;
    byText.GetNextAssoc(at, text, value);
    out << "text '" << text.GetString() << "'";
    const auto* list = static_cast<const CObArray*>(value);
    for (INT_PTR e = 0; e < list->GetSize(); ++e) {
      const auto* entry = static_cast<const CLabelInfo*>(list->GetAt(e));
      const CVlAttribute* label = entry->GetLabel();
      out << " " << name(label ? label->GetOwner() : nullptr);
    }
    out << "\n";
  }
  out << "dirty " << doc.GetDirtyNets()->GetSize() << " new " << doc.GetNewConnections().size()
      << "\n";
  return out.str();
}

std::vector<BYTE> Contents(CPardoDoc& doc) {
  CMemFile file;
  WriteDesignContents(doc, file);
  return file.Data();
}

class RebuildEquivalence : public ::testing::TestWithParam<unsigned> {
 protected:
  void SetUp() override {
    m_previous = SetShellServices(&m_shell);
    GetTraceLog()->SetOrigin(CPoint(0, 0));
    m_shell.SetDefaultAnswer(IDNO);
  }
  void TearDown() override {
    m_shell.SetActiveDocument(nullptr);
    SetShellServices(m_previous);
  }

  // A fresh document read from the stream, the load check off: the nets
  // are as the file holds them.
  std::unique_ptr<CPardoDoc> Read(const std::vector<BYTE>& bytes) {
    auto doc = std::make_unique<CPardoDoc>();
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    ReadDesignContents(*doc, file);
    return doc;
  }

  HeadlessShell m_shell;

 private:
  CShellServices* m_previous = nullptr;
};

TEST_P(RebuildEquivalence, ARebuiltDesignMatchesTheFullWalk) {
  for (const DesignKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    std::vector<BYTE> saved;
    {
      Builder builder(kind, GetParam());
      saved = builder.Build();
    }
    std::unique_ptr<CPardoDoc> fast = Read(saved);
    std::unique_ptr<CPardoDoc> full = Read(saved);
    // The second time over a design whose nets are whole already.
    for (int round = 1; round <= 2; ++round) {
      SCOPED_TRACE(round == 1 ? "first rebuild" : "second rebuild");
      m_shell.SetActiveDocument(fast.get());
      fast->RebuildAllNets();
      const size_t fastBoxes = m_shell.Boxes().size();
      m_shell.ClearBoxes();
      m_shell.SetActiveDocument(full.get());
      FullWalkRebuildAllNets(*full);
      const size_t fullBoxes = m_shell.Boxes().size();
      m_shell.ClearBoxes();
      EXPECT_GT(fast->GetNetCount(), 0);
      ASSERT_EQ(Describe(*fast), Describe(*full)) << "seed " << GetParam();
      EXPECT_EQ(fastBoxes, fullBoxes) << "seed " << GetParam();
      // The same bytes written: nets, numbers, names and label index alike.
      m_shell.SetActiveDocument(fast.get());
      const std::vector<BYTE> fastBytes = Contents(*fast);
      m_shell.SetActiveDocument(full.get());
      EXPECT_TRUE(fastBytes == Contents(*full)) << "seed " << GetParam();
    }
    for (CPardoDoc* doc : {fast.get(), full.get()}) {
      m_shell.SetActiveDocument(doc);
      doc->ClearDesign();
    }
  }
}

// A sheet can be read while the points of its list still are (a point's
// objects come before its position in the file): every point must still
// be filed where it lies once the design is read.
TEST_P(RebuildEquivalence, EveryPointReadIsFiledAtItsPosition) {
  for (const DesignKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    std::vector<BYTE> saved;
    {
      Builder builder(kind, GetParam());
      saved = builder.Build();
    }
    std::unique_ptr<CPardoDoc> doc = Read(saved);
    m_shell.SetActiveDocument(doc.get());
    for (int s = 0; s < doc->GetSheetCount(); ++s) {
      CSheet* sheet = doc->GetSheet(s);
      for (int p = 0; p < sheet->GetPointCount(); ++p) {
        CConnection* point = sheet->GetPoint(p);
        std::uint64_t order = 0;
        bool found = false;
        while (CConnection* at = sheet->NextPointAt(point->GetX(), point->GetY(), order))
          found = found || at == point;
        EXPECT_TRUE(found) << "sheet " << s << " point " << p << " at " << point->GetX() << ","
                           << point->GetY();
      }
    }
    doc->ClearDesign();
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RebuildEquivalence, ::testing::Values(1u, 2u, 3u, 5u, 8u, 13u));

}  // namespace
}  // namespace netperf_test
