/*
 * Starts, runs and ends the application. InitInstance installs the services, net dialogs and
 * design formats, claims the single instance, and then creates the document template and the main
 * frame; ExitInstance takes down the channel, window class, dialogs and templates. Every file
 * opens through OpenDocumentFile, whether it comes from the command line, the recent list or a
 * second start. Idle time drives auto-save, which stands back while the pump depth shows that a
 * long operation is processing messages.
 */
#include "app/PardoApp.h"

#include <cstdlib>
#include <cstring>

#include "app/ApplicationShell.h"
#include "app/DesktopIntegration.h"
#include "app/MainFrame.h"
#include "app/PardoChildWnd.h"
#include "app/ViewDialogWindows.h"
#include "app/settings/ColorTable.h"
#include "app/settings/TraceLog.h"
#include "document/DesignFileIO.h"
#include "document/DesignFormats.h"
#include "document/PardoDoc.h"
#include "model/CloningScope.h"
#include "platform/storage/CompoundFile.h"
#include "platform/ui/DocManager.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FrameworkIds.h"
#include "platform/ui/SingleInstance.h"
#include "platform/ui/View.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/UiTables.h"
#include "sheet/RuleCheckErrorsDlg.h"
#include "sheet/SelectNetNameDlg.h"
#include "view/PardoView.h"
#include "view/VorlPrintDialog.h"

namespace {

// Set by the constructor and cleared by the destructor, so GetTheApp returns null outside the
// application object's lifetime.
CPardoApp* g_theApp = nullptr;
// A depth and not a flag, because a pumped message can itself start a loop that pumps. When the
// inner pump returns the depth drops from 2 to 1, and IsPumping still holds for the outer one.
int g_pumpDepth = 0;

// The version record of the program.
struct VersionValue {
  const char* key;
  const char* value;
};
constexpr VersionValue kVersion[] = {
    {"CompanyName", "The Vorlant developers"},
    {"FileDescription", "Vorlant schematic editor"},
    {"ProductName", "Vorlant"},
    {"ProductVersion", VL_PRODUCT_VERSION},
    {"FileVersion", VL_PRODUCT_VERSION},
    {"LegalCopyright", "Copyright (C) The Vorlant developers"},
    {"LegalTrademarks", "Vorlant is a name of the Vorlant developers"},
};

// A help context for the main frame's own resource.
constexpr DWORD kMainFrameHelpContext = 0x201A9;
constexpr UINT kHelpContents = 0x0003;

}  // namespace

// --- Message pump ---

int CMessagePump::PumpWaitingMessages() {
  // Handlers that run inside the pump see IsPumping as true; the commands for closing, saving all
  // and exiting rely on this to disable themselves.
  ++g_pumpDepth;
  AfxPumpWaitingMessages();
  --g_pumpDepth;
  return 0;
}

bool CMessagePump::IsPumping() {
  return g_pumpDepth > 0;
}

// --- Application ---

BEGIN_MESSAGE_MAP(CPardoApp, CWinApp)
  ON_COMMAND(IDM_APP_ABOUT, OnAppAbout)
  ON_COMMAND_EX_RANGE(ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST, OnOpenRecentFile)
  ON_COMMAND(IDM_FILE_PRINT_SETUP, OnFilePrintSetup)
  ON_COMMAND(IDM_TOGGLE_TRACE_LOG, OnToggleTraceLog)
  ON_COMMAND(IDM_CLEAR_TRACE_LOG, OnClearTraceLog)
  ON_COMMAND(IDM_TOGGLE_HELP_IDS, OnToggleHelpIds)
  ON_UPDATE_COMMAND_UI_RANGE(IDM_HELP_INDEX, IDM_HELP, OnUpdateHelp)
  ON_UPDATE_COMMAND_UI(ID_APP_EXIT, OnUpdateAppExit)
END_MESSAGE_MAP()

// The application title names the settings' profile ("Vorlant\5.5").
CPardoApp::CPardoApp() : CWinApp(VlLookupString(IDS_APP_TITLE)) {
  g_theApp = this;
  VlFillDefaultColors(m_colors);
  m_shell = std::make_unique<CApplicationShell>(*this);
}

CPardoApp::~CPardoApp() {
  if (SetShellServices(nullptr) != m_shell.get()) SetShellServices(nullptr);
  if (m_designFormats && SetDesignFormats(nullptr) != m_designFormats.get()) SetDesignFormats(nullptr);
  if (g_theApp == this) g_theApp = nullptr;
}

CPardoApp* CPardoApp::GetTheApp() {
  return g_theApp;
}

CTraceLog* CPardoApp::GetTraceLog() {
  return ::GetTraceLog();
}

