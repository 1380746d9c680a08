// The application: settings records, start-up, the design on the command
// line, idle auto-save, every message box, and the program-wide services
// the rest of the program reaches through the shell.
#pragma once

#include <memory>

#include "app/settings/Preferences.h"
#include "app/settings/SheetSizeList.h"
#include "app/settings/TextLog.h"
#include "platform/mfc/String.h"
#include "platform/qsdraw/ColorArray.h"
#include "platform/storage/Clsid.h"
#include "platform/ui/WinApp.h"

class CApplicationShell;
class CDocument;
class CMainFrame;
class CSingleInstanceChannel;
class CTraceLog;

// Drains the message queue from inside long loops of the user-interface
// thread. While a pump runs, commands and window closes that would delete
// what the loop works on wait: they show disabled and a close is refused.
class CMessagePump {
 public:
  // Runs every waiting message through the windows' key translation;
  // answers 0 once the queue is empty.
  static int PumpWaitingMessages();
  static bool IsPumping();
};

class CDesignFormats;

class CPardoApp : public CWinApp {
 public:
  CPardoApp();
  ~CPardoApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;
  BOOL OnIdle(LONG lCount) override;
  int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt) override;
  void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT) override;

  // The design of the command line (the whole line is one path), or a new
  // design for an empty one. Runs from the message loop after start-up.
  void OpenStartupDocument();
  // A design file, or a file of another kind opened as a design marked
  // modified (it must be saved as a design file). Null on failure.
  CDocument* OpenDocumentFile(LPCTSTR lpszFileName) override;

  static CString GetVersionString(const char* key);
  static VlClsid GetDocumentClsid();

  void BroadcastToAllViews(UINT message);
  void UpdateAllDocumentViews();
  void RefreshAllPardoViews();

  void AddTempObject(CObject* object);
  void DeleteTempObjects();

  static CPardoApp* GetTheApp();
  static CTraceLog* GetTraceLog();

  // Saves every modified design that has a path and whose last save is
  // more than AutoSaveTime minutes ago. Only from the main loop's idle
  // time: never inside a box, a modal dialog or a pump.
  void AutoSave();

  CMainFrame* GetMainFrame() const;
  // The main window's class: the executable's name, by which a later start
  // finds the running one.
  const char* MainWindowClass() const;
  CApplicationShell* GetShell() const { return m_shell.get(); }
  CDocTemplate* GetDesignTemplate() const { return m_pDesignTemplate; }

  // Members, in this order.
  BYTE m_bShowHelpIds = 0;
  BOOL m_bClassRegistered = FALSE;
  BYTE m_bLastOpenWasActiveX = 0;
  CTextLog m_conversionLog;
  CPreferences m_preferences;
  CColorArray m_colors;
  CSheetSizeList m_sheetSizes;
  BYTE m_bAutoSaveAllowed = 1;

  // Start-up hooks for the tests: FALSE keeps the desktop entry and mime
  // type unwritten and the single-instance channel closed.
  bool m_registerFileTypes = true;
  bool m_singleInstance = true;

 protected:
  afx_msg void OnAppAbout();
  afx_msg BOOL OnOpenRecentFile(UINT nID);
  afx_msg void OnFilePrintSetup();
  afx_msg void OnToggleTraceLog();
  afx_msg void OnClearTraceLog();
  afx_msg void OnToggleHelpIds();
  afx_msg void OnUpdateHelp(CCmdUI* pCmdUI);
  afx_msg void OnUpdateAppExit(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()

 private:
  // A later start handed this command line over.
  void OnHandedOver(const CString& commandLine);
  // The desktop entry and the design mime type under $XDG_DATA_HOME.
  void RegisterFileTypes();

  // The add-in formats the documents open and save through
  // (PardoAppFiles.cpp); installed while the program runs.
  std::unique_ptr<CDesignFormats> MakeDesignFormats();

  std::unique_ptr<CApplicationShell> m_shell;
  std::unique_ptr<CDesignFormats> m_designFormats;
  std::unique_ptr<CSingleInstanceChannel> m_channel;
  CDocTemplate* m_pDesignTemplate = nullptr;
};
