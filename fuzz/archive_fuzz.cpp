// Untrusted bytes read as an archive of a small family of objects: texts,
// groups that own a counted array of children, and references to any item.
// Whatever the bytes, reading ends normally or in a framework exception,
// with nothing leaked; what was read stores and reads back the same.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/Archive.h"
#include "platform/mfc/Exceptions.h"
#include "platform/mfc/File.h"

class CFzItem : public CObject {
  DECLARE_SERIAL(CFzItem)
 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << m_tag;
    } else {
      ar >> m_tag;
    }
  }
  // Taken by a group, or by the top level: never owned twice.
  bool m_owned = false;
  bool m_loading = false;
  WORD m_tag = 0;
};

class CFzText : public CFzItem {
  DECLARE_SERIAL(CFzText)
 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << m_text;
    } else {
      ar >> m_text;
    }
    ar.SerializeClass(RUNTIME_CLASS(CFzItem));
    CFzItem::Serialize(ar);
  }
  CString m_text;
};

class CFzGroup : public CFzItem {
  DECLARE_SERIAL(CFzGroup)
 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar.WriteCount(m_children.size());
      for (const auto& child : m_children) ar << child.get();
      return;
    }
    m_loading = true;
    if (ar.GetObjectSchema() == 1) {
      // Schema 1 groups start with a name.
      CString name;
      ar >> name;
    }
    const DWORD_PTR count = ar.ReadCount(100000, 2);
    for (DWORD_PTR i = 0; i < count; ++i) {
      CFzItem* child = nullptr;
      ar >> child;
      if (child == nullptr || child->m_owned || child->m_loading)
        AfxThrowArchiveException(CArchiveException::badIndex, "child is not a new item");
      child->m_owned = true;
      m_children.emplace_back(child);
    }
    m_loading = false;
  }
  std::vector<std::unique_ptr<CFzItem>> m_children;
};

class CFzRef : public CFzItem {
  DECLARE_SERIAL(CFzRef)
 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << m_target;
      return;
    }
    m_loading = true;
    m_target = static_cast<CFzItem*>(ar.ReadObject(RUNTIME_CLASS(CFzItem)));
    // The target may be a new object that nothing else holds; an item still
    // being read (this one, or one around it) is only referred to.
    if (m_target != nullptr && !m_target->m_owned && !m_target->m_loading) {
      m_target->m_owned = true;
      m_ownedTarget.reset(m_target);
    }
    m_loading = false;
  }
  CFzItem* m_target = nullptr;  // not owned unless m_ownedTarget holds it
  std::unique_ptr<CFzItem> m_ownedTarget;
};

IMPLEMENT_SERIAL(CFzItem, CObject, 1)
IMPLEMENT_SERIAL(CFzText, CFzItem, 1)
IMPLEMENT_SERIAL(CFzGroup, CFzItem, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CFzRef, CFzItem, 1)

namespace {

using Items = std::vector<std::unique_ptr<CFzItem>>;

// Reads items until the end of the stream or the first error.
void ReadItems(CMemFile& file, Items& items) {
  CArchive ar(&file, CArchive::load);
  while (ar.BytesRemaining() > 0 && items.size() < 1000) {
    CFzItem* item = nullptr;
    ar >> item;
    if (item != nullptr && !item->m_owned) {
      item->m_owned = true;
      items.emplace_back(item);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  CMemFile file(data, static_cast<UINT>(size));
  Items items;
  try {
    ReadItems(file, items);
  } catch (const CException&) {
    // Rejected: fine. What was taken is released with `items`.
  }
  if (items.empty()) return 0;

  // What was read must store and read back as as many items.
  try {
    CMemFile copy;
    {
      CArchive out(&copy, CArchive::store);
      for (const auto& item : items) out << item.get();
      out.Close();
    }
    copy.SeekToBegin();
    Items again;
    ReadItems(copy, again);
    if (again.size() != items.size()) __builtin_trap();
  } catch (const CArchiveException& e) {
    // Only depth can refuse a graph that was read; anything else is a bug.
    if (std::string(e.what()).find("nested") == std::string::npos) __builtin_trap();
  }
  return 0;
}
