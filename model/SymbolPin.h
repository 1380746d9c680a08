// The logical pin of a symbol: one per pin number. Every part pin that
// shows the number points to it; it carries what belongs to the pin as a
// whole (electrical type, number, swap and internal-connect ids, a serial
// that survives renumbering) and mirrors attribute edits of one part pin to
// the others of the same number.
#pragma once

#include <memory>

#include "model/JointlyHeld.h"

#include "model/SchemaAttributePart.h"
#include "model/VlText.h"
#include "platform/mfc/Arrays.h"
#include "platform/qsgen/InlineList.h"

class CNet;
class CSymbol;
class CSymbolPartPin;

class CSymbolPin : public CSchemaAttributePart, public CJointlyHeld<CSymbolPin, CSymbol> {
  DECLARE_SERIAL(CSymbolPin)

 public:
  static constexpr UINT kSchema = 550;
  // Files below this schema stored a connection point with the pin.
  static constexpr UINT kSchemaWithoutPoint = 550;
  static constexpr BYTE kDefaultPinType = 6;  // passive

  CSymbolPin();
  ~CSymbolPin() override;
  CSymbolPin(const CSymbolPin&) = delete;
  CSymbolPin& operator=(const CSymbolPin&) = delete;

  void Serialize(CArchive& ar) override;

  // --- Protocol ---
  BYTE GetType() const override { return QS_TYPE_SYMBOLPIN; }
  BYTE GetPopupMenu() const override { return QS_MENU_INSHEET; }
  void InvalidateScreenArea(CWnd* view) const override;
  void AddPropertyPages(CPropertySheet*, CPardoView*, int, int) override {}
  BOOL ApplyPropertyPages() override { return FALSE; }
  BOOL PropertiesChanged() override { return FALSE; }
  void ClosePropertyPages() override {}
  CString GetPropertiesCaption() const override { return CString(); }
  int GetConnectionCount() const override { return 0; }
  CConnection* GetConnection(int) const override { return nullptr; }
  BOOL IsDifferent(const CSchemaPart* other) const override;
  // The pin keeps no attributes of its own: these aggregate the part pins'
  // or do nothing.
  CVlText* AddAttribute(const CVlText*) override { return nullptr; }
  void AddConnection(CConnection*) override {}
  CVlAttribute* FindAttribute(const CString& keyword) const override;
  CVlAttribute* FindAttributeByType(SHORT kind) const override;
  CVlText* GetAttribute(int index) const override;
  void SetNetColor(int highlight) override;
  int GetAttributeCount() const override;
  BOOL RemoveAttribute(CVlText*) override { return FALSE; }
  void RemoveAttributes(const CString&) override {}
  void RemoveAttributeAt(int) override {}
  BOOL HasAttribute(const CVlText*) const override { return FALSE; }
  int GetNetColor() const override;
  void Disconnect(CConnection*, CNetNumberList*) override {}
  void DisconnectAt(int, CNetNumberList*) override {}
  void RemoveConnection(CConnection*) override {}
  void RemoveConnectionAt(int) override {}
  void CollectConnections(CConnectionList* walkers, BOOL viaPartPins, BOOL viaInternal) override;
  BOOL IsBus() const override;
  BOOL IsPartPin() const override { return FALSE; }
  BOOL IsVisible() const override;

  // Same keyword and old value: with propagate, every part pin first, then
  // the own list.
  void ReplaceAttributeValue(const CString& keyword, const CString& oldValue,
                             const CString& newValue, BOOL propagate);
  using CSchemaAttributePart::ReplaceAttributeValue;

  // --- Fields ---
  BYTE GetPinType() const { return m_nPinType; }
  void SetPinType(BYTE type) { m_nPinType = type; }
  BYTE GetSwapId() const { return m_nSwapId; }
  void SetSwapId(BYTE id) { m_nSwapId = id; }
  BYTE GetInternalConnectId() const { return m_nInternalConnect; }
  void SetInternalConnectId(BYTE id) { m_nInternalConnect = id; }
  int GetPinSerial() const { return m_nPinSerial; }
  void SetPinSerial(int serial) { m_nPinSerial = serial; }
  const CVlText& GetNumberText() const { return m_numberText; }
  const CString& GetNumber() const { return m_numberText.GetText(); }

  int GetPartPinCount() const { return static_cast<int>(m_users.GetSize()); }
  CSymbolPartPin* GetPartPin(int i) const;

  // --- Lifetime and copies ---
  // Own attributes deleted, ids and serial 0, type passive, no owner.
  // Part pins and number text stay.
  void Reset();
  // Own attributes cloned; type, number text, ids and serial copied. Part
  // pins and owner stay.
  void CopyData(const CSymbolPin& source);
  // Reset, CopyData and no owner: how every private copy of a pin is made.
  void CopyFrom(const CSymbolPin& source);

  // The part pin joins (unless listed) and takes this pin's number.
  void AddPartPin(CSymbolPartPin* partPin);
  // Lists the part pin (unless listed) without touching its number: a part
  // pin read from a file that names this pin.
  void ListPartPin(CSymbolPartPin* partPin);
  // After reading: part pins listed here that name another pin go (the
  // pin itself stays whatever is left).
  void DropStrayPartPins();
  // Every occurrence leaves. Answers FALSE when the pin, left with neither
  // owner nor part pins, deleted itself.
  bool RemovePartPin(CSymbolPartPin* partPin);
  // Null lets go: the pin deletes itself when no part pin holds it, and
  // then FALSE is answered.
  bool SetOwner(CSymbol* symbol);

  // With a symbol its pin map is re-keyed first; FALSE, nothing changed,
  // when it refuses. Every part pin takes the new number.
  BOOL SetNumberText(const CVlText& text, CSymbol* symbol);

  // Two or more part pins and one of them on a point holding more than it.
  BOOL HasConnectedPartPin() const;
  // With two or more part pins, the net of the first part pin on a point
  // that has one.
  CNet* GetPartPinNet() const;

  // Every other part pin carries exactly the source's attributes, moved
  // from the source's placement into its own. Not mirrored.
  void CopyAttributesToPartPins(CSymbolPartPin* source);
  // Called by a part pin before it changes its own list: the other part
  // pins follow. Re-entry does nothing.
  void MirrorAddAttribute(const CVlText* text, CSymbolPartPin* fromPartPin);
  void MirrorRemoveAttributeAt(int index, CSymbolPartPin* fromPartPin);
  void MirrorRemoveAttributes(const CString& keyword, CSymbolPartPin* fromPartPin);

 private:
  // A copy of the attribute or text moved from one part pin's placement
  // into another's (when both have a part).
  static std::unique_ptr<CVlText> PlacedCopy(const CVlText& text, const CSymbolPartPin* from,
                                             const CSymbolPartPin* to);

  // Re-entry guards of the mirrored edits, process-wide (UI thread only).
  static bool s_inMirrorAdd;
  static bool s_inMirrorRemoveAt;
  static bool s_inMirrorRemoveKeyword;

  // Ordered to fill the room the held base leaves after its read count:
  // a design has many pins.
  BYTE m_nPinType = kDefaultPinType;
  BYTE m_nSwapId = 0;
  BYTE m_nInternalConnect = 0;
  int m_nPinSerial = 0;
  CVlText m_numberText;
  // The part pins the file listed, in its order (compared, never followed).
  InlineList<const CObject*, 2> m_readOrder;
};
