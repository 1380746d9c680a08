// The design the net benchmarks grow: rows of chains, each a resistor, a
// run of wires end to end and a second resistor, on a document of its own.
#pragma once

#include <memory>
#include <string>

#include "app/services/HeadlessShell.h"
#include "app/settings/TraceLog.h"
#include "bench/BenchShapes.h"
#include "document/PardoDoc.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/VlAttribute.h"
#include "model/VlRect.h"
#include "sheet/Connection.h"
#include "sheet/DocSymbolIndex.h"
#include "sheet/Sheet.h"
#include "sheet/Wire.h"

inline constexpr int kWiresPerChain = 10;
inline constexpr int kWireLength = 100;
inline constexpr int kResistorWidth = kBenchResistorWidth;
inline constexpr int kChainsPerRow = 40;
inline constexpr int kRowPitch = 200;
inline constexpr int kStep = 50;
inline constexpr int kChainPitch = 2 * kResistorWidth + kWiresPerChain * kWireLength + 200;

// One document with one root sheet, owned for the life of a benchmark.
class BenchChainDesign {
 public:
  BenchChainDesign() {
    m_previous = SetShellServices(&m_shell);
    GetTraceLog()->SetOrigin(CPoint(0, 0));
    m_doc = std::make_unique<CPardoDoc>();
    m_shell.SetActiveDocument(m_doc.get());
    m_sheet = m_doc->AddSheet(std::make_unique<CSheet>());
    m_sheet->SetDocument(m_doc.get());
    m_resistor = m_doc->AddShapeCopy(*MakeBenchResistor(), "RES");
  }
  ~BenchChainDesign() {
    m_doc->ClearDesign();
    m_shell.SetActiveDocument(nullptr);
    m_doc.reset();
    SetShellServices(m_previous);
  }
  BenchChainDesign(const BenchChainDesign&) = delete;
  BenchChainDesign& operator=(const BenchChainDesign&) = delete;

  // Enters `chains` chains without running the net passes, as a load does.
  // A chain zigzags (right, up, right, down, ...) so that no two of its
  // wires are collinear and merge. With labels every chain's first wire
  // carries a net label of its own.
  void AddChains(int chains, bool labels = false) { AddChainsTo(m_sheet, chains, labels); }
  // Another root sheet of the same design.
  CSheet* AddRootSheet() {
    CSheet* sheet = m_doc->AddSheet(std::make_unique<CSheet>());
    sheet->SetDocument(m_doc.get());
    return sheet;
  }
  void AddChainsTo(CSheet* sheet, int chains, bool labels = false) {
    // Ids are drawn from one index for the whole run, not one per symbol.
    CDocSymbolIndex ids(m_doc.get());
    for (int c = 0; c < chains; ++c) {
      CPoint at = ChainStart(c);
      PlaceResistor(sheet, at.x - kResistorWidth, at.y - 50);
      for (int w = 0; w < kWiresPerChain; ++w) {
        CPoint next = at;
        if (w % 2 == 0)
          next.x += kWireLength;
        else
          next.y += (w % 4 == 1) ? -kStep : kStep;
        CWire* wire = Enter(at.x, at.y, next.x, next.y, sheet);
        if (labels && w == 0) {
          CVlAttribute label;
          label.SetKeywordAndType("QS_NETNAME", QS_NETNAME);
          label.SetText(("N" + std::to_string(c)).c_str());
          wire->AddAttribute(&label);
        }
        at = next;
      }
      PlaceResistor(sheet, at.x, at.y - 50);
    }
  }
  // The middle of a horizontal wire in the middle of the design: a stub
  // from there makes a tee.
  static CPoint TeeOf(int chains) {
    const CPoint start = ChainStart(chains / 2);
    return CPoint(start.x + 2 * kWireLength + kWireLength / 2, start.y);
  }

  CWire* Enter(int x0, int y0, int x1, int y1, CSheet* sheet = nullptr) {
    if (sheet == nullptr) sheet = m_sheet;
    auto* wire = new CWire;
    wire->SetLine(x0, y0, x1, y1);
    sheet->SetTransactionHandle(-2);
    wire->AddToSheet(sheet, FALSE);
    return wire;
  }
  void NetPass(BOOL ask) {
    m_doc->MergeConnectionsIntoNets(nullptr);
    m_doc->UpdateNets(ask);
  }
  void Erase(CSchemaPart* object) {
    CSuspendRecording suspend(m_sheet);
    m_sheet->RemoveObject(object, m_doc->GetDirtyNets());
    NetPass(FALSE);
  }

  CPardoDoc& Doc() { return *m_doc; }
  CSheet& Sheet() { return *m_sheet; }
  // The sheet's frame becomes the box around all its objects; answers it.
  CRect FitFrameToObjects() {
    CRect box;
    for (int i = 0; i < m_sheet->GetObjectCount(); ++i) {
      const CRect r = m_sheet->GetObjectAt(i)->GetBoundingRect().GetRect();
      if (i == 0) box = r; else box.UnionRect(box, r);
    }
    m_sheet->SetFrameRect(CVlRect(box.left, box.top, box.right, box.bottom));
    return m_sheet->GetFrameRect().GetRect();
  }

 private:
  static CPoint ChainStart(int c) {
    return CPoint((c % kChainsPerRow) * kChainPitch + kResistorWidth,
                  (c / kChainsPerRow) * kRowPitch + 100);
  }
  void PlaceResistor(CSheet* sheet, int x, int y) {
    auto symbol = std::make_unique<CSymbol>(m_resistor, m_doc.get());
    CSymbolPart* part = symbol->GetPart(0);
    symbol->SetPart(0, part);  // the gate is taken
    const std::string refdes = "R" + std::to_string(++m_parts);
    m_doc->AddSymbol(symbol, refdes.c_str());
    part->Offset(x, y);
    sheet->SetTransactionHandle(-2);
    part->AddToSheet(sheet, FALSE);
  }

  HeadlessShell m_shell;
  CShellServices* m_previous = nullptr;
  std::unique_ptr<CPardoDoc> m_doc;
  CSheet* m_sheet = nullptr;
  CShape* m_resistor = nullptr;
  int m_parts = 0;
};
