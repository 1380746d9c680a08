// The file open and save dialog: the window system's own (non-native)
// dialog under the framework's interface. Filters are NUL-paired
// (description, patterns separated by ';'); patterns ignore case, so
// "*.QSSCH" lists x.qssch. A multiple selection comes back in the
// framework's layout: the folder, then each name, NUL-separated, in
// lpstrFile; when that would not fit nMaxFile the dialog answers IDCANCEL
// and CommDlgExtendedError() FNERR_BUFFERTOOSMALL.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/Lists.h"
#include "platform/mfc/String.h"
#include "platform/ui/Dialog.h"

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_SHOWHELP = 0x00000010;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_ENABLETEMPLATE = 0x00000040;
constexpr DWORD OFN_NOVALIDATE = 0x00000100;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_EXTENSIONDIFFERENT = 0x00000400;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_NODEREFERENCELINKS = 0x00100000;
constexpr DWORD OFN_ENABLESIZING = 0x00800000;

constexpr DWORD FNERR_SUBCLASSFAILURE = 0x3001;
constexpr DWORD FNERR_INVALIDFILENAME = 0x3002;
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

struct OPENFILENAME {
  DWORD lStructSize = sizeof(OPENFILENAME);
  HWND hwndOwner = nullptr;
  LPCTSTR lpstrFilter = nullptr;  // "Text\0*.txt;*.log\0All\0*.*\0\0"
  LPTSTR lpstrCustomFilter = nullptr;
  DWORD nMaxCustFilter = 0;
  DWORD nFilterIndex = 1;  // 1-based
  LPTSTR lpstrFile = nullptr;
  DWORD nMaxFile = 0;
  LPTSTR lpstrFileTitle = nullptr;
  DWORD nMaxFileTitle = 0;
  LPCTSTR lpstrInitialDir = nullptr;
  LPCTSTR lpstrTitle = nullptr;
  DWORD Flags = 0;
  WORD nFileOffset = 0;
  WORD nFileExtension = 0;
  LPCTSTR lpstrDefExt = nullptr;
  LPARAM lCustData = 0;
  LPCTSTR lpTemplateName = nullptr;
};

// The error of the last common dialog that failed (0: none, or cancelled).
DWORD CommDlgExtendedError();

class CFileDialog : public CDialog {
  DECLARE_DYNAMIC(CFileDialog)

 public:
  // lpszFilter in the framework's form: "Text (*.txt)|*.txt|All|*.*||".
  explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr,
                       LPCTSTR lpszFileName = nullptr,
                       DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       LPCTSTR lpszFilter = nullptr, CWnd* pParentWnd = nullptr);
  ~CFileDialog() override;

  OPENFILENAME m_ofn;
  BOOL m_bOpenFileDialog;

  INT_PTR DoModal() override;

  // After IDOK.
  CString GetPathName() const;
  CString GetFileName() const;
  CString GetFileExt() const;
  CString GetFileTitle() const;
  CString GetFolderPath() const;
  BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }
  POSITION GetStartPosition() const;
  CString GetNextPathName(POSITION& pos) const;
  // While the dialog shows: the default extension of a save.
  void SetDefExt(LPCTSTR lpsz);
  // While the dialog shows: the name in its file-name field.
  void ShowFileName(LPCTSTR name);

  // The hooks: after the dialog is set up, when the type changes (the
  // new m_ofn.nFilterIndex is set), and before accepting (TRUE refuses).
  virtual void OnInitDone() {}
  virtual void OnTypeChange() {}
  virtual BOOL OnFileNameOK() { return FALSE; }

  // Our own, for the hooks and the driver: the filter the dialog shows
  // (1-based), the names it lists in its folder now, and choosing as the
  // user would (names relative to the folder, or full paths).
  int GetShownFilterIndex() const;
  void SelectFilter(int index);
  std::vector<CString> ListedFiles() const;
  void SetFolder(LPCTSTR folder);
  void Choose(const std::vector<CString>& names);

  struct Impl;

 private:
  std::unique_ptr<Impl> m_impl;
  CString m_defExt;
  CString m_fileBuffer;       // the buffer m_ofn.lpstrFile points at by default
  std::string m_filterBuffer;  // the NUL-paired filter made from the | form
  std::vector<CString> m_chosen;
};

// Tests answer file dialogs through this: called with the dialog once it
// shows; it works the dialog (SelectFilter, SetFolder, Choose) and
// answers IDOK or IDCANCEL.
using VlFileDialogHook = std::function<int(CFileDialog&)>;
void VlSetFileDialogHook(VlFileDialogHook hook);

// A folder browser: the chosen folder, or empty when cancelled.
CString VlBrowseForFolder(CWnd* pParent, LPCTSTR lpszTitle, LPCTSTR lpszStart);
using VlFolderHook = std::function<CString(LPCTSTR title, LPCTSTR start)>;
void VlSetFolderHook(VlFolderHook hook);

// The name and pattern of pair `index` (from 1) of a filter of NUL-ended
// texts in pairs, as m_ofn.lpstrFilter holds it; both left as they are
// when there is no such pair.
void VlGetFilterPair(const std::string& filter, int index, CString& name, CString& pattern);
