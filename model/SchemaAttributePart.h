// A design object that carries attributes: symbols, parts, shapes, pins,
// wires, buses, part variants and sheets. It owns a list of texts and
// attributes, looked up by keyword or kind, expands the text macros of
// those texts, edits them on the "Attributes" page, carries the
// net-highlight flag and declares how connection points, nets and buses
// reach any attributed object.
#pragma once

#include <memory>
#include <vector>

#include "model/OwnedList.h"
#include "model/SchemaPart.h"

class CConnectionList;
class CObArray;
class CPardoDoc;
class CVlAttribute;
class CVlAttributeList;
class CVlText;

class CSchemaAttributePart : public CSchemaPart {
  DECLARE_SERIAL(CSchemaAttributePart)

 public:
  static constexpr UINT kSchema = 530;

  CSchemaAttributePart();
  ~CSchemaAttributePart() override;
  CSchemaAttributePart(const CSchemaAttributePart&) = delete;
  CSchemaAttributePart& operator=(const CSchemaAttributePart&) = delete;

  // The elements as an object array, then the base. Every element read
  // gets this object as owner; anything but a text is an archive error.
  void Serialize(CArchive& ar) override;

  // --- Protocol overrides ---
  BOOL HasAttributeList() const override { return TRUE; }
  CString GetPropertiesCaption() const override;
  void AddPropertyPages(CPropertySheet* sheet, CPardoView* view, int x, int y) override;
  BOOL ApplyPropertyPages() override;
  void ClosePropertyPages() override;

  // --- Attributes, in slot order ---
  // Stores a copy (an attribute with a keyword already present updates
  // that one instead); the caller keeps what it passed.
  virtual CVlText* AddAttribute(const CVlText* element);
  virtual void AddConnection(CConnection* point);
  // Searches from both ends at once: 0, n-1, 1, n-2 ... Keywords are
  // matched upper-cased, as they are held.
  virtual CVlAttribute* FindAttribute(const CString& keyword) const;
  virtual CVlAttribute* FindAttributeByType(SHORT kind) const;
  virtual CVlText* GetAttribute(int index) const;
  // Replaces every "\@KEYWORD\@" macro by its value.
  virtual CString ExpandText(const CString& text) const;
  // The attribute that the first macro of the text names gets the value.
  virtual BOOL SetMacroValue(const CString& text, const CString& value);
  virtual void SetNetColor(int highlight);
  virtual int GetAttributeCount() const;
  // Whether the object holds attributes of its own (what this class's
  // GetAttributeCount counts), asked without a virtual call.
  bool HoldsOwnAttributes() const { return !m_attributes.empty(); }
  virtual BOOL RemoveAttribute(CVlText* element);
  virtual void RemoveAttributes(const CString& keyword);
  virtual void RemoveAttributeAt(int index);
  virtual BOOL HasAttribute(const CVlText* element) const;
  virtual int GetNetColor() const;
  // Same elements in any order: type code, value, kind and keyword.
  virtual BOOL SameAttributes(const CSchemaAttributePart* other) const;
  // An empty keyword replaces the value of plain texts.
  virtual void ReplaceAttributeValue(const CString& keyword, const CString& oldValue,
                                     const CString& newValue);
  virtual void Disconnect(CConnection* point, CNetNumberList* dirtyNets);
  virtual void DisconnectAt(int index, CNetNumberList* dirtyNets);
  virtual void RemoveConnection(CConnection* point);
  virtual void RemoveConnectionAt(int index);
  virtual void CollectConnections(CConnectionList* walkers, BOOL first, BOOL second);
  virtual BOOL IsBus() const;
  virtual BOOL IsPartPin() const;
  virtual BOOL IsVisible() const;
  virtual BOOL GetNets(CObArray& nets) const;
  virtual BOOL GetConnectedNets(CObArray& nets, int second) const;
  // What the object offers the label index may have changed (a label's
  // text or kind, labels added or removed); objects that offer labels tell
  // their points. Nothing for the others.
  virtual void LabelsChanged();

  // --- Plain operations ---
  void DeleteAllAttributes();
  // Duplicates of the other's elements, in order, replace the own ones.
  void CopyAttributesFrom(const CSchemaAttributePart& other);
  // Same elements in the same order.
  BOOL AttributesEqual(const CSchemaAttributePart& other) const;
  // The buses and bus pins reachable from start through connection points
  // and labels of the same text; answers their number.
  int CollectConnectedBusObjects(CSchemaAttributePart* start, CObArray& result,
                                 CPardoDoc* document);

  // The page kept since the properties were last asked for.
  CVlAttributeList* GetAttributePage() const { return m_pAttributePage.get(); }

 protected:
  // The value of a macro keyword that this object knows itself (a pin its
  // number, a part its reference designator). The date, the time and the
  // attributes are handled by ExpandText.
  virtual BOOL ExpandMacro(const CString& keyword, CString& value) const;
  // Appends an element and makes this object its owner.
  CVlText* AppendOwned(std::unique_ptr<CVlText> element);

  int m_nNetColor = 0;
  std::unique_ptr<CVlAttributeList> m_pAttributePage;
  // Most objects hold none: one pointer until the first comes.
  OwnedList<CVlText> m_attributes;

 private:
  // Serialize but for the read of no attributes in one look.
  [[gnu::noinline]] void SerializeAttributes(CArchive& ar);
};
