// The recent files of the File menu.
#pragma once

#include <vector>

#include "platform/mfc/String.h"

class CCmdUI;

// The recent files: up to nSize paths, newest first, kept in the settings
// store as section "Recent File List", entries "File1" ... . Paths are the
// file system's bytes; the menu shows them as display text.
class CRecentFileList {
 public:
  CRecentFileList(UINT nStart, const char* lpszSection, const char* lpszEntryFormat, int nSize,
                  int nMaxDispLen = 30);

  int GetSize() const { return m_nSize; }
  const CString& operator[](int nIndex) const { return m_arrNames[nIndex]; }
  // Puts the path at the top; the same path (byte for byte) moves up.
  virtual void Add(const char* lpszPathName);
  virtual void Remove(int nIndex);
  virtual void ReadList();
  virtual void WriteList();
  // The menu text of entry nIndex: "&1 name", the name shortened to fit.
  CString GetMenuText(int nIndex) const;
  // Fills the items from the placeholder command nStart on (the first
  // shows grayed "Recent File" while the list is empty).
  virtual void UpdateMenu(CCmdUI* pCmdUI);

  UINT m_nStart;
  CString m_strSectionName;
  CString m_strEntryFormat;
  int m_nSize;
  int m_nMaxDisplayLength;
  std::vector<CString> m_arrNames;
  CString m_strOriginal;
};

// A path (the file system's bytes, UTF-8 as a rule) as the 8-bit text the
// windows show: characters outside Windows-1252 become '?', bytes that are
// not UTF-8 are taken as Windows-1252 already.
CString VlPathDisplayText(const CString& path);
