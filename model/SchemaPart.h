// Root of every design object that a sheet holds or that such an object
// owns. It lives in a sheet's undo store (through CUndoableObject) and
// defines the one protocol through which sheets, the undo store, the view,
// the router, the rule check and automation treat all objects alike.
#pragma once

#include "model/ClassTag.h"
#include "model/VlRect.h"
#include "platform/mfc/AfxTypes.h"
#include "platform/mfc/Geometry.h"
#include "platform/mfc/String.h"
#include "platform/qsgen/UndoableObject.h"

class CAutoWire;
class CConnection;
class CNetNumberList;
class CPardoView;
class CPropertySheet;
class CPtrArray;
class CRouteGrid;
class CSchemaDraw;
class CSheet;
class CWnd;

// Object type codes (GetType). Callers test an object's kind by this code,
// not by its class record. 7, 13 and 14 belong to no class.
enum SchemaPartType : BYTE {
  QS_TYPE_PLAIN = 0,
  QS_TYPE_SYMBOLPART = 1,
  QS_TYPE_WIRE = 2,
  QS_TYPE_BUS = 3,
  QS_TYPE_SYMBOLPARTPIN = 4,
  QS_TYPE_SYMBOLPIN = 5,
  QS_TYPE_SHEET = 6,
  QS_TYPE_SHEETLINE = 8,
  QS_TYPE_SHEETARC = 9,
  QS_TYPE_SHEETRECT = 10,
  QS_TYPE_TEXT = 11,
  QS_TYPE_ATTRIBUTE = 12,
  QS_TYPE_SYMBOLPARTVARIANT = 15,
};

// Sub-menus of the context-menu resource (GetPopupMenu); the view uses the
// action entries while an action runs.
enum SchemaPopupMenu : BYTE {
  QS_MENU_INSHEET = 0,
  QS_MENU_PART = 1,
  QS_MENU_WIRE = 2,
  QS_MENU_BUS = 3,
  QS_MENU_SHEET = 4,
  QS_MENU_LINE = 5,
  QS_MENU_ARC = 6,
  QS_MENU_RECT = 7,
  QS_MENU_WIREBUSPLACE = 9,
  QS_MENU_SELECTIONPLACE = 10,
  QS_MENU_PLACEREMARKLINE = 11,
  QS_MENU_ATTRIBUTEPLACE = 12,
};

class CSchemaPart : public CUndoableObject {
  DECLARE_SERIAL(CSchemaPart)

 public:
  static constexpr UINT kSchema = 530;

  // Selection states.
  enum : int { stateNone = 0, stateSelected = 1 };

  CSchemaPart() = default;
  ~CSchemaPart() override = default;

  // The class tag of CUndoableObject and its data; the selection state is
  // never stored. A derived class writes its own fields, then its base's
  // tag (SerializeClassTag) and then calls its base's Serialize. Inline:
  // every design object's read ends here.
  void Serialize(CArchive& ar) override;

  // Where a memory archive holds, at `at` (looked at in place), this
  // class's tag and its base's as tags of classes read before (nearly every
  // object read): the bytes of both. ReadAfterKnownTags then reads what
  // SerializeClassTag and Serialize read from the first tag on.
  static constexpr UINT kKnownTagBytes = 4;
  static bool AreKnownTagsAt(const CArchive& ar, const BYTE* at) {
    UINT schema = NO_SCHEMA;
    return ar.IsKnownClassTagAt(at, RUNTIME_CLASS(CSchemaPart), schema) &&
           ar.IsKnownClassTagAt(at + 2, RUNTIME_CLASS(CUndoableObject), schema);
  }
  void ReadAfterKnownTags(CArchive& ar) {
    ar.SkipInPlace(kKnownTagBytes);
    CUndoableObject::Serialize(ar);
  }

  // Replays one undo record: take out, put back or swap with the stored
  // copy; the object is left unselected and its areas are collected.
  void UndoAction(BYTE kind, CPtrArray* areas, CObject* sheet, CUndoableObject* other) final;

