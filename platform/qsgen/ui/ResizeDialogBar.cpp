/*
 * Builds a docking pane from a registered dialog template and saves and restores its size. Create
 * makes the template's items into child windows, then attaches the bar to the frame. Layout and
 * SaveState both take the size from GetPaneSize; LoadState passes a checked size to SetPaneSize.
 */
#include "platform/qsgen/ui/ResizeDialogBar.h"

#include <cstdio>
#include <string>

#include "platform/registry/Profile.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/FrameWnd.h"

IMPLEMENT_DYNAMIC(CResizeDialogBar, CControlBar)

namespace {
constexpr const char* kPaneMagic = "VorlantPane";
constexpr int kPaneVersion = 1;
constexpr int kMaxPaneSize = 10000;
}  // namespace

CResizeDialogBar::CResizeDialogBar() = default;

CResizeDialogBar::~CResizeDialogBar() = default;

BOOL CResizeDialogBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID, int nResizeStyle) {
  const VlDialogTemplate* t = VlFindDialogTemplate(nIDTemplate);
  if (!t)
    return FALSE;
  m_nIDTemplate = nIDTemplate;
  m_nResizeStyle = nResizeStyle;
  // The pane and its items are mapped from dialog units with the same base, which keeps their
  // proportions.
  const CSize base(6, 13);
  CRect whole = VlMapDialogRect(CRect(0, 0, t->cx, t->cy), base);
  // Replaces a size set earlier, so LoadState or SetPaneSize must come after Create to have a
  // lasting effect.
  m_sizeDefault = m_size = CSize(whole.Width(), whole.Height());
  if (!CWnd::Create(nullptr, t->caption, WS_CHILD | WS_VISIBLE, whole, pParentWnd, nID))
    return FALSE;
  // The template's controls become the bar's own children.
  for (const VlDialogItem& item : t->items) {
    CRect r = VlMapDialogRect(CRect(item.x, item.y, item.x + item.cx, item.y + item.cy), base);
    std::unique_ptr<CWnd> wnd = VlCreateTemplateControl(item, r, this);
    if (wnd)
      m_controls.push_back(std::move(wnd));
  }
  return AttachToFrame(pParentWnd, nStyle | WS_VISIBLE, nID);
}

// The window's real size comes first, as docking may have changed it; m_size serves while there is
// no window or its rectangle is empty.
CSize CResizeDialogBar::GetPaneSize() const {
  if (GetSafeHwnd()) {
    CRect r;
    GetWindowRect(&r);
    if (r.Width() > 0 && r.Height() > 0)
      return CSize(r.Width(), r.Height());
  }
  return m_size;
}

void CResizeDialogBar::SetPaneSize(CSize size) {
  m_size = size;
  if (GetSafeHwnd())
    SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CResizeDialogBar::SaveState(const char* lpszProfileName) const {
  CSize s = GetPaneSize();
  CString text;
  text.Format("%s %d %d %d", kPaneMagic, kPaneVersion, static_cast<int>(s.cx), static_cast<int>(s.cy));
  VlWriteProfileString(lpszProfileName, "Pane", text);
}

BOOL CResizeDialogBar::LoadState(const char* lpszProfileName) {
  CString text = VlGetProfileString(lpszProfileName, "Pane", "");
  char magic[16] = {};
  int version = 0, cx = 0, cy = 0;
  char rest = 0;
  // Four fields must match, no more: "VorlantPane 1 300 200" gives 4, while a further character
  // gives 5 and is refused. The width of 15 leaves room for the NUL in magic.
  if (std::sscanf(text, "%15s %d %d %d %c", magic, &version, &cx, &cy, &rest) != 4 ||
      std::string(magic) != kPaneMagic || version != kPaneVersion || cx <= 0 || cy <= 0 ||
      cx > kMaxPaneSize || cy > kMaxPaneSize)
    return FALSE;
  SetPaneSize(CSize(cx, cy));
  return TRUE;
}

CSize CResizeDialogBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) { return GetPaneSize(); }

void CResizeDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  UpdateDialogControls(pTarget, bDisableIfNoHndler);
}
