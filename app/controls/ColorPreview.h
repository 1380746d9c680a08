// A static control that paints a sample picture in colour groups, in the
// order the groups were added; a group of colour id 0 sets the background.
#pragma once

#include <memory>
#include <vector>

#include "app/controls/ColorItem.h"
#include "platform/ui/Controls.h"

class CColorPreview : public CStatic {
  DECLARE_DYNAMIC(CColorPreview)

 public:
  CColorPreview();
  ~CColorPreview() override;

  void AddGroup(std::unique_ptr<CColorItem> item);
  void DeleteAllGroups();
  int GetGroupCount() const { return static_cast<int>(m_groups.size()); }
  CColorItem* GetGroup(int i) const;
  // The groups on any DC (the paint handler's work).
  void PaintGroups(CDC* dc);

 protected:
  void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  std::vector<std::unique_ptr<CColorItem>> m_groups;
};
