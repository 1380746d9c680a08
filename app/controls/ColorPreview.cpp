/*
 * Owns the colour groups and paints them in turn, in answer to a paint message or on a DC given by
 * the caller.
 */
#include "app/controls/ColorPreview.h"

#include "platform/gdi/ClientDC.h"
#include "platform/gdi/DC.h"

IMPLEMENT_DYNAMIC(CColorPreview, CStatic)

BEGIN_MESSAGE_MAP(CColorPreview, CStatic)
  ON_WM_PAINT()
END_MESSAGE_MAP()

CColorPreview::CColorPreview() = default;
CColorPreview::~CColorPreview() { DeleteAllGroups(); }

void CColorPreview::AddGroup(std::unique_ptr<CColorItem> item) {
  // Null is dropped here, which lets PaintGroups use every entry without a test.
  if (item) m_groups.push_back(std::move(item));
}

void CColorPreview::DeleteAllGroups() { m_groups.clear(); }

CColorItem* CColorPreview::GetGroup(int i) const {
  return i >= 0 && i < GetGroupCount() ? m_groups[static_cast<size_t>(i)].get() : nullptr;
}

void CColorPreview::PaintGroups(CDC* dc) {
  if (dc == nullptr) return;
  for (auto& group : m_groups) {
    // Set before the group draws, so it holds for this group and those after it, but not for
    // groups added earlier.
    if (group->m_info.GetColorID() == 0) dc->SetBkColor(group->m_info.GetColor());
    group->Draw(dc);
  }
}

void CColorPreview::OnPaint() {
  {
    // The inner block ends the paint DC before Default runs, so the default handling does not
    // start inside an open paint.
    CPaintDC dc(this);
    PaintGroups(&dc);
  }
  Default();
}
