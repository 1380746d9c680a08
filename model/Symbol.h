// One component of the design: a reference designator, a shape, one part
// slot per gate, the logical pins that the parts share and the symbol's
// variants. The document owns every symbol under its designator; sheets
// hold the parts.
#pragma once

#include "model/SchemaAttributePart.h"
#include "model/SmallObList.h"
#include "model/VlText.h"
#include "platform/mfc/Arrays.h"
#include "platform/mfc/Maps.h"

class CDocVariant;
class CPardoDoc;
class CShape;
class CStringAttribute;
class CSubShape;
class CSymbolPart;
class CSymbolPin;
class CSymbolVariant;

class CSymbol : public CSchemaAttributePart {
  DECLARE_SERIAL(CSymbol)

 public:
  static constexpr UINT kSchema = 530;

  // Empty, as loading needs it.
  CSymbol();
  // The whole symbol from a shape: every part free, one symbol variant
  // serving every design variant of the document.
  CSymbol(CShape* shape, CPardoDoc* document);
  ~CSymbol() override;
  CSymbol(const CSymbol&) = delete;
  CSymbol& operator=(const CSymbol&) = delete;

  void Serialize(CArchive& ar) override;

  // Attributes given to the symbol go to its symbol variants.
  CVlText* AddAttribute(const CVlText* element) override;

  // --- Added operations ---
  virtual BOOL IsInNetlist() const { return m_bShowInNetlist; }
  virtual BOOL ChangeShape(CShape* newShape, CPardoDoc* document);
  virtual void CopyFrom(const CSymbol& other, BOOL parts);
  // The lowest serial not below start that no pin carries.
  virtual int GetFreePinSerial(int start) const;

  // --- Parts ---
  void RemoveAll();
  void SetPart(int slot, CSymbolPart* part);
  int InitPartSlots(int count);
  int GetPartCount() const { return static_cast<int>(m_parts.GetSize()); }
  CSymbolPart* GetPart(int slot) const;
  CSymbolPart* GetPartByLetter(const CString& letter) const;
  CSymbolPart* FindPartOfSubShape(const CSubShape* subShape, int n) const;
  int CountPartsOfSubShape(const CSubShape* subShape) const;
  BOOL HasOwnParts() const;
  BOOL CanChangeShape(const CShape* newShape) const;
  // A new free part for repetition `repetition` of the sub-shape, its gate
  // numbered `number`.
  CSymbolPart* CreatePartForSubShape(CSubShape* subShape, WORD number, int repetition,
                                     CPardoDoc* document);

  // --- Pins ---
  CSymbolPin* FindOrAddPin(const CSymbolPin& pattern);
  // The pin under the number (upper-cased, as keys are held); null when none.
  CSymbolPin* FindPin(const CString& number) const;
  BOOL RenamePin(const CString& oldNumber, const CString& newNumber);
  int GetInternallyConnectedPins(CSymbolPin* pin, CObArray& pins) const;
  int GetPinCount() const { return static_cast<int>(m_pinMap.GetCount()); }
  const CMapStringToOb& GetPinMap() const { return m_pinMap; }

  // --- Variants ---
  CSymbolVariant* AddNewVariant(const CObArray& designVariants, CSymbolVariant* source);
  CSymbolVariant* ReplaceVariant(const CSymbolVariant& variant);
  CSymbolVariant* FindVariantServing(const CDocVariant* designVariant) const;
  CSymbolVariant* FindVariant(const CString& name) const;
  CStringAttribute* GetActiveVariantAttribute(SHORT kind) const;
  void RemoveDesignVariant(CDocVariant* designVariant);
  BOOL UsesDesignVariant(const CDocVariant* designVariant) const;
  void RemoveVariantFromParts(const CString& name);
  int GetVariantCount() const { return static_cast<int>(m_variantMap.GetCount()); }
  const CMapStringToOb& GetVariantMap() const { return m_variantMap; }
  // The first symbol variant of the map's iteration, or null.
  CSymbolVariant* GetFirstVariant() const;

  // --- Designator and comparison ---
  // FALSE when the document refuses the new designator; nothing changes then.
  BOOL SetRefdes(const CVlText& text, CPardoDoc* document, BOOL refreshBar);
  BOOL IsEqual(const CSymbol& other) const;

  // --- Fields ---
  const CVlText& GetRefText() const { return m_refText; }
  CVlText& GetRefText() { return m_refText; }
  const CString& GetRefdes() const { return m_refText.GetText(); }
  int GetSymbolId() const { return m_nSymbolId; }
  void SetSymbolId(int id) { m_nSymbolId = id; }
  CShape* GetShape() const { return m_pShape; }
  void SetShape(CShape* shape) { m_pShape = shape; }
  CDocVariant* GetActiveVariant() const { return m_pActiveVariant; }
  void SetActiveVariant(CDocVariant* variant) { m_pActiveVariant = variant; }

 private:
  // Gives every entry of the pin and variant maps up (they delete
  // themselves when nothing else holds them) and empties the maps.
  void ReleasePins();
  void ReleaseVariants();
  // The number of the first null slot, or -1.
  int FirstNullSlot() const;
  // The loading half of Serialize.
  void LoadSymbolData(CArchive& ar);
  // After a read that failed: a pin or variant its parts use that names
  // this symbol as owner without being in its map lets go of that claim,
  // so that the last of its users ends it.
  void ForgetUnheldClaims();

  CVlText m_refText;
  int m_nSymbolId = 0;
  BOOL m_bShowInNetlist = 0;
  CDocVariant* m_pActiveVariant = nullptr;  // not owned, not stored
  CShape* m_pShape = nullptr;               // not owned
  SmallObList<2> m_parts;                   // CSymbolPart, owned; slots may be null
  CMapStringToOb m_pinMap;                  // number -> CSymbolPin, held as owner
  CMapStringToOb m_variantMap;              // upper-cased name -> CSymbolVariant, held as owner
};
