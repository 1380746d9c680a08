// One gate of a symbol, the object a sheet holds for a placed component: a
// position and orientation, the sub-shape it draws, its gate letter, one
// part pin per shape pin and one part variant per symbol variant. Its
// attributes follow the owner's active design variant.
#pragma once

#include "model/SchemaAttributePart.h"
#include "model/SmallObList.h"
#include "model/VlText.h"
#include "platform/mfc/Arrays.h"

class CShape;
class CShapePin;
class CSubShape;
class CSymbol;
class CSymbolPartPin;
class CSymbolPartVariant;
class CSymbolVariant;
class CDocVariant;
class CPardoDoc;

class CSymbolPart : public CSchemaAttributePart {
  DECLARE_SERIAL(CSymbolPart)

 public:
  static constexpr UINT kSchema = 535;
  // Files below this schema kept the part text and the variant attributes
  // relative to the part.
  static constexpr UINT kSchemaSheetCoordinates = 535;

  CSymbolPart();
  // A copy that keeps its source's owner until the caller attaches it.
  CSymbolPart(const CSymbolPart& other);
  ~CSymbolPart() override;
  CSymbolPart& operator=(const CSymbolPart&) = delete;

  void Serialize(CArchive& ar) override;

  // --- Protocol ---
  BYTE GetType() const override { return QS_TYPE_SYMBOLPART; }
  // Its symbol owns it; the sheet's store lists it.
  BOOL MayBeHeldElsewhere() const override { return TRUE; }
  BYTE GetPopupMenu() const override { return QS_MENU_PART; }
  void TransformObject(const CPoint& before, const CPoint& after, int code) override;
  void InverseTransformObject(const CPoint& before, const CPoint& after, int code) override;
  void GetPosition(CPoint& point, int& orientation) const override;
  int GetConnectionCount() const override;
  CConnection* GetConnection(int index) const override;
  BOOL IsDifferent(const CSchemaPart* other) const override;
  CString GetDescription() const override;
  // Routed to the part variant serving the owner's active design variant.
  CVlText* AddAttribute(const CVlText* element) override;
  CVlAttribute* FindAttribute(const CString& keyword) const override;
  CVlAttribute* FindAttributeByType(SHORT kind) const override;
  CVlText* GetAttribute(int index) const override;
  int GetAttributeCount() const override;
  BOOL RemoveAttribute(CVlText* element) override;
  void RemoveAttributes(const CString& keyword) override;
  void RemoveAttributeAt(int index) override;
  // Any part variant's attribute, whatever the active design variant.
  BOOL HasAttribute(const CVlText* element) const override;
  BOOL GetNets(CObArray& nets) const override;

  // --- Drawing and geometry (SymbolPartDraw.cpp) ---
  void Draw(CSchemaDraw* draw, int withoutBody) const override;
  void DrawTransformed(CSchemaDraw* draw, const CPoint& before, const CPoint& after, int code,
                       int flag) const override;
  CVlRect GetBoundingRect() const override;
  // The outline alone counts; texts and pins do not.
  BOOL HitTest(int x, int y) const override;
  BOOL ObjectInRect(CRect rect) const override;
  void InvalidateScreenArea(CWnd* view) const override;
  void CollectScreenAreas(CPtrArray* areas) const override;
  void MarkOnRouteGrid(CRouteGrid* grid) const override;
  void ClearFromRouteGrid(CRouteGrid* grid) const override;
  // The sub-shape's outline turned and moved to the part's place,
  // normalised; empty without a sub-shape.
  CVlRect GetPlacedOutline() const;
  // --- End of drawing and geometry ---

  // --- On sheets and documents (SymbolPartSheet.cpp) ---
  // A sub-sheet's block: the sub-sheet gets the sheet as its parent and,
  // when the sheet has a document, joins that document with the sheets it
  // holds.
  void SetParentSheet(CSheet* sheet) override;
  void AddToSheet(CSheet* sheet, BOOL restoring) override;
  int RemoveFromSheet(CSheet* sheet, CNetNumberList* dirtyNets) override;
  CSchemaPart* CreateUndoCopy() const override;
  // The store's final release: the owner goes, and with it this part and
  // a private shape copy; a part without an owner deletes itself.
  void Destroy() override;
  int DetachConnections(CNetNumberList* dirtyNets, BOOL flag) override;
  void DetachConnectionsForRoute(CAutoWire* autoWire, CNetNumberList* dirtyNets) override;
  void RepairConnections(CSheet* sheet) override;
  // Registers the part's own symbol and shape in the document: a clashing
  // shape name takes a free "_%d" name, a free gate of an equal symbol
  // takes the part in, else the symbol gets a new designator.
  void AddToDocument(CPardoDoc* document, CSheet* sheet);

