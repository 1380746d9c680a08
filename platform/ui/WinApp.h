// The application and its threads: CWinApp runs InitInstance, the message
// loop with idle processing and ExitInstance (AfxWinMain), and is the last
// stop of command routing. The one QApplication of the process is made
// here (Fusion style and palette); the numeric locale stays "C" so numbers
// read and write the same everywhere.
#pragma once

#include "platform/mfc/String.h"
#include "platform/ui/GlobalMemory.h"
#include "platform/ui/Wnd.h"

class CDocTemplate;
class CPrintDialog;
struct PRINTDLG;
class CDocument;

using AFX_THREADPROC = UINT (*)(LPVOID);

constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr DWORD CREATE_SUSPENDED = 0x4;

// What the application asks of its documents and templates. The document
// templates' side of this library installs it (VlSetAppDocuments); until
// then the application has no documents.
class IAppDocuments {
 public:
  virtual ~IAppDocuments() = default;
  virtual void AddDocTemplate(CDocTemplate* pTemplate) = 0;
  virtual POSITION GetFirstDocTemplatePosition() const = 0;
  virtual CDocTemplate* GetNextDocTemplate(POSITION& pos) const = 0;
  virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName) = 0;
  virtual void AddToRecentFileList(LPCTSTR lpszPathName) = 0;
  virtual BOOL SaveAllModified() = 0;
  virtual void CloseAllDocuments(BOOL bEndSession) = 0;
  virtual int GetOpenDocumentCount() = 0;
  virtual void OnFileNew() = 0;
  virtual void OnFileOpen() = 0;
  virtual void LoadRecentFileList(int nMaxMRU) = 0;
  virtual void SaveRecentFileList() = 0;
};
// Not owned; null removes.
void VlSetAppDocuments(IAppDocuments* documents);
IAppDocuments* VlGetAppDocuments();

class CWinThread : public CCmdTarget {
  DECLARE_DYNAMIC(CWinThread)

 public:
  CWinThread();
  ~CWinThread() override;

  virtual BOOL InitInstance() { return FALSE; }
  virtual int ExitInstance();
  // The message loop: idle work while nothing waits, until WM_QUIT.
  virtual int Run();
  // Called while the loop would wait, lCount 0, 1, 2 ... while it answers
  // TRUE; the count starts again after the next message. Not in modal
  // loops, menus or drags. At count 0 the base updates the main window's
  // bars (WM_IDLEUPDATECMDUI to it and its descendants); it answers TRUE
  // for count 0 only.
  virtual BOOL OnIdle(LONG lCount);
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // Whether a message restarts the idle count (not timers or paints).
  virtual BOOL IsIdleMessage(MSG* pMsg);
  // The exception a handler let out: the base shows its message.
  virtual LRESULT ProcessWndProcException(const char* what, const MSG* pMsg);
  // Runs one waiting message; FALSE after WM_QUIT.
  virtual BOOL PumpMessage();

  DWORD ResumeThread();
  BOOL SetThreadPriority(int nPriority) { return TRUE; }

  CWnd* m_pMainWnd = nullptr;
  BOOL m_bAutoDelete = TRUE;
  DWORD m_nThreadID = 0;

  // Worker thread; set by AfxBeginThread.
  AFX_THREADPROC m_pfnThreadProc = nullptr;
  LPVOID m_pThreadParams = nullptr;

  struct Impl;
  Impl* m_threadImpl = nullptr;
};

class CWinApp : public CWinThread {
  DECLARE_DYNAMIC(CWinApp)

 public:
  explicit CWinApp(LPCTSTR lpszAppName = nullptr);
  ~CWinApp() override;

  int ExitInstance() override;
  BOOL OnIdle(LONG lCount) override;

