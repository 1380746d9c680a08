/*
 * Changes what a file dialog shows and appends at two points, each after the base class handler
 * has run. Initialisation rewrites the name buffer in m_ofn without the extension and shows the
 * result; a change of type looks up the chosen pattern in the filter string and sets the default
 * extension from it.
 */
#include "document/VorlantSaveFileDialog.h"

#include <cstring>

#include "platform/mfc/File.h"

IMPLEMENT_DYNAMIC(CVorlantSaveFileDialog, CFileDialog)

CVorlantSaveFileDialog::CVorlantSaveFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt,
                                               LPCTSTR lpszFileName, DWORD dwFlags,
                                               LPCTSTR lpszFilter, CWnd* pParentWnd)
    : CFileDialog(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, lpszFilter, pParentWnd) {}

void CVorlantSaveFileDialog::OnInitDone() {
  CFileDialog::OnInitDone();
  if (m_ofn.lpstrFile == nullptr || m_ofn.nMaxFile == 0) return;
  const CString shown = VlPathWithoutExtension(m_ofn.lpstrFile);
  std::strncpy(m_ofn.lpstrFile, shown.GetString(), m_ofn.nMaxFile - 1);
  // strncpy adds no terminator when the name fills the space, so the last byte is set by hand.
  m_ofn.lpstrFile[m_ofn.nMaxFile - 1] = '\0';
  m_strShownName = m_ofn.lpstrFile;
  ShowFileName(m_strShownName);
}

void CVorlantSaveFileDialog::OnTypeChange() {
  CFileDialog::OnTypeChange();
  if (m_ofn.lpstrFilter == nullptr) return;
  // NUL-separated (name, pattern) pairs, ended by an empty name.
  const char* p = m_ofn.lpstrFilter;
  // nFilterIndex counts from 1; an index of 0 becomes -1, matches no pair and leaves the default
  // extension alone.
  const int wanted = static_cast<int>(m_ofn.nFilterIndex) - 1;
  for (int pair = 0; *p != '\0'; ++pair) {
    const char* pattern = p + std::strlen(p) + 1;
    if (pair == wanted) {
      const CString chosen(pattern);
      if (chosen == "*.*") {
        SetDefExt("");
        return;
      }
      CString ext;
      for (int i = 0; i < chosen.GetLength(); ++i)
        if (chosen[i] != '*' && chosen[i] != '.' && chosen[i] != '?') ext += chosen[i];
      SetDefExt(ext);
      return;
    }
    if (*pattern == '\0') return;
    p = pattern + std::strlen(pattern) + 1;
  }
}
