/*
 * Keeps a property page's working list of texts as clones, so edits there leave the object's own
 * elements alone. SetAttributes and AddAttribute clone texts in, and GetAttributes clones them out
 * again, replacing what the caller held.
 */
#include "model/VlAttributeList.h"

#include "model/SchemaAttributePart.h"
#include "model/VlText.h"
#include "resources/Resource.h"

namespace {

std::unique_ptr<CVlText> CloneText(const CVlText& element) {
  return std::unique_ptr<CVlText>(static_cast<CVlText*>(element.Clone()));
}

}  // namespace

CVlAttributeList::CVlAttributeList(CSchemaAttributePart* object, CPardoView* view, UINT captionId)
    : CPropertyPage(IDD_ATTRIBUTES, captionId), m_pObject(object), m_pView(view) {}

CVlAttributeList::~CVlAttributeList() = default;

void CVlAttributeList::ClearList() {
  m_list.clear();
}

void CVlAttributeList::SetAttributes(std::span<const std::unique_ptr<CVlText>> elements) {
  // The old list goes before anything is cloned, so the elements passed in must not be this page's
  // own.
  m_list.clear();
  for (const auto& element : elements) m_list.push_back(CloneText(*element));
}

void CVlAttributeList::AddAttribute(const CVlText& element) {
  m_list.push_back(CloneText(element));
}

// The list keeps ownership; the pointer holds until that element is removed or the list is cleared
// or refilled.
CVlText* CVlAttributeList::GetAttributeAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_list[static_cast<size_t>(index)].get();
}

void CVlAttributeList::RemoveAttributeAt(int index) {
  if (index < 0 || index >= GetCount()) return;
  m_list.erase(m_list.begin() + index);
}

void CVlAttributeList::GetAttributes(std::vector<std::unique_ptr<CVlText>>& elements) const {
  // The copies are made before the old elements go, in case the working
  // list refers to their strings.
  std::vector<std::unique_ptr<CVlText>> copies;
  for (const auto& element : m_list) copies.push_back(CloneText(*element));
  elements = std::move(copies);
}
