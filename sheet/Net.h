// A net: connection points that are electrically one, with a number unique
// in the design, a name (automatic "$$%04d" until a label names it) and the
// distinct texts of the net labels on its objects. The document holds its
// nets and deletes them; a net does not own its points.
#pragma once

#include <cstdint>

#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/mfc/Arrays.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"

class CArchive;
class CConnection;
class CNetRegistry;
class CPardoDoc;
class CSchemaAttributePart;
class CVlText;

class CNet : public CObject {
  DECLARE_SERIAL(CNet)

 public:
  static constexpr UINT kSchema = 533;
  // The prefix that makes a name automatic.
  static constexpr const char* kAutoPrefix = "$$";
  static constexpr const char* kAutoNameFormat = "$$%04d";
  // kAutoNameFormat filled with the counter, without a formatted print:
  // every net a whole check splits off or renames draws one.
  static CString AutoName(int counter);
  // The same into `out` (room for 24 characters); answers its length.
  static int FormatAutoName(int counter, char* out);

  CNet() = default;
  // Number, name, points and label names; with relink every copied point
  // names the copy as its net.
  CNet(const CNet& other, BOOL relink);
  CNet& operator=(const CNet&) = delete;
  // Leaves its registry, then clears the net: its points no longer name it.
  ~CNet() override;

  int GetNumber() const { return m_nNumber; }
  // The registry hears of every change.
  void SetNumber(int number) {
    if (number != m_nNumber) ChangeNumber(number);
  }
  const CString& GetName() const { return m_strName; }
  void SetName(const CString& name) {
    if (name != m_strName) ChangeName(name);
  }
  // The registry this net reports to; none for a free-standing net.
  CNetRegistry* GetRegistry() const { return m_pRegistry; }
  int GetHighlight() const { return m_nHighlight; }
  // Longer than one character and starting with "$$".
  static BOOL IsAutoName(const CString& name);

  // --- Points ---
  int GetConnectionCount() const { return static_cast<int>(m_connections.size()); }
  // Null when i is out of range.
  CConnection* GetConnection(int i) const {
    return i >= 0 && i < GetConnectionCount() ? m_connections[static_cast<size_t>(i)] : nullptr;
  }
  // Inline: a net read asks it for each point. A plain walk over the few
  // points of most nets; the set beyond that.
  BOOL Lists(const CConnection* point) const {
    if (m_members) return m_members->count(point) != 0 ? TRUE : FALSE;
    for (const CConnection* listed : m_connections)
      if (listed == point) return TRUE;
    return FALSE;
  }
  // Where the list lies, for a walk that asks for it ahead.
  const void* ConnectionsPlace() const { return m_connections.data(); }
  // Appends the point unless listed; with setNet the point names this net.
  // Its former net is not told. Null is ignored.
  void AddConnection(CConnection* point, BOOL setNet);
  void RemoveConnectionAt(int i);
  // The point leaves the list (and its net, when that is this one).
  void RemoveConnection(CConnection* point);
  void MoveConnection(CConnection* point, CNet* other);
  // Keeps the points keep(point) answers true for, in their order; the
  // points' nets are not changed. For a caller that took points out as
  // the list would have it and writes the list once.
  template <class Keep>
  void KeepConnections(Keep keep) {
    if (std::erase_if(m_connections, [&](CConnection* point) { return !keep(point); }) != 0)
      PointsChanged();
    IndexMembers();
  }
  // How many times a point joined the list: a step that went over every
  // point notes it, and finds later whether any point came since.
  std::uint32_t GetJoinCount() const { return m_joins; }
  // The stray-object prune of a full check went over every point (run is
  // the check's); the net remembers which points it had seen.
  void NotePruned(std::uint64_t run) { m_pruned = {run, m_joins}; }
  // Whether no point joined since the prune of that run.
  bool PrunedSince(std::uint64_t run) const {
    return run != 0 && m_pruned.run == run && m_pruned.joins == m_joins;
  }
  // Moves every point to other and lets other choose its name.
  void MergeInto(CNet* other, CPardoDoc* document);
  // Points and labels forgotten, number -1, name empty.
  void Clear();

  // --- Names and labels ---
  // Rebuilds the label names (the first found on the sheet nearest the root
  // first) and picks the name: an automatic name, or one no label carries,
  // gives way to `preferred` when that is a label name, else to the first
  // label name. TRUE when the net has label names.
  BOOL ChooseName(CPardoDoc* document, const CString& preferred);
  int GetLabelCount() const { return static_cast<int>(m_labelNames.GetSize()); }
  // The caller keeps i in range.
  const CString& GetLabel(int i) const { return m_labelNames.GetAt(i); }
  const CStringArray& GetLabelNames() const { return m_labelNames; }
  void SetLabelNames(const CStringArray& names) {
    m_labelNames.Copy(names);
    LabelNamesChanged();
  }
  // Exact comparisons.
  BOOL HasLabel(const CString& name) const;
  BOOL HasLabelInList(const CString& name) const;
  // The first QS_NETNAME and the first QS_SHEETNETNAME label reading `old`
  // on each object of the net get the new text.
  void RenameLabel(const CString& oldName, const CString& newName);

  // Tells every non-bus object on the net, has the document's views
  // repaint and keeps the value.
  void SetHighlight(CPardoDoc* document, int value);

  // --- Objects on the net ---
  CSchemaAttributePart* GetFirstWire() const;
  CSchemaAttributePart* GetFirstPartPin() const;
  // The attributes of the distinct wires and part pins, object by object.
  int GetAttributeCount() const;
  CVlText* GetAttribute(int i) const;

  void Serialize(CArchive& ar) override;

 private:
  friend class CNetRegistry;

  void ChangeNumber(int number);
  void ChangeName(const CString& name);
  // Tell the registry that the point list changed, and that the label
  // names may have.
  void PointsChanged();
  void LabelNamesChanged();

  template <class Visit>
  void ForEachObject(Visit visit) const;
  std::vector<CSchemaAttributePart*> WiresAndPartPins() const;
  // The member set follows the list once the list is long.
  void IndexMembers();
  static constexpr size_t kIndexedFrom = 32;

  int m_nNumber = -1;
  int m_nHighlight = 0;
  CString m_strName;
  std::vector<CConnection*> m_connections;
  // The points of a long list, so that entering one need not search it.
  std::unique_ptr<std::unordered_set<const CConnection*>> m_members;
  CStringArray m_labelNames;
  // Set by the registry that adopted the net (never copied), with the
  // net's places in its lists.
  CNetRegistry* m_pRegistry = nullptr;
  int m_registrySlot = -1;
  int m_changedSlot[2] = {-1, -1};
  std::uint32_t m_joins = 0;
  struct PruneMark {
    std::uint64_t run = 0;
    std::uint32_t joins = 0;
  } m_pruned;
};
