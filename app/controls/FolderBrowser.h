// Asks the user for a folder: the window layer's folder browser, started
// in `root` (empty: the file system's root), with `initial` selected when
// set and the title (empty: "Select Folder").
#pragma once

#include "platform/mfc/String.h"

class CFolderBrowser {
 public:
  CFolderBrowser() = default;

  // TRUE with path set to the chosen folder; FALSE when cancelled or the
  // root is no folder.
  BOOL Browse();

  CString m_strPath;     // out: the chosen folder
  CString m_strRoot;     // where the browser starts; empty: "/"
  CString m_strInitial;  // selected at the start; empty: none
  CString m_strTitle;    // empty: "Select Folder"
  int m_nImage = 0;      // out: the folder's image (always 0 here)
};