// Registration, unregistration and the single-instance channel all use this name, so it must not
// change while the program runs. Without an executable name a fixed one stands in.
const char* CPardoApp::MainWindowClass() const {
  return m_pszExeName != nullptr && m_pszExeName[0] != '\0' ? m_pszExeName : "vorlant";
}

// Null until InitInstance has stored the frame, and also if the main window is of another type.
CMainFrame* CPardoApp::GetMainFrame() const {
  return dynamic_cast<CMainFrame*>(m_pMainWnd);
}

namespace {

// The net-name questions of wiring and label drops, asked in the window.
CWindowNetNameChoice& WindowNetNameChoice() {
  static CWindowNetNameChoice choice;
  return choice;
}

// The view's placement and net dialogs, in windows.
CViewDialogWindows& ViewDialogWindows() {
  static CViewDialogWindows dialogs;
  return dialogs;
}

}  // namespace

BOOL CPardoApp::InitInstance() {
  // The services come first because later steps, message boxes among them, go through Shell().
  SetShellServices(m_shell.get());
  // The net dialogs and the rule-check results show in windows.
  SetNetNameChoice(&WindowNetNameChoice());
  InstallRuleCheckErrorsWindow();
  SetViewDialogs(&ViewDialogWindows());
  m_designFormats = MakeDesignFormats();
  SetDesignFormats(m_designFormats.get());

  // One running program per user: a later start hands its command line
  // over and ends.
  if (m_singleInstance) {
    // The channel is named after the window class, so starts of the same executable find each
    // other.
    m_channel = std::make_unique<CSingleInstanceChannel>(MainWindowClass());
    const CString line = m_lpCmdLine != nullptr ? m_lpCmdLine : "";
    // This start has delivered its command line and ends before any class, template or window
    // exists. The channel is dropped first, so ExitInstance finds none to close.
    if (m_channel->ClaimOrHandOver(line) == CSingleInstanceChannel::Claim::handedOver) {
      m_channel.reset();
      return FALSE;
    }
    // The handler captures this, so the channel must be closed before the application object goes
    // away; ExitInstance does that first.
    m_channel->SetHandler([this](const CString& commandLine) { OnHandedOver(commandLine); });
  }

  WNDCLASS wc;
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.hInstance = AfxGetInstanceHandle();
  wc.hIcon = LoadIcon(IDI_MAINFRAME);
  wc.hCursor = LoadStandardCursor(IDC_ARROW);
  wc.hbrBackground = nullptr;  // the window colour
  wc.lpszClassName = MainWindowClass();
  if (!AfxRegisterClass(&wc)) return FALSE;
  // Remembered so that ExitInstance unregisters the class only if this run registered it.
  m_bClassRegistered = TRUE;

  // The key must be set before the standard settings are loaded, because they are read from the
  // place it names. The 4 is the length of the recent file list.
  SetRegistryKey("Quorbit Systems");
  LoadStdProfileSettings(4);

  m_pDesignTemplate = new CMultiDocTemplate(
      IDR_PARDO_TYPE, const_cast<CRuntimeClass*>(RUNTIME_CLASS(CPardoDoc)),
      const_cast<CRuntimeClass*>(RUNTIME_CLASS(CPardoChildWnd)),
      const_cast<CRuntimeClass*>(RUNTIME_CLASS(CPardoView)));
  // The document manager takes over the template; m_pDesignTemplate only borrows it and is reset
  // when ExitInstance deletes the templates.
  AddDocTemplate(m_pDesignTemplate);

  auto* frame = new CMainFrame;
  if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
    delete frame;
    return FALSE;
  }
  // From here on GetMainFrame finds the frame, which OnHandedOver needs to accept a later start.
  m_pMainWnd = frame;

  if (m_registerFileTypes) RegisterFileTypes();

  frame->DragAcceptFiles();
  frame->RestoreWindowPlacement(m_nCmdShow);
  frame->UpdateWindow();
  // The design of the command line opens from the message loop.
  frame->PostMessage(CMainFrame::WM_OPEN_STARTUP_DOCUMENT);
  return TRUE;
}

int CPardoApp::ExitInstance() {
  // Closed first, so no later start can hand its file to a program that is already ending.
  if (m_channel) m_channel->Close();
  if (m_bClassRegistered) UnregisterClass(MainWindowClass(), AfxGetInstanceHandle());
  m_bClassRegistered = FALSE;
  const int code = CWinApp::ExitInstance();
  // The dialog hooks are withdrawn after the base class has finished, so they remain available
  // during its shutdown.
  SetNetNameChoice(nullptr);
  InstallRuleCheckErrorsWindow(FALSE);
  SetViewDialogs(nullptr);
  // The templates belong to this run of the application.
  AfxGetDocManager()->DeleteTemplates();
  m_pDesignTemplate = nullptr;
  return code;
}

