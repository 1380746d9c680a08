// One entry of the document's label index: a net label (an attribute of
// kind QS_NETNAME or QS_SHEETNETNAME) and the sheet it counts for, the
// sheet of its owner's first connection point (null when there is none).
#pragma once

#include <string>
#include <unordered_map>

#include "platform/mfc/Arrays.h"
#include "platform/mfc/Maps.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"

class CArchive;
class CSheet;
class CVlAttribute;

class CLabelInfo : public CObject {
  DECLARE_SERIAL(CLabelInfo)

 public:
  static constexpr UINT kSchema = 535;

  CLabelInfo() = default;
  CLabelInfo(CVlAttribute* label, CSheet* sheet) : m_pLabel(label), m_pSheet(sheet) {}
  CLabelInfo(const CLabelInfo&) = default;
  CLabelInfo& operator=(const CLabelInfo&) = default;
  ~CLabelInfo() override = default;

  CVlAttribute* GetLabel() const { return m_pLabel; }
  CSheet* GetSheet() const { return m_pSheet; }
  // Entries are the same when they name the same label on the same sheet.
  bool operator==(const CLabelInfo& other) const {
    return m_pLabel == other.m_pLabel && m_pSheet == other.m_pSheet;
  }

  // The label, then the sheet. Files below 535 carry the label's owner
  // after them, which is read and dropped.
  void Serialize(CArchive& ar) override;

 private:
  CVlAttribute* m_pLabel = nullptr;
  CSheet* m_pSheet = nullptr;
};

// The document's two label indexes over the same entries: by owner object
// (the labelled wire, bus or part pin) and by label text. The index owns
// each entry once, although both maps list it. The framework maps keep the
// order the entries are walked and stored in; lookups go through hash
// tables beside them, since the framework tables never grow.
class CLabelIndex {
 public:
  CLabelIndex() = default;
  ~CLabelIndex() { Clear(); }
  CLabelIndex(const CLabelIndex&) = delete;
  CLabelIndex& operator=(const CLabelIndex&) = delete;

  // Files the entry (taking it) under its label's owner and under the
  // label's text. FALSE, nothing filed, when either list already holds an
  // equal entry; the caller then still owns it.
  BOOL Index(CLabelInfo* entry);
  // Files a copy of the entry; answers it, or the equal entry already there.
  CLabelInfo* Add(const CLabelInfo& entry);
  // The entries of an owner, or of a text; null when there are none.
  const CObArray* FindByOwner(const CObject* owner) const;
  const CObArray* FindByText(const CString& text) const;
  BOOL Holds(const CLabelInfo* entry) const;
  bool IsEmpty() const { return m_ownerLookup.empty(); }
  // Deletes the owner's entries; other owners' entries stay.
  void RemoveOwner(const CObject* owner);
  void Clear();

  const CMapPtrToPtr& ByOwner() const { return m_byOwner; }
  const CMapStringToOb& ByText() const { return m_byText; }

 private:
  static std::string KeyOf(const CString& text) {
    return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
  }

  CMapPtrToPtr m_byOwner;   // owner -> owned CObArray of entries
  CMapStringToOb m_byText;  // text -> owned CObArray of the same entries
  // The same arrays, for lookups.
  std::unordered_map<const CObject*, CObArray*> m_ownerLookup;
  std::unordered_map<std::string, CObArray*> m_textLookup;
};