  // --- Construction and copying ---
  // Base attributes, placement, pins (private logical pins unless linked)
  // and variants of the other.
  void CopyFrom(const CSymbolPart& other, BOOL share);
  // Owner (through SetOwner), position, orientation, sub-shape, part text
  // and external-swap flag.
  void CopyPlacement(const CSymbolPart& other);
  // Deletes own attributes, pins and variants; external swap back to 1.
  void RemoveAll();
  // A copy of the pattern joins the part and is linked; null when the
  // pattern has no logical pin.
  CSymbolPartPin* AddPartPin(const CSymbolPartPin& pattern);
  // The part pin for the shape pin in the given repetition; null when the
  // shape pin has no number there.
  CSymbolPartPin* CreatePartPin(CShapePin* shapePin, CSymbol* symbol, int repetition);
  // Pins re-targeted by index to sub-shape `index` of the shape, which the
  // part then draws.
  void ChangeSubShape(CShape* shape, int index);
  // Re-targets a placed part to another sub-shape (shape change).
  void Reshape(CSubShape* newSubShape, int repetition, CSheet* sheet);
  // The first part pin whose number is exactly `number`.
  CSymbolPartPin* FindPartPinByNumber(const CString& number) const;

  // --- Links to the symbol ---
  void SetOwner(CSymbol* symbol, BOOL force = FALSE);
  CSymbol* GetOwner() const { return m_pOwner; }
  void LinkPartPin(CSymbolPartPin* partPin);
  void LinkPartVariant(CSymbolPartVariant* partVariant);
  CSymbolPartVariant* AddPartVariantFor(CSymbolVariant* symbolVariant);
  CSymbolPartVariant* GetPartVariant(int index) const;
  int GetPartVariantCount() const { return static_cast<int>(m_partVariants.GetSize()); }
  CSymbolPartVariant* FindPartVariantFor(const CDocVariant* designVariant) const;
  CSymbolPartVariant* FindPartVariantByName(const CString& name) const;
  BOOL UsesDesignVariant(const CDocVariant* designVariant) const;
  void RemovePartVariantByName(const CString& name);
  void MoveDesignVariant(CSymbolPartVariant* partVariant, CDocVariant* designVariant);
  void CopyPartVariantsFrom(const CSymbolPart& other, BOOL share);
  void ReplaceVariantAttributes(const CObArray& attributes, const CString& name);

  // --- Attribute routing ---
  // With an active design variant the serving part variant takes it;
  // otherwise every part variant updates its variant attribute.
  CVlText* AddVariantAttribute(const CVlText* element, BOOL copyPlacement);
  // One of the attributes routed through the active part variant.
  BOOL HasActiveAttribute(const CVlText* element) const;

  // --- Placement ---
  void Offset(int dx, int dy);
  void Rotate(int code);
  void RotateInverse(int code);
  // Back to (0, 0) and orientation 0 with everything the part carries.
  void ResetPlacement();
  // Where part pin `index` connects; null past the end or for a null entry.
  CSymbolPartPin* GetPinPosition(int index, CPoint& point) const;
  CPoint GetPartPosition() const { return m_position; }
  int GetOrientation() const { return m_nOrientation; }

  // --- Other ---
  // The reference designator, with "." and the part text for a symbol of
  // several part slots.
  CString GetFullName() const;

  // --- Fields ---
  CSubShape* GetSubShape() const { return m_pSubShape; }
  void SetSubShape(CSubShape* subShape) { m_pSubShape = subShape; }
  CVlText& GetPartText() { return m_partText; }
  const CVlText& GetPartText() const { return m_partText; }
  BOOL GetExternalSwap() const { return m_bExternalSwap; }
  void SetExternalSwap(BOOL swap) { m_bExternalSwap = swap; }
  int GetPartPinCount() const { return static_cast<int>(m_partPins.GetSize()); }
  CSymbolPartPin* GetPartPin(int index) const;
  // Takes out and deletes part pin `index`.
  void DeletePartPin(int index);
  // A part that stays on a sheet leaving the design (the sheet's block
  // left its parent) takes a private symbol: see MoveToPrivateSymbol.
  void ReleaseToPrivateSymbol(CPardoDoc* document) { MoveToPrivateSymbol(document); }
  // --- Undo swap (SymbolPartSwap.cpp) ---
  // Exchanges this placed part's contents with the stored undo copy: the
  // copy leaves with this part's placement, attributes, variants and pins on
  // private points; this part takes the copy's, its pins back on the sheet.
  void SwapContents(CSchemaPart* other, CSheet* sheet) override;
  // --- end undo swap ---

 protected:
  BOOL ExpandMacro(const CString& keyword, CString& value) const override;

 private:
  // The part variant of the owner's active design variant, or null.
  CSymbolPartVariant* GetActivePartVariant() const;
  // Applies fn to every text the part carries that moves with it.
  template <class Fn>
  void ForEachPlacedText(Fn fn);
  void DeleteAllPins();
  // Leaves the owner for a private symbol with a private shape copy; the
  // owner keeps a free copy in the slot.
  void MoveToPrivateSymbol(CPardoDoc* document);
  int DetachPins(CNetNumberList* dirtyNets, BOOL keepSheetPorts, CAutoWire* autoWire);
  void DeleteAllVariants();

  CSymbol* m_pOwner = nullptr;
  CPoint m_position{0, 0};
  int m_nOrientation = 0;
  BOOL m_bExternalSwap = 1;
  CSubShape* m_pSubShape = nullptr;
  // Kept in the part for the usual few pins and one variant cell. The pins
  // come before the part's text: the net passes read them with the
  // placement.
  SmallObList<4> m_partPins;      // CSymbolPartPin, owned
  CVlText m_partText;
  SmallObList<2> m_partVariants;  // CSymbolPartVariant, owned
};