  // --- The protocol, in slot order. Defaults do nothing. ---
  virtual BYTE GetType() const;
  virtual BYTE GetPopupMenu() const;
  // Every coordinate: add before, turn by the orientation code, add after.
  virtual void TransformObject(const CPoint& before, const CPoint& after, int code);
  // Undoes TransformObject given the same three arguments.
  virtual void InverseTransformObject(const CPoint& before, const CPoint& after, int code);
  virtual void GetPosition(CPoint& point, int& orientation) const;
  // Draws a transformed temporary copy (the ghost of a move or turn); the
  // object stays as it is.
  virtual void DrawTransformed(CSchemaDraw* draw, const CPoint& before, const CPoint& after,
                               int code, int flag) const;
  // Paints the object and, when selected, its XOR mark (colour id 10);
  // selectionOnly asks for the mark alone where an override supports it.
  virtual void Draw(CSchemaDraw* draw, int selectionOnly) const;
  virtual void MarkOnRouteGrid(CRouteGrid* grid) const;
  virtual void ClearFromRouteGrid(CRouteGrid* grid) const;
  virtual void InvalidateScreenArea(CWnd* view) const;
  // Appends new CVlRect copies (owned by the array's holder) of the
  // rectangles to repaint.
  virtual void CollectScreenAreas(CPtrArray* areas) const;
  virtual void AddPropertyPages(CPropertySheet* sheet, CPardoView* view, int x, int y);
  // FALSE keeps the pages open and marked modified.
  virtual BOOL ApplyPropertyPages();
  virtual BOOL PropertiesChanged();
  virtual void ClosePropertyPages();
  virtual CString GetPropertiesCaption() const;
  virtual CVlRect GetBoundingRect() const;
  // A change of state with a draw context takes the XOR mark off before and
  // puts it on after; propagate is for objects that own selectable parts.
  virtual void SetState(int state, CSchemaDraw* draw, BOOL propagate);
  virtual void SetParentSheet(CSheet* sheet);
  // Answers what the override detached (connection points, part pins).
  virtual int RemoveFromSheet(CSheet* sheet, CNetNumberList* dirtyNets);
  // Exchanges the contents with `other`, of the same class (undo replay).
  virtual void SwapContents(CSchemaPart* other, CSheet* sheet);
  // Hands the object to the sheet's add operation; only the sheet's own
  // override reads `enter`.
  virtual void AddToSheet(CSheet* sheet, BOOL enter);

  // A new object of this class by archive round trip, with the shell's
  // cloning flag raised; the outermost clone deletes the temporary objects
  // parked meanwhile.
  CSchemaPart* Clone() const;

  // The copy the undo store keeps for a change.
  virtual CSchemaPart* CreateUndoCopy() const;
  // The copy for copy and paste.
  virtual CSchemaPart* Duplicate() const;
  virtual BOOL HitTest(int x, int y) const;
  virtual BOOL ObjectInRect(CRect rect) const;
  virtual void DetachConnectionsForRoute(CAutoWire* autoWire, CNetNumberList* dirtyNets);
  // Answers the number of connections detached.
  virtual int DetachConnections(CNetNumberList* dirtyNets, BOOL flag);
  virtual int GetConnectionCount() const;
  virtual CConnection* GetConnection(int index) const;
  // As a rule `other` is the undo copy; FALSE means equal.
  virtual BOOL IsDifferent(const CSchemaPart* other) const;
  virtual BOOL HasAttributeList() const;
  // The object itself; a part pin answers its part.
  virtual CSchemaPart* GetOwnerPart();
  virtual void RepairConnections(CSheet* sheet);
  // The trace-log text of the object.
  virtual CString GetDescription() const;

  int GetState() const { return m_nState; }

 protected:
  CSchemaPart(const CSchemaPart&) = default;
  CSchemaPart& operator=(const CSchemaPart&) = default;

  int m_nState = stateNone;
};

inline void CSchemaPart::Serialize(CArchive& ar) {
  SerializeClassTag(ar, RUNTIME_CLASS(CUndoableObject));
  CUndoableObject::Serialize(ar);
}
