// The large hierarchical design the design-file benchmarks read and write:
// 100 sheets, 10,000 parts and 30,000 wires, generated once and saved to a
// temporary file.
//
// Every sheet holds 50 chains: a resistor, six wires zigzagging end to end
// (no two collinear, so none merge), a second resistor.
#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/services/HeadlessShell.h"
#include "bench/BenchShapes.h"
#include "bench/BenchTemp.h"
#include "document/DesignFileIO.h"
#include "document/PardoDoc.h"
#include "model/Shape.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "sheet/Sheet.h"
#include "sheet/Wire.h"

namespace benchhierarchy {

constexpr int kSheets = 100;
constexpr int kChainsPerSheet = 50;
constexpr int kWiresPerChain = 6;
constexpr int kChainsPerRow = 10;
constexpr int kResistorWidth = kBenchResistorWidth;
constexpr int kWireLength = 100;
constexpr int kStep = 50;
constexpr int kChainPitch = 2 * kResistorWidth + kWiresPerChain * kWireLength + 200;
constexpr int kRowPitch = 300;

// The shell and one generated design saved to a file, made once for every
// benchmark of the run.
class Fixture {
 public:
  explicit Fixture(const char* stem = "vl_designfile_bench")
      : m_path(BenchTempPath(stem, ".QSSCH").string()) {
    SetShellServices(&m_shell);
    const auto t0 = std::chrono::steady_clock::now();
    m_doc = std::make_unique<CPardoDoc>();
    m_shell.SetActiveDocument(m_doc.get());
    m_resistor = m_doc->AddShapeCopy(*MakeBenchResistor(), "RES");
    CSheet* root = m_doc->GetSheet(0);
    root->SetName("MAIN", FALSE);
    for (int s = 0; s < kSheets; ++s) {
      CSheet* sheet = root;
      if (s > 0) {
        auto sub = std::make_unique<CSheet>(m_doc->FindShape("QS_SHEETSHAPE"), m_doc.get());
        CString name;
        name.Format("S%d", s);
        sub->SetName(name, FALSE);
        sub->SetParentSheet(root);
        sheet = m_doc->AddSheet(std::move(sub));
      }
      for (int c = 0; c < kChainsPerSheet; ++c) AddChain(sheet, c);
      // One net pass per sheet, as a load of an older file would run it.
      m_doc->MergeConnectionsIntoNets(nullptr);
      m_doc->UpdateNets(FALSE);
    }
    m_doc->RebuildLabelIndex();
    m_generateSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    WriteDesignFile(*m_doc, m_path.c_str());
    m_bytes = std::filesystem::file_size(m_path);
  }
  ~Fixture() {
    m_doc->ClearDesign();
    m_shell.SetActiveDocument(nullptr);
    m_doc.reset();
    std::remove(m_path.c_str());
    SetShellServices(nullptr);
  }
  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;

  CPardoDoc& Doc() { return *m_doc; }
  HeadlessShell& Shell() { return m_shell; }
  const std::string& Path() const { return m_path; }
  std::uintmax_t Bytes() const { return m_bytes; }
  double GenerateSeconds() const { return m_generateSeconds; }
  int Parts() const { return m_parts; }
  int Wires() const { return m_wires; }

 private:
  void AddChain(CSheet* sheet, int c) {
    CPoint at((c % kChainsPerRow) * kChainPitch + kResistorWidth,
              (c / kChainsPerRow) * kRowPitch + 100);
    PlaceResistor(sheet, at.x - kResistorWidth, at.y - 50);
    for (int w = 0; w < kWiresPerChain; ++w) {
      CPoint next = at;
      if (w % 2 == 0)
        next.x += kWireLength;
      else
        next.y += (w % 4 == 1) ? -kStep : kStep;
      auto* wire = new CWire;
      wire->SetLine(at.x, at.y, next.x, next.y);
      sheet->SetTransactionHandle(-2);
      wire->AddToSheet(sheet, FALSE);
      ++m_wires;
      at = next;
    }
    PlaceResistor(sheet, at.x, at.y - 50);
  }
  void PlaceResistor(CSheet* sheet, int x, int y) {
    auto symbol = std::make_unique<CSymbol>(m_resistor, m_doc.get());
    CSymbolPart* part = symbol->GetPart(0);
    symbol->SetPart(0, part);
    CString refdes;
    refdes.Format("R%d", ++m_parts);
    m_doc->AddSymbol(symbol, refdes);
    part->Offset(x, y);
    sheet->SetTransactionHandle(-2);
    part->AddToSheet(sheet, FALSE);
  }

  HeadlessShell m_shell;
  std::string m_path;
  std::unique_ptr<CPardoDoc> m_doc;
  CShape* m_resistor = nullptr;
  int m_parts = 0;
  int m_wires = 0;
  double m_generateSeconds = 0;
  std::uintmax_t m_bytes = 0;
};

}  // namespace benchhierarchy
