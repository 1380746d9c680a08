// One pin of a sub-shape's drawing: where it meets the gate's body, which
// way it leaves it, how it is drawn, its electrical type and one pin-number
// text per repetition of the gate in the package. Part pins and logical
// pins are made from it, and a part pin draws itself through DrawPin.
#pragma once

#include <memory>
#include <vector>

#include "model/SchemaAttributePart.h"
#include "model/VlRect.h"
#include "model/VlText.h"
#include "platform/mfc/Geometry.h"

class CSchemaDraw;

// Electrical pin types, read by the rule check through the logical pins.
enum PinElectricalType : BYTE {
  PIN_TYPE_INPUT = 0,
  PIN_TYPE_OUTPUT = 1,
  PIN_TYPE_OPEN_COLLECTOR = 2,
  PIN_TYPE_OPEN_EMITTER = 3,
  PIN_TYPE_BIDIRECTIONAL = 4,
  PIN_TYPE_TRISTATE = 5,
  PIN_TYPE_PASSIVE = 6,
  PIN_TYPE_POWER = 7,
  PIN_TYPE_NOT_CONNECTED = 8,
};

// Drawing bits of the style byte. Bits 0x20 to 0x80 mean nothing and are
// kept as they are.
enum ShapePinStyle : BYTE {
  PIN_STYLE_DIRECTION = 0x01,  // direction arrows; with 0x04 a negation triangle
  PIN_STYLE_CLOCK = 0x02,      // clock wedge inside the body
  PIN_STYLE_INVERTED = 0x04,   // inversion circle
  PIN_STYLE_HIDDEN = 0x08,     // not visible
  PIN_STYLE_BUS = 0x10,        // drawn as a bar, no other mark
};

// Directions in which a pin leaves its body.
enum ShapePinOrientation : int {
  PIN_FACES_PLUS_X = 0,
  PIN_FACES_PLUS_Y = 1,
  PIN_FACES_MINUS_X = 2,
  PIN_FACES_MINUS_Y = 3,
};

constexpr bool IsValidPinOrientation(int orientation) {
  return orientation >= PIN_FACES_PLUS_X && orientation <= PIN_FACES_MINUS_Y;
}

class CShapePin : public CSchemaAttributePart {
  DECLARE_SERIAL(CShapePin)

 public:
  static constexpr UINT kSchema = 530;
  static constexpr COLORREF kDefaultColor = 0x808000;

  // A passive pin facing +x at (0, 0), style 0, without number texts or
  // attributes.
  CShapePin();
  ~CShapePin() override;
  CShapePin(const CShapePin&) = delete;
  CShapePin& operator=(const CShapePin&) = delete;

  // Swap id and internal-connect id become 0; number texts and attributes
  // stay.
  void Init(int x, int y, BYTE style, int orientation, BYTE type, COLORREF color);
  // Everything of the source: attributes, fields and number texts (copies).
  void Copy(const CShapePin& source);

  void AddNumberTexts(int count);
  // Copies the text into number text i; FALSE, nothing changed, when i is
  // not below the count.
  BOOL SetNumberText(int i, const CVlText& text);
  // Number text i; a pin with a single number text answers it for every i
  // (a shared supply pin has one number in every repetition); else null.
  CVlText* GetNumberText(int i) const;
  int GetNumberTextCount() const { return static_cast<int>(m_numberTexts.size()); }
  // Deletes every attribute and every number text.
  void RemoveAll();

  // Paints the pin in sub-shape coordinates, turned about the origin by the
  // placement code and moved by offset. The outline is the sub-shape's;
  // highlight wins over selection for the colour.
  void DrawPin(CSchemaDraw* draw, const CVlRect& outline, COLORREF color, const CPoint& offset,
               int placementCode, BOOL highlight, BOOL selected) const;

  // Protocol.
  void Serialize(CArchive& ar) override;
  BOOL IsDifferent(const CSchemaPart* other) const override;
  BOOL IsVisible() const override;

  BYTE GetPinType() const { return m_type; }
  void SetPinType(BYTE type) { m_type = type; }
  BYTE GetStyle() const { return m_style; }
  void SetStyle(BYTE style) { m_style = style; }
  bool HasStyle(BYTE bits) const { return (m_style & bits) == bits; }
  BOOL IsBusPin() const { return (m_style & PIN_STYLE_BUS) != 0; }
  int GetOrientation() const { return m_orientation; }
  CPoint GetBasePoint() const { return CPoint(m_x, m_y); }
  int GetX() const { return m_x; }
  int GetY() const { return m_y; }
  BYTE GetSwapId() const { return m_swapId; }
  void SetSwapId(BYTE id) { m_swapId = id; }
  BYTE GetInternalConnectId() const { return m_internalConnectId; }
  void SetInternalConnectId(BYTE id) { m_internalConnectId = id; }
  COLORREF GetColor() const { return m_color; }
  void SetColor(COLORREF color) { m_color = color; }

 private:
  BYTE m_type = PIN_TYPE_PASSIVE;
  BYTE m_style = 0;
  int m_orientation = PIN_FACES_PLUS_X;
  int m_x = 0;
  int m_y = 0;
  BYTE m_swapId = 0;
  BYTE m_internalConnectId = 0;
  COLORREF m_color = kDefaultColor;
  std::vector<std::unique_ptr<CVlText>> m_numberTexts;
};