// Always ends with an attempt at an open design: an empty command line makes a new one, and
// otherwise the whole line is taken as one file name.
void CPardoApp::OpenStartupDocument() {
  const CString line = m_lpCmdLine != nullptr ? m_lpCmdLine : "";
  if (line.IsEmpty()) {
    OnFileNew();
    return;
  }
  // A design that cannot be opened has said why; a new design follows.
  if (OpenDocumentFile(line) == nullptr) OnFileNew();
}

CDocument* CPardoApp::OpenDocumentFile(LPCTSTR lpszFileName) {
  // Reset on every open, so OnOpenRecentFile reads the state of its own attempt and not of an
  // earlier one.
  m_bLastOpenWasActiveX = 0;
  // A file counts as foreign when it has no readable class id or one other than the design
  // format's. That includes a missing file, but the flag matters only if a document results.
  BOOL foreign = FALSE;
  if (lpszFileName != nullptr) {
    VlClsid clsid;
    // Another program's documents would open in windows of their own;
    // here they open as designs converted from a foreign file.
    if (!VlGetCompoundFileClassId(lpszFileName, clsid) || !(clsid == GetDocumentClsid()))
      foreign = TRUE;
  }
  CDocument* document = CWinApp::OpenDocumentFile(lpszFileName);
  // The converted content exists only in memory, so the document is marked changed and closing it
  // asks to save.
  if (document != nullptr && foreign) document->SetModifiedFlag(TRUE);
  return document;
}

BOOL CPardoApp::OnOpenRecentFile(UINT nID) {
  CRecentFileList* list = AfxGetDocManager()->GetRecentFileList();
  // The position is the distance from the first id: the third entry has ID_FILE_MRU_FIRST + 2 and
  // gives index 2. Ids beyond the list's end are swallowed.
  const int index = static_cast<int>(nID - ID_FILE_MRU_FIRST);
  if (list == nullptr || index < 0 || index >= list->GetSize()) return TRUE;
  // A copy, because opening a file can reorder the recent list while the path is still in use.
  const CString path = (*list)[index];
  if (path.IsEmpty()) return TRUE;
  // An entry that failed to open leaves the list, unless the last open was marked as ActiveX.
  if (OpenDocumentFile(path) == nullptr && !m_bLastOpenWasActiveX) list->Remove(index);
  return TRUE;
}

BOOL CPardoApp::OnIdle(LONG lCount) {
  // Called on every idle pass, so AutoSave has to return quickly when nothing is due.
  AutoSave();
  return CWinApp::OnIdle(lCount);
}

void CPardoApp::AutoSave() {
  if (!m_preferences.AutoSave || !m_bAutoSaveAllowed || !ViewFrame().IsAutoSaveAllowed()) return;
  // A save shows boxes and pumps: never from inside a box, a modal dialog
  // or a pump.
  if (CMessagePump::IsPumping() || !IsModelessEnabled()) return;
  // The preference is in minutes and the span in seconds: 10 gives 600. The cast comes before the
  // multiplication, so the product is computed in 64 bits.
  const CTimeSpan interval(static_cast<LONGLONG>(m_preferences.AutoSaveTime) * 60);
  const CTime now = CTime::GetCurrentTime();
  for (CDocTemplate* tmpl : AfxGetDocManager()->GetTemplates()) {
    for (CDocument* document : tmpl->GetDocuments()) {
      auto* design = dynamic_cast<CPardoDoc*>(document);
      if (design == nullptr || !design->IsModified()) continue;
      // A design never saved has no path, and saving it would interrupt the user with a question
      // for a name.
      if (design->GetPathName().IsEmpty()) continue;
      // A converted design is saved only when the user gives it a design
      // file's name; auto-save would ask for one every interval.
      if (design->IsConverted()) continue;
      // The age must exceed the interval; at exactly 600 seconds a 10-minute setting still waits
      // for the next idle pass.
      if (now - design->m_lastSaveTime > interval) {
        // Held as a local copy, so the argument stays valid even if DoSave changes the document's
        // own path.
        const CString path = design->GetPathName();
        design->DoSave(path, TRUE);
      }
    }
  }
}

int CPardoApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt) {
  return Shell().MessageBox(CString(lpszPrompt), nType, nIDPrompt);
}

