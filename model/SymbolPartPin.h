// One pin of one placed part: what wires connect to. It ties the shape pin
// (drawing and place in shape coordinates), its part (the placement), the
// logical pin of its number and its connection point together, and carries
// a number text, visibility, colour and its own attributes (among them the
// net labels at the pin). Attribute additions and removals by index or
// keyword are mirrored to the other part pins of the same number.
#pragma once

#include "model/SchemaAttributePart.h"
#include "model/VlText.h"

class CShapePin;
class CSymbolPart;
class CSymbolPin;
class CVlRect;

class CSymbolPartPin : public CSchemaAttributePart {
  DECLARE_SERIAL(CSymbolPartPin)

 public:
  static constexpr UINT kSchema = 535;
  // Files below this schema kept the texts relative to the part.
  static constexpr UINT kSchemaSheetCoordinates = 535;
  static constexpr COLORREF kDefaultColor = 0x808000;

  CSymbolPartPin();
  ~CSymbolPartPin() override;
  CSymbolPartPin(const CSymbolPartPin&) = delete;
  CSymbolPartPin& operator=(const CSymbolPartPin&) = delete;

  void Serialize(CArchive& ar) override;

  // --- Protocol ---
  BYTE GetType() const override { return QS_TYPE_SYMBOLPARTPIN; }
  // The pin's point hears of it.
  void LabelsChanged() override;
  BYTE GetPopupMenu() const override { return QS_MENU_INSHEET; }
  void InvalidateScreenArea(CWnd* view) const override;
  // The edited list replaces the attributes through the mirrored
  // operations, so the other part pins of the number follow; entries left
  // empty go.
  BOOL ApplyPropertyPages() override;
  BOOL PropertiesChanged() override { return FALSE; }
  CString GetPropertiesCaption() const override;
  int GetConnectionCount() const override { return 1; }
  CConnection* GetConnection(int index) const override;
  BOOL IsDifferent(const CSchemaPart* other) const override;
  CSchemaPart* GetOwnerPart() override;
  CVlText* AddAttribute(const CVlText* element) override;
  void AddConnection(CConnection* point) override;
  BOOL RemoveAttribute(CVlText* element) override;
  void RemoveAttributes(const CString& keyword) override;
  void RemoveAttributeAt(int index) override;
  void Disconnect(CConnection* point, CNetNumberList* dirtyNets) override;
  void DisconnectAt(int index, CNetNumberList* dirtyNets) override;
  void RemoveConnection(CConnection* point) override;
  void RemoveConnectionAt(int index) override;
  void CollectConnections(CConnectionList* walkers, BOOL viaSymbolPin, BOOL viaInternal) override;
  BOOL IsBus() const override;
  BOOL IsPartPin() const override { return TRUE; }
  BOOL IsVisible() const override { return m_bVisible == 1; }
  BOOL GetConnectedNets(CObArray& nets, int document) const override;

  // With propagate and a logical pin, every part pin of the number first
  // (through the logical pin); then this pin's own list.
  void ReplaceAttributeValue(const CString& keyword, const CString& oldValue,
                             const CString& newValue, BOOL propagate);
  using CSchemaAttributePart::ReplaceAttributeValue;

  // --- Links ---
  // Attributes deleted (not mirrored), part and shape pin cleared, shown
  // again; the pin leaves its logical pin and its connection point.
  void Reset(CNetNumberList* dirtyNets);
  // Stores the logical pin and joins it, taking its number. The previous
  // one is left first.
  void SetSymbolPin(CSymbolPin* symbolPin);
  // Leaves the previous logical pin and joins this one; the same pin again
  // changes nothing.
  void ReplaceLibraryPin(CSymbolPin* symbolPin);
  CSymbolPin* GetSymbolPin() const { return m_pSymbolPin; }
  // A logical pin that ends while still listing this pin: the reference
  // goes, nothing is told.
  void ForgetSymbolPin(const CSymbolPin* symbolPin) {
    if (m_pSymbolPin != symbolPin) return;
    // A pin without its logical pin offers no labels.
    if (GetAttributeCount() > 0) LabelsChanged();
    m_pSymbolPin = nullptr;
  }
  CShapePin* GetShapePin() const { return m_pShapePin; }
  void SetShapePin(CShapePin* shapePin) { m_pShapePin = shapePin; }
  CSymbolPart* GetPart() const { return m_pPart; }
  void SetPart(CSymbolPart* part) { m_pPart = part; }
  CConnection* GetConnectionPoint() const { return m_pConnection; }
  // Drops the point or the logical pin, telling no one: for mending what a
  // damaged stream linked on one side only.
  void ForgetConnection() { m_pConnection = nullptr; }
  void ForgetSymbolPinQuietly() { m_pSymbolPin = nullptr; }
  // Stores the point (its object list is not touched) and makes it active
  // as the pin is visible.
  void SetConnection(CConnection* point);

  // --- Fields ---
  const CVlText& GetNumberText() const { return m_numberText; }
  CVlText& GetNumberText() { return m_numberText; }
  // A copy of the text becomes the number (pin-number kind, owned by this
  // pin); the logical pin takes the value. The pin map is not re-keyed.
  void SetNumberText(const CVlText& text);
  // Visible only for the value 1; the point's active flag follows.
  void SetVisible(int value);
  int GetVisibleValue() const { return m_bVisible; }
  COLORREF GetColor() const { return m_color; }
  void SetColor(COLORREF color) { m_color = color; }

  // --- Copies ---
  // Attributes (not mirrored), shape pin, visibility, colour and number of
  // the source, a private copy of its logical pin and, with joinConnection,
  // its connection point. The part stays null.
  void CopyFrom(const CSymbolPartPin& source, BOOL joinConnection);
  // CopyFrom taking the connection point; with takeNumber 0 the pin keeps
  // the number it had.
  BOOL CopyFrom2(const CSymbolPartPin& source, BOOL takeNumber);

  // Re-targets the pin to another shape pin, keeping what the user changed
  // and the new shape does not set.
  BOOL Reshape(CShapePin* newShapePin, int numberIndex);

  // New label entries (owned by the caller) for the net-name attributes of
  // a pin on a point.
  BOOL GetLabelInfos(CObArray& labels) const;
  BOOL HasLabelAttribute() const;

  // Paints the pin for its part; offset is the part's and unused here.
  void DrawPin(CSchemaDraw* draw, const CVlRect& outline, const CPoint& offset,
               const CPoint& position, int orientation) const;

 protected:
  BOOL ExpandMacro(const CString& keyword, CString& value) const override;

 private:
  // The part's placement, or the origin unturned without a part.
  void GetPartPlacement(CPoint& position, int& orientation) const;
  // Leaves the current logical pin (which may delete itself).
  void LeaveSymbolPin();

  // What the net passes read of a pin (its links) comes before its number
  // text, so that they find it in the cache lines of the object's start.
  CSymbolPin* m_pSymbolPin = nullptr;
  CShapePin* m_pShapePin = nullptr;
  CSymbolPart* m_pPart = nullptr;
  CConnection* m_pConnection = nullptr;
  int m_bVisible = 1;
  COLORREF m_color = kDefaultColor;
  CVlText m_numberText;
};
