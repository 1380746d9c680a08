// A document made current in a shell without windows, and the small pieces
// the registry tests build designs from: shapes of one gate kind, symbols
// under designators, sheets, nets and a labelled line on a point.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/services/HeadlessShell.h"
#include "document/PardoDoc.h"
#include "model/DocVariant.h"
#include "model/Shape.h"
#include "model/ShapePin.h"
#include "model/SubShape.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"
#include "model/VlAttribute.h"
#include "sheet/Connection.h"
#include "sheet/LabelInfo.h"
#include "sheet/Net.h"
#include "sheet/Sheet.h"

namespace registry_test {

// A wire or bus stand-in on one point: enough for the label index, which
// asks an object its type, its points and its attributes.
class LabelledLine : public CSchemaAttributePart {
 public:
  explicit LabelledLine(BYTE type = QS_TYPE_WIRE) : m_type(type) {}
  ~LabelledLine() override {
    if (m_point != nullptr) m_point->DropObject(this);
  }

  BYTE GetType() const override { return m_type; }
  BOOL IsBus() const override { return m_type == QS_TYPE_BUS; }
  int GetConnectionCount() const override { return m_point != nullptr ? 1 : 0; }
  CConnection* GetConnection(int i) const override { return i == 0 ? m_point : nullptr; }
  void AddConnection(CConnection* point) override {
    m_point = point;
    point->AddObject(this);
  }
  void RemoveConnection(CConnection* point) override {
    if (point == m_point) m_point = nullptr;
  }
  void Disconnect(CConnection* point, CNetNumberList*) override {
    if (point != m_point) return;
    m_point = nullptr;
    point->DropObject(this);
  }

  // Adds (or retexts) the line's net label; answers the attribute.
  CVlAttribute* Label(const char* text, const char* keyword = "QS_NETNAME") {
    CVlAttribute label;
    label.SetKeyword(keyword);
    label.SetText(text);
    return static_cast<CVlAttribute*>(AddAttribute(&label));
  }

 private:
  BYTE m_type;
  CConnection* m_point = nullptr;
};

// One gate kind repeated `parts` times per package, with one pin numbered
// 1, 2, ... per repetition; the designator template is `prefix`.
inline std::unique_ptr<CShape> MakeShape(int parts, const char* prefix = "U?",
                                         const char* name = "GATE") {
  auto shape = std::make_unique<CShape>();
  shape->Reset();
  shape->SetName(name);
  shape->GetNameText().SetText(prefix);
  CSubShape gate;
  gate.SetPartsPerPackage(parts);
  gate.SetOutline(0, 0, 100, 100);
  gate.GetNameText().SetText("$");
  CShapePin pin;
  pin.Init(0, 50, 0, 0, PIN_TYPE_INPUT, 0);
  pin.AddNumberTexts(parts);
  for (int i = 0; i < parts; ++i) {
    CVlText number;
    CString text;
    text.Format("%d", i + 1);
    number.SetText(text);
    pin.SetNumberText(i, number);
  }
  gate.AddShapePin(pin);
  shape->AddSubShape(gate);
  return shape;
}

}  // namespace registry_test

class RegistryFixture : public ::testing::Test {
 public:
  void SetUp() override {
    m_previous = SetShellServices(&m_shell);
    m_doc = std::make_unique<CPardoDoc>();
    m_shell.SetActiveDocument(m_doc.get());
    // The tests build their designs from nothing: no built-in sheet shape,
    // root sheet or default variant.
    m_doc->ClearDesign();
  }
  void TearDown() override {
    m_lines.clear();
    m_doc.reset();
    SetShellServices(m_previous);
  }

  CPardoDoc& Doc() { return *m_doc; }

  // A symbol registered under refdes, whose own designator text is refdes
  // too unless `text` says otherwise.
  CSymbol* AddSymbol(const char* refdes, CShape* shape = nullptr, const char* text = nullptr) {
    auto symbol = shape != nullptr ? std::make_unique<CSymbol>(shape, m_doc.get())
                                   : std::make_unique<CSymbol>();
    symbol->SetShape(shape);
    symbol->GetRefText().SetText(text != nullptr ? text : refdes);
    CSymbol* raw = symbol.get();
    if (!m_doc->AddSymbol(symbol, refdes)) return nullptr;
    return raw;
  }

  CShape* AddShape(std::unique_ptr<CShape> shape) {
    const CString name = shape->GetName();
    CShape* raw = shape.get();
    EXPECT_TRUE(m_doc->AddShape(shape, name));
    return raw;
  }

  CSheet* AddSheet(const char* name, CSheet* parent = nullptr) {
    auto sheet = std::make_unique<CSheet>();
    sheet->SetName(name, FALSE);
    if (parent != nullptr)
      sheet->SetParentSheet(parent);
    else
      sheet->SetDocument(m_doc.get());
    return m_doc->AddSheet(std::move(sheet));
  }

  CNet* AddNet(int number, const char* name) {
    CNet net;
    net.SetNumber(number);
    net.SetName(name);
    return m_doc->AddNet(net);
  }

  // A point of the sheet (the document owns it) with a labelled line on it.
  registry_test::LabelledLine* AddLine(CSheet* sheet, const char* label, CNet* net = nullptr) {
    auto* point = new CConnection;
    sheet->AddConnection(point);
    m_doc->AddConnection(point);
    if (net != nullptr) net->AddConnection(point, TRUE);
    m_lines.push_back(std::make_unique<registry_test::LabelledLine>());
    m_lines.back()->AddConnection(point);
    if (label != nullptr) m_lines.back()->Label(label);
    return m_lines.back().get();
  }

  HeadlessShell m_shell;
  CShellServices* m_previous = nullptr;
  std::unique_ptr<CPardoDoc> m_doc;
  std::vector<std::unique_ptr<registry_test::LabelledLine>> m_lines;
};