void CPardoApp::WinHelp(DWORD_PTR dwData, UINT nCmd) {
  // With help ids switched on the id is shown first, and Cancel stops before the help opens.
  if (m_bShowHelpIds) {
    CString text;
    text.Format("Help context ID = 0x%lx", static_cast<unsigned long>(dwData));
    if (Shell().MessageBox(text, MB_ICONINFORMATION | MB_OKCANCEL) == IDCANCEL) return;
  }
  // The main frame's own context is answered with the help contents instead of a topic.
  if (dwData == kMainFrameHelpContext && nCmd == HELP_CONTEXT) nCmd = kHelpContents;
  CWinApp::WinHelp(dwData, nCmd);
}

void CPardoApp::OnAppAbout() {
  CString text;
  text.Format("%s %s\n%s", GetVersionString("ProductName").GetString(),
              GetVersionString("ProductVersion").GetString(),
              GetVersionString("LegalCopyright").GetString());
  Shell().MessageBox(text, MB_OK | MB_ICONINFORMATION);
}

void CPardoApp::OnFilePrintSetup() {
  CPrinterSettings& record = Shell().Preferences().PrinterSettings;
  // The recorded printer is selected before the dialog is built, so the dialog starts from it.
  CVorlPrintDialog::SelectRecordPrinter(this, record);
  CVorlPrintDialog dialog(TRUE, CVorlPrintDialog::kSetupFlags);
  DoPrintDialog(&dialog);
  // Whichever button closed it: the record holds what the dialog ends on.
  CVorlPrintDialog::TakeIntoRecord(dialog, record);
}

void CPardoApp::OnToggleTraceLog() {
  CTraceLog* log = ::GetTraceLog();
  if (log->IsOpen())
    log->Close();
  else
    log->Open(CTraceLog::DefaultPath());
}

void CPardoApp::OnClearTraceLog() {
  ::GetTraceLog()->Clear();
}

void CPardoApp::OnToggleHelpIds() {
  m_bShowHelpIds = m_bShowHelpIds ? 0 : 1;
}

void CPardoApp::OnUpdateHelp(CCmdUI* pCmdUI) {
  // No help files are installed.
  pCmdUI->Enable(FALSE);
}

void CPardoApp::OnUpdateAppExit(CCmdUI* pCmdUI) {
  pCmdUI->Enable(!CMessagePump::IsPumping());
}

// Keys are compared exactly, including case, and an unknown key gives an empty string.
CString CPardoApp::GetVersionString(const char* key) {
  for (const VersionValue& entry : kVersion)
    if (std::strcmp(entry.key, key) == 0) return CString(entry.value);
  return CString();
}

VlClsid CPardoApp::GetDocumentClsid() {
  return DesignFileClassId();
}

// Sends and does not post, so every view has handled the message when this returns. Views without
// a window are skipped.
void CPardoApp::BroadcastToAllViews(UINT message) {
  for (CDocTemplate* tmpl : AfxGetDocManager()->GetTemplates())
    for (CDocument* document : tmpl->GetDocuments())
      for (CView* view : document->GetViews())
        if (view->GetSafeHwnd() != nullptr) view->SendMessage(message, 0, 0);
}

void CPardoApp::UpdateAllDocumentViews() {
  for (CDocTemplate* tmpl : AfxGetDocManager()->GetTemplates())
    for (CDocument* document : tmpl->GetDocuments()) document->UpdateAllViews(nullptr);
}

// Only sheet views have an edit mode to reset; other kinds of view fail the cast and are left
// alone.
void CPardoApp::RefreshAllPardoViews() {
  for (CDocTemplate* tmpl : AfxGetDocManager()->GetTemplates())
    for (CDocument* document : tmpl->GetDocuments())
      for (CView* view : document->GetViews())
        if (auto* pardo = dynamic_cast<CPardoView*>(view)) pardo->ResetEditMode();
}

void CPardoApp::AddTempObject(CObject* object) {
  CCloningScope::AddTempObject(object);
}

void CPardoApp::DeleteTempObjects() {
  CCloningScope::DeleteTempObjects();
}

void CPardoApp::OnHandedOver(const CString& commandLine) {
  CMainFrame* frame = GetMainFrame();
  if (frame == nullptr) return;
  // A minimized window is restored before it is brought forward. An empty command line does just
  // that much, and one with a file name opens the file here too.
  if (frame->IsIconic()) frame->ShowWindow(SW_RESTORE);
  frame->SetForegroundWindow();
  if (!commandLine.IsEmpty()) OpenDocumentFile(commandLine);
}

void CPardoApp::RegisterFileTypes() {
  // Silent on every failure: the program runs without the desktop's help.
  VlRegisterDesktopFiles(VlDesktopDataHome(), VlRunningExecutable());
}