  // Every AfxMessageBox: the box with the application's caption, the main
  // window as owner, modeless windows disabled meanwhile.
  virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);
  // Help: no help system is installed, so the base says so in a box.
  virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = 0x0001);
  // Disables (FALSE) or enables every modeless window (the main window and
  // its bars) around a modal state.
  void EnableModeless(BOOL bEnable);
  BOOL IsModelessEnabled() const { return m_nModalDepth == 0; }

  // --- Documents (the document templates' manager) ---
  void AddDocTemplate(CDocTemplate* pTemplate);
  POSITION GetFirstDocTemplatePosition() const;
  CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
  virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
  virtual void AddToRecentFileList(LPCTSTR lpszPathName);
  BOOL SaveAllModified();
  void CloseAllDocuments(BOOL bEndSession);
  int GetOpenDocumentCount();
  afx_msg void OnFileNew();
  afx_msg void OnFileOpen();
  afx_msg void OnAppExit();

  // The recent-file list with nMaxMRU entries, read from the profile.
  void LoadStdProfileSettings(UINT nMaxMRU = 4);
  void SaveStdProfileSettings();
  void SetRegistryKey(LPCTSTR lpszRegistryKey);

  // --- The current printer ---
  // Runs pPD with the current printer as its choice; on IDOK its choice
  // becomes the current printer. Answers the dialog's code.
  int DoPrintDialog(CPrintDialog* pPD);
  // The current printer's DEVMODE and DEVNAMES blocks (copies, the
  // caller's to free) into pPrintDlg; the default printer's first time.
  BOOL GetPrinterDeviceDefaults(PRINTDLG* pPrintDlg);
  // The current printer becomes the one of these blocks (taken over; the
  // old ones freed when bFreeOld).
  void SelectPrinter(HGLOBAL hDevNames, HGLOBAL hDevMode, BOOL bFreeOld = TRUE);
  // 57606: the setup dialog for the current printer.
  afx_msg void OnFilePrintSetup();
  HGLOBAL m_hDevMode = nullptr;
  HGLOBAL m_hDevNames = nullptr;

  // --- Profile (the settings store under the registry key) ---
  UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
  BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
  CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
  BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);

  // --- Resources ---
  HCURSOR LoadCursor(UINT nIDResource) const;
  HCURSOR LoadStandardCursor(LPCTSTR lpszCursorName) const;
  HICON LoadIcon(UINT nIDResource) const;

  LPCTSTR m_pszAppName = nullptr;
  LPCTSTR m_pszRegistryKey = nullptr;
  LPCTSTR m_pszProfileName = nullptr;
  LPCTSTR m_pszExeName = nullptr;
  // argv[1..] joined by blanks.
  LPTSTR m_lpCmdLine = nullptr;
  int m_nCmdShow = SW_SHOWNORMAL;
  HINSTANCE m_hInstance = nullptr;
  UINT m_nMaxMRU = 0;

 protected:
  afx_msg void OnHelp();
  DECLARE_MESSAGE_MAP()

 private:
  friend int AfxWinMain(int argc, char** argv);
  friend struct CWinAppAccess;
  CString m_strAppName;
  CString m_strRegistryKey;
  CString m_strProfileName;
  CString m_strExeName;
  CString m_strCmdLine;
  int m_nModalDepth = 0;
};

CWinApp* AfxGetApp();
CWinThread* AfxGetThread();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();

// Makes the application (once) and runs it: InitInstance, the loop,
// ExitInstance. Answers the exit code.
int AfxWinMain(int argc, char** argv);
// The process's QApplication, made when there is none (tests, tools).
void AfxEnsureApplication();
// Drains waiting messages without idle work (long loops on the UI thread).
void AfxPumpWaitingMessages();

// A worker thread running pfnThreadProc(pParam); its object deletes itself
// when the thread ends (m_bAutoDelete).
CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam,
                           int nPriority = THREAD_PRIORITY_NORMAL, UINT nStackSize = 0,
                           DWORD dwCreateFlags = 0, void* lpSecurityAttrs = nullptr);
void Sleep(DWORD dwMilliseconds);
DWORD GetTickCount();

// The message box of the program: CWinApp::DoMessageBox when there is an
// application, else the box with the caption "Vorlant".
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The text is the string of that id.
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = UINT(-1));

constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT HELP_INDEX = 0x0003;
constexpr UINT HELP_FINDER = 0x000B;
constexpr DWORD HID_BASE_COMMAND = 0x00010000;
constexpr DWORD HID_BASE_RESOURCE = 0x00020000;
constexpr DWORD HID_BASE_PROMPT = 0x00030000;
