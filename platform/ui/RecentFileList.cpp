/*
 * Keeps a row of path slots, newest first, and carries it between the settings store and a menu.
 * The methods share m_arrNames, where an empty string marks a free slot. Add, Remove and ReadList
 * keep the used slots together at the front, and UpdateMenu relies on that. Add and Remove change
 * memory only; WriteList has to follow for the change to last.
 */
#include "platform/ui/RecentFileList.h"

#include <algorithm>

#include "platform/registry/Profile.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/Menu.h"

// The size is held to 0..16 because UpdateMenu clears the sixteen command ids from nStart on.
// m_arrNames takes its length from m_nSize, so m_nSize must stay declared before it.
CRecentFileList::CRecentFileList(UINT nStart, const char* lpszSection, const char* lpszEntryFormat,
                                 int nSize, int nMaxDispLen)
    : m_nStart(nStart),
      m_strSectionName(lpszSection),
      m_strEntryFormat(lpszEntryFormat),
      m_nSize(std::clamp(nSize, 0, 16)),
      m_nMaxDisplayLength(nMaxDispLen),
      m_arrNames(static_cast<size_t>(m_nSize)) {}

void CRecentFileList::Add(const char* lpszPathName) {
  CString path(lpszPathName);
  if (path.IsEmpty() || m_nSize == 0)
    return;
  // The entry moves to the top; those above it move down one place.
  int at = m_nSize - 1;
  // A path not found leaves at on the last slot, so the oldest entry drops out: {A, B, C} plus D
  // gives {D, A, B}, while adding C again gives {C, A, B}.
  for (int i = 0; i < m_nSize; ++i) {
    if (m_arrNames[i] == path) {
      at = i;
      break;
    }
  }
  // Runs from the back so that each slot is read before it is overwritten.
  for (int i = at; i > 0; --i)
    m_arrNames[i] = m_arrNames[i - 1];
  m_arrNames[0] = path;
}

// Closes the gap by moving later entries up one place. With a size of 0 the range test turns every
// index away, so the last line never indexes slot -1.
void CRecentFileList::Remove(int nIndex) {
  if (nIndex < 0 || nIndex >= m_nSize)
    return;
  for (int i = nIndex; i < m_nSize - 1; ++i)
    m_arrNames[i] = m_arrNames[i + 1];
  m_arrNames[m_nSize - 1].Empty();
}

void CRecentFileList::ReadList() {
  int out = 0;
  for (int i = 0; i < m_nSize; ++i)
    m_arrNames[i].Empty();
  for (int i = 0; i < m_nSize; ++i) {
    CString entry;
    // The format must take exactly one int. Numbering starts at 1, and WriteList has to number the
    // same way.
    entry.Format(m_strEntryFormat, i + 1);
    CString name = VlGetProfileString(m_strSectionName, entry, "");
    // Entries left empty by hand close up.
    if (!name.IsEmpty())
      m_arrNames[out++] = name;
  }
}

void CRecentFileList::WriteList() {
  // Stale entries of a longer list go, so the list reads back as written.
  VlWriteProfileString(m_strSectionName, nullptr, nullptr);
  for (int i = 0; i < m_nSize; ++i) {
    if (m_arrNames[i].IsEmpty())
      continue;
    CString entry;
    entry.Format(m_strEntryFormat, i + 1);
    VlWriteProfileString(m_strSectionName, entry, m_arrNames[i]);
  }
}

