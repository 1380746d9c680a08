// A shell without windows with one current document, shapes built from a
// short description, and archive helpers for the symbol tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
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
#include "model/SymbolPartVariant.h"
#include "model/SymbolPin.h"
#include "model/SymbolVariant.h"
#include "model/VlAttribute.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/File.h"
#include "platform/qsgen/Helpers.h"

namespace symbol_test {

using Bytes = std::vector<BYTE>;

// One pin of a gate: its number in each repetition (one entry: the same
// number in every repetition), where it sits and which way it faces.
struct PinSpec {
  std::vector<const char*> numbers;
  int x = 0;
  int y = 0;
  int orientation = 0;
  BYTE internalConnect = 0;
  BYTE style = 0;
};

struct GateSpec {
  int partsPerPackage = 1;
  std::vector<PinSpec> pins;
  const char* nameTemplate = "$";
  int width = 200;
  int height = 100;
};

inline std::unique_ptr<CShape> MakeShape(const std::vector<GateSpec>& gates,
                                         const char* name = "GATE") {
  auto shape = std::make_unique<CShape>();
  shape->Reset();
  shape->SetName(name);
  shape->GetNameText().SetText("U?");
  for (const GateSpec& gate : gates) {
    CSubShape sub;
    sub.SetPartsPerPackage(gate.partsPerPackage);
    sub.SetOutline(0, 0, gate.width, gate.height);
    sub.GetNameText().SetText(gate.nameTemplate);
    for (const PinSpec& spec : gate.pins) {
      CShapePin pin;
      pin.Init(spec.x, spec.y, spec.style, spec.orientation, PIN_TYPE_INPUT, 0x808000);
      pin.SetInternalConnectId(spec.internalConnect);
      pin.AddNumberTexts(static_cast<int>(spec.numbers.size()));
      for (size_t i = 0; i < spec.numbers.size(); ++i) {
        CVlText number;
        number.SetText(spec.numbers[i]);
        pin.SetNumberText(static_cast<int>(i), number);
      }
      sub.AddShapePin(pin);
    }
    shape->AddSubShape(sub);
  }
  return shape;
}

// Stores the objects in one archive.
template <class... Objects>
Bytes Store(CDocument* document, const Objects*... objects) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar.m_pDocument = document;
    (ar.WriteObject(objects), ...);
    ar.Close();
  }
  return file.Data();
}

// Reads `count` objects back from one archive.
inline std::vector<CObject*> LoadAll(const Bytes& bytes, int count, CDocument* document) {
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  ar.m_pDocument = document;
  std::vector<CObject*> read;
  for (int i = 0; i < count; ++i) read.push_back(ar.ReadObject(nullptr));
  return read;
}

// The offset of the first new-class tag of the named class.
inline size_t FindClassTag(const Bytes& bytes, const std::string& name) {
  const auto it = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
  EXPECT_NE(it, bytes.end()) << name;
  // 0xFFFF, WORD schema, WORD length, then the name.
  return static_cast<size_t>(it - bytes.begin()) - 6;
}

inline void SetClassSchema(Bytes& bytes, const std::string& name, WORD schema) {
  const size_t tag = FindClassTag(bytes, name);
  bytes[tag + 2] = static_cast<BYTE>(schema);
  bytes[tag + 3] = static_cast<BYTE>(schema >> 8);
}

inline void RenameClass(Bytes& bytes, const std::string& from, const std::string& to) {
  ASSERT_EQ(from.size(), to.size());
  const auto it = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
  ASSERT_NE(it, bytes.end());
  std::copy(to.begin(), to.end(), it);
}

inline CVlAttribute MakeAttribute(const char* keyword, const char* value, int x = 0, int y = 0) {
  CVlAttribute attribute;
  attribute.SetText(value);
  attribute.SetKeyword(keyword);
  attribute.SetPosition(x, y);
  return attribute;
}

}  // namespace symbol_test

class SymbolFixture : public ::testing::Test {
 protected:
  void SetUp() override { m_shell.SetActiveDocument(&m_doc); }
  void TearDown() override {
    // The document ends while this shell is current, so nothing it does on
    // the way reaches another test's shell.
    m_ownedDoc.reset();
    m_shell.SetActiveDocument(nullptr);
    SetShellServices(m_previous);
  }

  // A visible one becomes the active design variant.
  CDocVariant* AddDesignVariant(const char* name, int number, BOOL visible) {
    if (visible)
      for (const auto& other : m_doc.m_variants) other->SetVisible(FALSE);
    auto variant = std::make_unique<CDocVariant>();
    variant->SetName(name);
    variant->SetNumber(number);
    variant->SetVisible(visible);
    return m_doc.AddVariant(std::move(variant));
  }

  // Attaches every part of the symbol to it, as placing them does.
  static void PlaceAll(CSymbol& symbol) {
    for (int k = 0; k < symbol.GetPartCount(); ++k)
      if (CSymbolPart* part = symbol.GetPart(k)) symbol.SetPart(k, part);
  }

  // The shell is installed before the document is made: a new document
  // makes itself current.
  HeadlessShell m_shell;
  CShellServices* m_previous = SetShellServices(&m_shell);
  std::unique_ptr<CPardoDoc> m_ownedDoc = std::make_unique<CPardoDoc>();
  CPardoDoc& m_doc = *m_ownedDoc;
};
