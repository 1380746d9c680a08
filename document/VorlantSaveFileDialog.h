// The design's save dialog: the file name shows without its extension,
// and the default extension follows the chosen file type.
#pragma once

#include "platform/ui/FileDialog.h"

class CVorlantSaveFileDialog : public CFileDialog {
  DECLARE_DYNAMIC(CVorlantSaveFileDialog)

 public:
  explicit CVorlantSaveFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr,
                                  LPCTSTR lpszFileName = nullptr,
                                  DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                                  LPCTSTR lpszFilter = nullptr, CWnd* pParentWnd = nullptr);

  // The file-name buffer loses the file name's extension (a dotted folder
  // keeps its dots).
  void OnInitDone() override;
  // The default extension: the chosen type's pattern without "*", "." and
  // "?"; none for "*.*".
  void OnTypeChange() override;

  // The file name as shown when the dialog opened.
  CString m_strShownName;
};
