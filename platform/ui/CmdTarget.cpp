/*
 * Finds and calls the handler of a command by searching message maps from the object's own class
 * up through its bases. OnCmdMsg turns the notification code into a kind of entry,
 * FindMessageEntry looks for the first match and CallEntry runs it. CCmdUI uses the same path to
 * set the state of a menu item or window: DoUpdate sends an update request and, if no handler
 * decided on enabling, asks whether the command has a handler at all.
 */
#include "platform/ui/CmdTarget.h"

#include "platform/ui/Menu.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/WndPrivate.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

CCmdTarget::CCmdTarget() = default;
CCmdTarget::~CCmdTarget() = default;

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
  return GetThisMessageMap();
}

// The end of the chain: it has no base function, which stops the search, and its one entry is the
// end mark.
const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{VlMsgKind::end, 0, 0, 0, 0, nullptr, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

namespace {
bool InRange(const AFX_MSGMAP_ENTRY& e, UINT id) {
  return id >= e.nID && id <= e.nLastID;
}

bool Matches(const AFX_MSGMAP_ENTRY& e, VlMsgKind kind, UINT message, UINT nCode, UINT nID) {
  if (e.kind != kind) return false;
  switch (kind) {
    case VlMsgKind::message:
      return e.nMessage == message;
    case VlMsgKind::registered:
      // The number of a registered message is known only at run time, so it is read through the
      // pointer on each match. Zero means not registered yet and must match nothing.
      return e.pRegistered != nullptr && *e.pRegistered == message && message != 0;
    case VlMsgKind::command:
      return e.nCode == nCode && InRange(e, nID);
    case VlMsgKind::update:
      return InRange(e, nID);
    case VlMsgKind::notify:
      // Compares the low 16 bits because OnCmdMsg passes only the low word: a code of -2 in the
      // map is 0xFFFFFFFE and still matches 0xFFFE.
      return (e.nCode & 0xFFFF) == (nCode & 0xFFFF) && InRange(e, nID);
    case VlMsgKind::reflect:
      // No id is compared here; only the message and its code decide.
      return e.nMessage == message &&
             (message == WM_COMMAND ? e.nCode == nCode : (e.nCode & 0xFFFF) == (nCode & 0xFFFF));
    case VlMsgKind::end:
      return false;
  }
  return false;
}
}  // namespace

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(VlMsgKind kind, UINT message, UINT nCode,
                                                     UINT nID) const {
  // Starts at the most derived class, so its entry wins over a base's entry for the same command.
  for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->kind != VlMsgKind::end; ++e)
      if (Matches(*e, kind, message, nCode, nID)) return e;
    // A class's map function of its own base answers its own map again
    // when a class forgot DECLARE_MESSAGE_MAP: stop there.
    if (map->pfnGetBaseMap && map->pfnGetBaseMap() == map) break;
  }
  return nullptr;
}

BOOL CCmdTarget::CallEntry(const AFX_MSGMAP_ENTRY* entry, VlMsgCall& call) {
  return entry->pfn(this, call);
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  const AFX_MSGMAP_ENTRY* entry = nullptr;
  VlMsgCall call;
  call.nID = nID;
  call.nCode = nCode;
  call.pExtra = pExtra;
  if (nCode == CN_UPDATE_COMMAND_UI) {
    call.message = WM_COMMAND;
    entry = FindMessageEntry(VlMsgKind::update, WM_COMMAND, 0, nID);
  } else if (HIWORD(static_cast<DWORD>(nCode)) == WM_NOTIFY) {
    // Here nCode carries WM_NOTIFY in its high word and the notification's code in the low one:
    // 0x004EFFFE is looked up as 0xFFFE.
    call.message = WM_NOTIFY;
    entry = FindMessageEntry(VlMsgKind::notify, WM_NOTIFY, LOWORD(static_cast<DWORD>(nCode)), nID);
  } else {
    call.message = WM_COMMAND;
    entry = FindMessageEntry(VlMsgKind::command, WM_COMMAND, static_cast<UINT>(nCode), nID);
  }
  if (entry == nullptr) return FALSE;
  // With pHandlerInfo the caller only asks who would handle the command: the target is filled in
  // and the handler does not run.
  if (pHandlerInfo != nullptr) {
    pHandlerInfo->pTarget = this;
    return TRUE;
  }
  if (nCode == CN_UPDATE_COMMAND_UI) {
    auto* ui = static_cast<CCmdUI*>(pExtra);
    if (ui == nullptr) return FALSE;
    // Cleared before the call so that the handler can set it to pass the request on. The result
    // comes from this flag; what CallEntry returns is ignored.
    ui->m_bContinueRouting = FALSE;
    CallEntry(entry, call);
    return !ui->m_bContinueRouting;
  }
  return CallEntry(entry, call);
}

void CCmdTarget::BeginWaitCursor() {
  VlBeginWaitCursor();
}
void CCmdTarget::EndWaitCursor() {
  VlEndWaitCursor();
}
void CCmdTarget::RestoreWaitCursor() {
  VlRestoreWaitCursor();
}

// --- CCmdUI ---

void CCmdUI::Enable(BOOL bOn) {
  if (m_pMenu != nullptr) {
    if (m_pSubMenu == nullptr)
      m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
  } else if (m_pOther != nullptr) {
    m_pOther->EnableWindow(bOn);
  }
  // Set even when nothing was changed, as for an item with a submenu, so DoUpdate sees that a
  // handler has decided.
  m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck) {
  if (m_pMenu != nullptr) {
    if (m_pSubMenu == nullptr)
      m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
  }
}

void CCmdUI::SetRadio(BOOL bOn) {
  if (m_pMenu != nullptr && m_pSubMenu == nullptr) {
    m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? (MF_CHECKED | MF_RADIOCHECK) : MF_UNCHECKED));
    return;
  }
  SetCheck(bOn ? 1 : 0);
}

void CCmdUI::SetText(LPCTSTR lpszText) {
  if (lpszText == nullptr) lpszText = "";
  if (m_pMenu != nullptr) {
    if (m_pSubMenu != nullptr) return;
    // ModifyMenu replaces the item's flags along with its text, so the current grey and check
    // marks are read first and passed back in. 0xFFFFFFFF means there is no such item.
    const UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION);
    if (state == 0xFFFFFFFFu) return;
    m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | (state & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_RADIOCHECK)),
                        m_nID, lpszText);
  } else if (m_pOther != nullptr) {
    m_pOther->SetWindowText(lpszText);
  }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  if (pTarget == nullptr) return FALSE;
  m_bEnableChanged = FALSE;
  const BOOL handled = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
  // An update handler that called Enable has the last word. Otherwise the item follows whether a
  // command handler exists; passing info keeps that command from being run.
  if (bDisableIfNoHndler && !m_bEnableChanged) {
    AFX_CMDHANDLERINFO info;
    const BOOL hasHandler = pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
    Enable(hasHandler);
  }
  // Reports the update request alone: a command with a handler but no update handler is enabled,
  // yet the result is FALSE.
  return handled;
}
