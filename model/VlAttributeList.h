// The "Attributes" property page of an attributed object: a working list of
// copies of its texts and attributes, edited by the page and handed back
// when the pages are applied. The user-interface layer shows it.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "platform/ui/PropertySheet.h"

class CPardoView;
class CSchemaAttributePart;
class CVlText;

class CVlAttributeList : public CPropertyPage {
 public:
  CVlAttributeList(CSchemaAttributePart* object, CPardoView* view, UINT captionId);
  ~CVlAttributeList() override;

  // Deletes the working copies.
  void ClearList();
  // The working list becomes clones of the elements, in order.
  void SetAttributes(std::span<const std::unique_ptr<CVlText>> elements);
  void AddAttribute(const CVlText& element);
  CVlText* GetAttributeAt(int index) const;
  int GetCount() const { return static_cast<int>(m_list.size()); }
  // Removes working entry index (the page's delete button).
  void RemoveAttributeAt(int index);
  // The elements are deleted and replaced by clones of the working list.
  void GetAttributes(std::vector<std::unique_ptr<CVlText>>& elements) const;

  CSchemaAttributePart* GetObject() const { return m_pObject; }
  CPardoView* GetView() const { return m_pView; }

  // Where the properties were asked for: the place for new attributes.
  int m_x = 0;
  int m_y = 0;

 private:
  CSchemaAttributePart* m_pObject;
  CPardoView* m_pView;
  std::vector<std::unique_ptr<CVlText>> m_list;
};
