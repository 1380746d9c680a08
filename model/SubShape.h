// The drawing of one kind of gate of a component: its graphics, its outline
// box, its pins, its name, the template of a part's designator extension,
// how many such gates one package holds and whether the gate may be swapped
// with a gate of another symbol.
#pragma once

#include <memory>
#include <vector>

#include "model/2DDraw.h"
#include "model/SchemaAttributePart.h"
#include "model/ShapePin.h"
#include "model/VlRect.h"
#include "model/VlText.h"

class CSubShape : public CSchemaAttributePart {
  DECLARE_SERIAL(CSubShape)

 public:
  static constexpr UINT kSchema = 530;
  // Files are trusted up to this many gates in one package; beyond it a
  // count can only be damage (a symbol makes one part per gate).
  static constexpr int kMaxPartsPerPackage = 4096;

  CSubShape();
  ~CSubShape() override;
  CSubShape(const CSubShape&) = delete;
  CSubShape& operator=(const CSubShape&) = delete;

  void SetOutline(int x1, int y1, int x2, int y2);
  // Appends a copy of the pin (CShapePin::Copy) and answers it.
  CShapePin* AddShapePin(const CShapePin& pin);
  // Deletes attributes, primitives and pins; swap flag and parts per
  // package become 1. Name, name text and outline stay.
  void RemoveAll();
  void CopyFrom(const CSubShape& other);
  BOOL IsEqual(const CSubShape& other) const;
  // The first pin whose number text for repetition i is exactly `number`.
  CShapePin* FindPinByNumber(int i, const CString& number) const;
  // -1 when the pin is not one of this sub-shape's.
  int GetPinIndex(const CShapePin* pin) const;

  int GetPinCount() const { return static_cast<int>(m_pins.size()); }
  CShapePin* GetPin(int i) const;
  C2DDraw& GetDrawing() { return m_drawing; }
  const C2DDraw& GetDrawing() const { return m_drawing; }
  CVlRect& GetOutline() { return m_outline; }
  const CVlRect& GetOutline() const { return m_outline; }
  CVlText& GetNameText() { return m_nameText; }
  const CVlText& GetNameText() const { return m_nameText; }
  const CString& GetName() const { return m_name; }
  void SetName(const CString& name) { m_name = name; }
  int GetPartsPerPackage() const { return m_partsPerPackage; }
  void SetPartsPerPackage(int count) { m_partsPerPackage = count; }
  BOOL GetExternalSwap() const { return m_externalSwap; }
  void SetExternalSwap(BOOL swap) { m_externalSwap = swap; }

  // Protocol.
  void Serialize(CArchive& ar) override;
  // The origin and orientation 0.
  void GetPosition(CPoint& point, int& orientation) const override;
  // The outline box (when enabled) and the drawing; pins are drawn by the
  // part pins. Nothing at all when the outline is off-screen.
  void DrawTransformed(CSchemaDraw* draw, const CPoint& before, const CPoint& after, int code,
                       int flag) const override;
  void Draw(CSchemaDraw* draw, int selectionOnly) const override;
  CVlRect GetBoundingRect() const override;

 private:
  void DrawOutlineAndBody(CSchemaDraw* draw, const CPoint* before, const CPoint* after,
                          int code) const;

  C2DDraw m_drawing;
  CString m_name;
  BOOL m_externalSwap = TRUE;
  CVlText m_nameText;
  int m_partsPerPackage = 1;
  CVlRect m_outline;
  std::vector<std::unique_ptr<CShapePin>> m_pins;
};