// With a limit of 30, "/home/user/projects/design.QSSCH" (32 characters) has slash = 19 and first
// = 5, and becomes "/home/.../design.QSSCH".
CString CRecentFileList::GetMenuText(int nIndex) const {
  if (nIndex < 0 || nIndex >= m_nSize || m_arrNames[nIndex].IsEmpty())
    return CString();
  CString shown = VlPathDisplayText(m_arrNames[nIndex]);
  if (m_nMaxDisplayLength > 0 && shown.GetLength() > m_nMaxDisplayLength) {
    // Keep the first folder and the file name: "/home/.../design.QSSCH".
    int slash = shown.ReverseFind('/');
    CString name = slash >= 0 ? shown.Mid(slash + 1) : shown;
    int first = shown.Find('/', 1);
    CString head = first > 0 && first < slash ? shown.Left(first) : CString();
    shown = head + "/.../" + name;
    // With no folder between the first one and the file name, as in "/home/x", there is nothing to
    // leave out and the name stands alone.
    if (first <= 0 || first >= slash)
      shown = name;
  }
  CString text;
  text.Format("&%d ", nIndex + 1);
  // Doubling comes last, so the added ampersands do not count towards the length.
  return text + VlDoubleAmpersands(shown);
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI) {
  CMenu* menu = pCmdUI->m_pMenu;
  bool empty = true;
  for (const CString& n : m_arrNames)
    if (!n.IsEmpty())
      empty = false;
  if (!menu) {
    pCmdUI->Enable(!empty);
    return;
  }
  // Saved before the first fill, because afterwards the item nStart carries a file's text.
  if (m_strOriginal.IsEmpty())
    menu->GetMenuString(m_nStart, m_strOriginal, MF_BYCOMMAND);
  // The entries of the last showing go; the placeholder stays for an empty
  // list ("Recent File", grayed).
  for (int i = 1; i < 16; ++i)
    menu->DeleteMenu(m_nStart + static_cast<UINT>(i), MF_BYCOMMAND);
  if (empty) {
    if (!m_strOriginal.IsEmpty())
      pCmdUI->SetText(m_strOriginal);
    pCmdUI->Enable(FALSE);
    return;
  }
  menu->DeleteMenu(m_nStart, MF_BYCOMMAND);
  UINT at = pCmdUI->m_nIndex;
  int shown = 0;
  for (int i = 0; i < m_nSize; ++i) {
    if (m_arrNames[i].IsEmpty())
      break;
    menu->InsertMenu(at++, MF_STRING | MF_BYPOSITION, m_nStart + static_cast<UINT>(i), GetMenuText(i));
    ++shown;
  }
  // The caller's walk goes on after the entries just made.
  pCmdUI->m_nIndex = at - 1;
  // With the placeholder at 5 and three files, items land at 5, 6 and 7 and m_nIndex ends at 7.
  // The count is read again because the menu has grown.
  pCmdUI->m_nIndexMax = menu->GetMenuItemCount();
  pCmdUI->m_bEnableChanged = TRUE;
}

CString VlPathDisplayText(const CString& path) {
  const auto* s = reinterpret_cast<const unsigned char*>(static_cast<const char*>(path));
  int n = path.GetLength();
  // Not UTF-8 as a whole: the bytes are shown as they are.
  CString out;
  bool utf8 = true;
  for (int i = 0; i < n && utf8;) {
    unsigned char c = s[i];
    // The lead byte gives the sequence length. For C3 A9 it is 2, the mask leaves 3, and (3 << 6)
    // | 0x29 gives 0xE9.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > n) {
      utf8 = false;
      break;
    }
    unsigned cp = len == 1 ? c : c & (0xFF >> (len + 1));
    for (int k = 1; k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) {
        utf8 = false;
        break;
      }
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    if (!utf8)
      break;
    i += len;
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out += static_cast<char>(cp);
      continue;
    }
    // The Windows-1252 letters in 0x80..0x9F.
    static const unsigned kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                       0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    // A match at index k becomes byte 0x80 + k, so 0x2013 at index 22 gives 0x96. The zeros match
    // nothing, since small code points were handled above.
    char mapped = '?';
    for (int k = 0; k < 32; ++k)
      if (kHigh[k] == cp)
        mapped = static_cast<char>(0x80 + k);
    out += mapped;
  }
  return utf8 ? out : path;
}
