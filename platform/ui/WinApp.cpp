/*
 * Runs an MFC-style application object on top of Qt, from start-up to exit code. AfxWinMain makes
 * the QApplication, fills in the CWinApp registered by its constructor, checks the resources and
 * calls InitInstance, then Run or, on failure, ExitInstance. Run handles Qt events until
 * VlPostQuit sets the quit flag. Idle work is driven by a zero timer: VlNoteDispatched starts a
 * new cycle after a message, RunIdleStep calls OnIdle until it answers FALSE, and a VlIdleBlock
 * holds it back. Message boxes, text conversion, threads and system values sit beside this, and
 * document calls are passed to an installed IAppDocuments.
 */
#include "platform/ui/WinApp.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/gdi/ClientDC.h"
#include "platform/gdi/GdiDevice.h"
#include "platform/gdi/GdiObject.h"
#include "platform/registry/Profile.h"
#include "platform/ui/ResourceTables.h"
#include "platform/ui/WndPrivate.h"

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {
// Set by the CWinApp constructor and cleared by its destructor; functions here that use it allow
// for null.
CWinApp* g_app = nullptr;
std::atomic<bool> g_quit{false};
int g_exitCode = 0;
// The number of VlIdleBlock objects alive; idle steps run only at 0.
int g_idleBlock = 0;
LONG g_idleCount = 0;
// True once OnIdle has answered that nothing is left, until the next message that counts. A cycle
// that was merely interrupted leaves it false, which is how VlResumeIdle knows to go on.
bool g_idleDone = false;
bool g_running = false;
QTimer* g_idleTimer = nullptr;
int g_beeps = 0;
// The frames' idle update of their bars (WM_IDLEUPDATECMDUI).
constexpr UINT kIdleUpdateCmdUI = 0x0363;

// Text of the program (Windows-1252) to Qt and back.
const char16_t kHigh[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                            0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

void StartIdle();

void SetUpApplication() {
  static bool done = false;
  if (done) return;
  done = true;
  // Numbers in settings and files read and write with a point in every
  // locale; Qt took the locale from the environment.
  std::setlocale(LC_NUMERIC, "C");
  // With a plain QCoreApplication the cast gives null, and style, palette and focus tracking are
  // skipped.
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
    if (QStyle* fusion = QStyleFactory::create("Fusion")) {
      QApplication::setStyle(fusion);
      QApplication::setPalette(fusion->standardPalette());
    }
    // The loop in Run ends on g_quit alone, so Qt must not start quitting by itself when a window
    // closes.
    app->setQuitOnLastWindowClosed(false);
    QObject::connect(app, &QApplication::focusChanged, app, [](QWidget* old, QWidget* now) {
      CWnd* from = VlWndAtOrAbove(old);
      CWnd* to = VlWndAtOrAbove(now);
      // Focus moving between two widgets inside the same CWnd is no change for the program, so no
      // message is sent.
      if (from == to) return;
      // Handles are kept instead of pointers because the WM_KILLFOCUS handler may destroy either
      // window; the target is looked up again before it gets WM_SETFOCUS.
      const HWND hFrom = from ? from->m_hWnd : nullptr;
      const HWND hTo = to ? to->m_hWnd : nullptr;
      if (from) VlDispatch(from, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hTo), 0);
      if (CWnd* target = CWnd::FromHandle(hTo))
        VlDispatch(target, WM_SETFOCUS, reinterpret_cast<WPARAM>(hFrom), 0);
    });
  }
  VlInstallSurfaces();
  VlInitDispatcher();
}

// May be called any number of times: an application that exists already is only set up, and that
// happens once. The arguments count only for the call that creates it.
void MakeApplication(int argc, char** argv) {
  if (QCoreApplication::instance() != nullptr) {
    SetUpApplication();
    return;
  }
  vlgdi::ChooseOffscreenWithoutDisplay();
  // QApplication keeps a reference to the count and the pointer to the array, so both must live as
  // long as it does; hence the statics.
  static int s_argc = 1;
  static char s_name[] = "vorlant";
  static std::vector<char*> s_argv;
  s_argv.clear();
  if (argc > 0 && argv != nullptr) {
    s_argc = argc;
    for (int i = 0; i < argc; ++i) s_argv.push_back(argv[i]);
  } else {
    s_argc = 1;
    s_argv.push_back(s_name);
  }
  s_argv.push_back(nullptr);
  // Kept for the life of the process.
  static QApplication* app = new QApplication(s_argc, s_argv.data());
  (void)app;
  SetUpApplication();
}

// Loading the library makes the drawing layer start this application
// instead of a plain one, and hands it the window surfaces.
const bool g_installed = [] {
  VlSetApplicationFactory([] { MakeApplication(0, nullptr); });
  VlInstallSurfaces();
  return true;
}();

void RunIdleStep() {
  // Only between messages: a loop running inside a handler (a modal
  // dialog, a popup menu, a drag) is not the main loop waiting.
  if (g_app == nullptr || !g_running || g_idleBlock > 0 || g_idleDone || VlDispatchDepth() > 0) {
    if (g_idleTimer) g_idleTimer->stop();
    return;
  }
  VlPaintPending();
  // The base OnIdle answers TRUE for count 0 and FALSE for count 1, so a cycle with nothing added
  // takes two ticks.
  const BOOL more = g_app->OnIdle(g_idleCount++);
  if (!more) {
    g_idleDone = true;
    if (g_idleTimer) g_idleTimer->stop();
  }
}

void StartIdle() {
  // Outside Run no timer is started, so calls made during InitInstance or ExitInstance have no
  // effect.
  if (g_app == nullptr || !g_running) return;
  if (g_idleTimer == nullptr) {
    // A zero timer runs once the events waiting have been handled.
    g_idleTimer = new QTimer;
    g_idleTimer->setInterval(0);
    QObject::connect(g_idleTimer, &QTimer::timeout, RunIdleStep);
  }
  if (!g_idleTimer->isActive()) g_idleTimer->start();
}
}  // namespace

void VlEnsureApplication() {
  MakeApplication(0, nullptr);
}

void AfxEnsureApplication() {
  MakeApplication(0, nullptr);
}

bool VlIsUiThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
}

// Bytes 0x80 to 0x9F go through kHigh and the rest keep their value as code point: 0x80 gives
// U+20AC, 0xE9 gives U+00E9. Null gives an empty string.
QString VlToQt(const char* text) {
  QString s;
  if (text == nullptr) return s;
  for (const char* p = text; *p; ++p) {
    const auto b = static_cast<unsigned char>(*p);
    s.append(QChar(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : static_cast<char16_t>(b)));
  }
  return s;
}

// The reverse of VlToQt, with 0 for a character that has no byte. U+20AC is found at index 0 and
// gives 0x80; U+0416 is not found and gives 0.
BYTE VlCharTo1252(char32_t c) {
  if (c == 0) return 0;
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<BYTE>(c);
  // The unassigned slots hold U+FFFD, and the extra test keeps a real U+FFFD in the text from
  // matching one of them.
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == c && c != 0xFFFD) return static_cast<BYTE>(0x80 + i);
  return 0;
}

CString VlFromQt(const QString& text) {
  std::string out;
  out.reserve(static_cast<size_t>(text.size()));
  // Works on UTF-16 units, so a character stored as a surrogate pair comes out as two question
  // marks.
  for (QChar qc : text) {
    const BYTE b = VlCharTo1252(qc.unicode());
    out.push_back(b != 0 ? static_cast<char>(b) : '?');
  }
  return CString(out.c_str());
}

void VlPostQuit(int code) {
  // The code is stored before the flag, so whoever sees the flag set finds the right exit code.
  g_exitCode = code;
  g_quit = true;
}

bool VlQuitRequested() {
  return g_quit;
}

void VlNoteDispatched(const MSG& msg) {
  if (g_app == nullptr) return;
  // These messages come by themselves; if they restarted the cycle, idle work that causes a
  // repaint would keep itself going for ever.
  if (msg.message == WM_TIMER || msg.message == WM_PAINT || msg.message == WM_KICKIDLE) return;
  if (msg.message == WM_MOUSEMOVE) {
    // A move repeated at the same point is ignored. The start value lies outside the screen, so
    // the first real move counts.
    static POINT last{INT32_MIN, INT32_MIN};
    if (last.x == msg.pt.x && last.y == msg.pt.y) return;
    last = msg.pt;
  }
  g_idleCount = 0;
  g_idleDone = false;
  StartIdle();
}

// Continues an interrupted cycle where it stopped: unlike VlNoteDispatched it leaves the count
// alone, so the bar update of count 0 is not repeated.
void VlResumeIdle() {
  if (!g_idleDone && g_idleBlock == 0 && g_running && (g_idleTimer == nullptr || !g_idleTimer->isActive()))
    StartIdle();
}

VlIdleBlock::VlIdleBlock() {
  ++g_idleBlock;
}
VlIdleBlock::~VlIdleBlock() {
  // Blocks nest, and only the outermost one going restarts the timer, provided the cycle was not
  // finished.
  if (--g_idleBlock == 0 && !g_idleDone) StartIdle();
}
bool VlIdleBlocked() {
  return g_idleBlock > 0;
}

// Runs the idle step directly (the test driver's pump).
void VlRunIdleNow(int maxSteps) {
  // Works without Run and inside a handler, since neither g_running nor the dispatch depth is
  // tested here. It stops after maxSteps even if OnIdle still wants more.
  if (g_app == nullptr || g_idleBlock > 0) return;
  g_idleCount = 0;
  for (int i = 0; i < maxSteps; ++i) {
    VlPaintPending();
    if (!g_app->OnIdle(g_idleCount++)) break;
  }
  // Marks the cycle as finished so that the timer does not repeat it before the next message.
  g_idleDone = true;
}

// --- Threads ---

CWinThread::CWinThread() = default;
CWinThread::~CWinThread() = default;

int CWinThread::ExitInstance() {
  return g_exitCode;
}

// Waits until there is something to handle and answers FALSE once a quit was requested. It leaves
// g_quit set, unlike Run, which clears it.
BOOL CWinThread::PumpMessage() {
  QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
  if (d) d->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  return !g_quit;
}

int CWinThread::Run() {
  VlEnsureApplication();
  g_running = true;
  g_quit = false;
  g_idleCount = 0;
  g_idleDone = false;
  StartIdle();
  while (!g_quit) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 100);
    // Calling processEvents by hand does not deliver deleteLater requests, so they are sent here;
    // otherwise such objects would pile up while the loop runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The loop took the quit request: later loops (a modal box in
  // ExitInstance, a tracker) run as usual.
  g_quit = false;
  g_running = false;
  if (g_idleTimer) g_idleTimer->stop();
  return ExitInstance();
}

// Count 0 updates the bars and asks for one more step; from count 1 on only deferred deletes are
// done and the answer is FALSE. An override that returns TRUE keeps the timer going.
BOOL CWinThread::OnIdle(LONG lCount) {
  if (lCount <= 0) {
    // The frames update their bars' buttons and panes.
    if (CWnd* main = m_pMainWnd; main != nullptr && main->m_hWnd != nullptr) {
      // The update may destroy the main window, so its descendants are reached through a fresh
      // look-up of the handle.
      const HWND h = main->m_hWnd;
      main->SendMessage(kIdleUpdateCmdUI, TRUE, 0);
      if (CWnd* still = CWnd::FromHandle(h)) still->SendMessageToDescendants(kIdleUpdateCmdUI, TRUE, 0, TRUE, TRUE);
    }
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return lCount < 1;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
  CWnd* main = AfxGetMainWnd();
  if (VlWalkPreTranslateTree(main ? main->m_hWnd : nullptr, pMsg)) return TRUE;
  // A message for a window under another top-level parent, such as a floating one, is offered to
  // the main window too, so that its shortcuts still work there.
  if (main != nullptr && main->m_hWnd != nullptr) {
    CWnd* wnd = CWnd::FromHandle(pMsg->hwnd);
    if (wnd != nullptr && wnd->GetTopLevelParent() != main) return main->PreTranslateMessage(pMsg);
  }
  return FALSE;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg) {
  return pMsg->message != WM_TIMER && pMsg->message != WM_PAINT && pMsg->message != WM_KICKIDLE;
}

// The value returned stands in for the result of the handler that failed.
LRESULT CWinThread::ProcessWndProcException(const char* what, const MSG* pMsg) {
  CString text;
  text.Format("An unexpected error occurred:\n%s", what && *what ? what : "(no description)");
  AfxMessageBox(text, MB_OK | MB_ICONSTOP);
  // -1 from WM_CREATE makes the creation of the window fail instead of leaving it half set up.
  if (pMsg && pMsg->message == WM_CREATE) return -1;
  // The failed handler may have left the area invalid; without validating it the same paint, and
  // this box, would come again and again.
  if (pMsg && pMsg->message == WM_PAINT)
    if (CWnd* w = CWnd::FromHandle(pMsg->hwnd)) w->ValidateRect(nullptr);
  return 0;
}

DWORD CWinThread::ResumeThread() {
  // Without a thread procedure nothing starts, and a second call finds m_threadImpl set and starts
  // nothing more.
  if (m_threadImpl == nullptr && m_pfnThreadProc != nullptr) {
    // Started now; the object may delete itself when the thread ends.
    AFX_THREADPROC proc = m_pfnThreadProc;
    LPVOID param = m_pThreadParams;
    CWinThread* self = this;
    // The pointer only marks the thread as started and must not be used as an Impl. It is written
    // before the thread begins, because the object may already be deleted right after.
    m_threadImpl = reinterpret_cast<Impl*>(this);
    std::thread([proc, param, self] {
      proc(param);
      if (self->m_bAutoDelete) delete self;
    }).detach();
  }
  return 1;
}

// Priority, stack size and security attributes are accepted but ignored. Null comes back only for
// a missing procedure.
CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int, UINT, DWORD dwCreateFlags, void*) {
  if (pfnThreadProc == nullptr) return nullptr;
  auto* thread = new CWinThread;
  thread->m_pfnThreadProc = pfnThreadProc;
  thread->m_pThreadParams = pParam;
  static std::atomic<DWORD> ids{1};
  // Numbers from a counter of this process, starting at 1; they are not the system's thread IDs.
  thread->m_nThreadID = ids++;
  // CREATE_SUSPENDED gives the caller time to change members such as m_bAutoDelete before calling
  // ResumeThread itself.
  if (!(dwCreateFlags & CREATE_SUSPENDED)) thread->ResumeThread();
  return thread;
}

void Sleep(DWORD dwMilliseconds) {
  if (dwMilliseconds == 0)
    std::this_thread::yield();
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}

DWORD GetTickCount() {
  using namespace std::chrono;
  // Cut to 32 bits, so it wraps after about 49.7 days. Unsigned subtraction still gives the right
  // span: from 0xFFFFFFF0 to 0x10 is 32 ms.
  return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// --- The application ---

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
ON_COMMAND(0xE140, OnAppExit)  // ID_APP_EXIT 57665
ON_COMMAND(0xE146, OnHelp)     // ID_HELP 57670
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR lpszAppName) {
  // m_pszAppName points into m_strAppName, so both change together. Without a name it is left for
  // AfxWinMain to fill from the program's file name.
  if (lpszAppName) {
    m_strAppName = lpszAppName;
    m_pszAppName = m_strAppName.GetString();
  }
  // Registering in the constructor lets a global application object be found by AfxWinMain.
  g_app = this;
}

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
  if (m_hDevMode) GlobalFree(m_hDevMode);
  if (m_hDevNames) GlobalFree(m_hDevNames);
}

int CWinApp::ExitInstance() {
  SaveStdProfileSettings();
  return CWinThread::ExitInstance();
}

BOOL CWinApp::OnIdle(LONG lCount) {
  return CWinThread::OnIdle(lCount);
}

// The program's windows are disabled around the box, and the pair nests with an EnableModeless
// state already in force. nIDPrompt is not used here.
int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt) {
  EnableModeless(FALSE);
  CWnd* owner = CWnd::GetSafeOwner(nullptr);
  const int answer = VlShowMessageBox(owner, lpszPrompt, m_pszAppName ? m_pszAppName : "Vorlant", nType);
  EnableModeless(TRUE);
  return answer;
}

void CWinApp::WinHelp(DWORD_PTR, UINT) {
  AfxMessageBox("No help system is installed.", MB_OK | MB_ICONINFORMATION);
}

void CWinApp::OnHelp() {
  WinHelp(0, HELP_INDEX);
}

void CWinApp::OnAppExit() {
  // Going through WM_CLOSE gives the main window its usual chance to refuse; the quit is posted
  // directly only when there is no window to ask.
  if (m_pMainWnd != nullptr && m_pMainWnd->m_hWnd != nullptr)
    m_pMainWnd->SendMessage(WM_CLOSE);
  else
    PostQuitMessage(0);
}

namespace {
// Handles, since a window may be destroyed before the modal state ends.
std::vector<HWND> g_disabledByModal;
}

// Calls come in pairs and nest through m_nModalDepth: with two FALSE calls (depth 1, then 2) the
// first disables, and of the two TRUE calls the one that brings the depth back to 0 enables.
void CWinApp::EnableModeless(BOOL bEnable) {
  if (!bEnable) {
    if (m_nModalDepth++ > 0) return;
    // Every top-level window of ours stops taking input while the modal
    // state lasts; only those we disabled are enabled again.
    for (QWidget* top : QApplication::topLevelWidgets()) {
      CWnd* wnd = VlWndOfWidget(top);
      // A window disabled beforehand is not put on the list, so it stays disabled afterwards.
      if (wnd == nullptr || !top->isVisible() || !top->isEnabled()) continue;
      top->setEnabled(false);
      g_disabledByModal.push_back(wnd->m_hWnd);
    }
  } else {
    // A TRUE without a matching FALSE is ignored, so the depth cannot fall below 0.
    if (m_nModalDepth <= 0 || --m_nModalDepth > 0) return;
    for (HWND h : g_disabledByModal)
      if (QWidget* w = VlWidgetOf(CWnd::FromHandle(h))) w->setEnabled(true);
    g_disabledByModal.clear();
  }
}

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
  m_strRegistryKey = lpszRegistryKey ? lpszRegistryKey : "";
  m_pszRegistryKey = m_strRegistryKey.GetString();
  // The profile takes the application name as it is now, so a name changed later does not reach
  // the settings. The pointers are fetched again after each assignment because the text may have
  // moved.
  m_strProfileName = m_pszAppName ? m_pszAppName : "";
  m_pszProfileName = m_strProfileName.GetString();
  VlSetRegistryKey(m_pszRegistryKey);
  VlSetProfileName(m_pszProfileName);
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
  return VlGetProfileInt(lpszSection, lpszEntry, nDefault);
}
BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
  return VlWriteProfileInt(lpszSection, lpszEntry, nValue);
}
CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) {
  return VlGetProfileString(lpszSection, lpszEntry, lpszDefault);
}
BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
  return VlWriteProfileString(lpszSection, lpszEntry, lpszValue);
}

HCURSOR CWinApp::LoadCursor(UINT nIDResource) const {
  return ::LoadCursor(AfxGetInstanceHandle(), MAKEINTRESOURCE(nIDResource));
}
HCURSOR CWinApp::LoadStandardCursor(LPCTSTR lpszCursorName) const {
  return ::LoadCursor(nullptr, lpszCursorName);
}
HICON CWinApp::LoadIcon(UINT nIDResource) const {
  return ::LoadIcon(AfxGetInstanceHandle(), MAKEINTRESOURCE(nIDResource));
}

// Documents: the document layer of this library installs what they do.
namespace {
// Null until the document layer installs itself; the calls below then do nothing or give an empty
// answer. It is not deleted here.
IAppDocuments* g_documents = nullptr;
}
void VlSetAppDocuments(IAppDocuments* documents) {
  g_documents = documents;
}
IAppDocuments* VlGetAppDocuments() {
  return g_documents;
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
  if (g_documents) g_documents->AddDocTemplate(pTemplate);
}
POSITION CWinApp::GetFirstDocTemplatePosition() const {
  return g_documents ? g_documents->GetFirstDocTemplatePosition() : nullptr;
}
CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const {
  return g_documents ? g_documents->GetNextDocTemplate(pos) : nullptr;
}
CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName) {
  return g_documents ? g_documents->OpenDocumentFile(lpszFileName) : nullptr;
}
void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName) {
  if (g_documents) g_documents->AddToRecentFileList(lpszPathName);
}
BOOL CWinApp::SaveAllModified() {
  // With no document layer there is nothing to save, and TRUE lets a close go ahead.
  return g_documents ? g_documents->SaveAllModified() : TRUE;
}
void CWinApp::CloseAllDocuments(BOOL bEndSession) {
  if (g_documents) g_documents->CloseAllDocuments(bEndSession);
}
int CWinApp::GetOpenDocumentCount() {
  return g_documents ? g_documents->GetOpenDocumentCount() : 0;
}
void CWinApp::OnFileNew() {
  if (g_documents) g_documents->OnFileNew();
}
void CWinApp::OnFileOpen() {
  if (g_documents) g_documents->OnFileOpen();
}
void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
  m_nMaxMRU = nMaxMRU;
  if (g_documents) g_documents->LoadRecentFileList(static_cast<int>(nMaxMRU));
}
void CWinApp::SaveStdProfileSettings() {
  // A list size of 0 means no recent files are kept, so nothing is written at exit.
  if (g_documents && m_nMaxMRU > 0) g_documents->SaveRecentFileList();
}

CWinApp* AfxGetApp() {
  return g_app;
}

CWinThread* AfxGetThread() {
  // Any thread other than the one Qt runs on gets null, including those started by AfxBeginThread.
  return VlIsUiThread() ? g_app : nullptr;
}

CWnd* AfxGetMainWnd() {
  return g_app ? g_app->m_pMainWnd : nullptr;
}

HINSTANCE AfxGetInstanceHandle() {
  // One program image: a fixed non-null value.
  return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x400000));
}

HINSTANCE AfxGetResourceHandle() {
  return AfxGetInstanceHandle();
}

// Returns -1 when no CWinApp object exists, 1 for damaged resources, and otherwise what
// ExitInstance gives.
int AfxWinMain(int argc, char** argv) {
  MakeApplication(argc, argv);
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return -1;
  CString exe = argc > 0 && argv && argv[0] ? argv[0] : "vorlant";
  // "/usr/bin/prog" has its last slash at 8 and gives "prog"; without a slash the result is -1 and
  // the whole name stays.
  const int slash = exe.ReverseFind('/');
  if (slash >= 0) exe = exe.Mid(slash + 1);
  app->m_strExeName = exe;
  app->m_pszExeName = app->m_strExeName.GetString();
  if (app->m_pszAppName == nullptr) {
    app->m_strAppName = exe;
    app->m_pszAppName = app->m_strAppName.GetString();
  }
  CString cmd;
  // The program name is left out, and the arguments are joined with single spaces and no quotes:
  // "-x" and "my file" give "-x my file".
  for (int i = 1; i < argc; ++i) {
    if (i > 1) cmd += " ";
    cmd += argv[i];
  }
  app->m_strCmdLine = cmd;
  app->m_lpCmdLine = const_cast<LPTSTR>(app->m_strCmdLine.GetString());
  app->m_hInstance = AfxGetInstanceHandle();
  g_quit = false;
  // Damaged tables end the start with every fault named.
  const std::vector<CString> faults = VlCheckResourceTables(VlResources());
  // Checked before InitInstance, which may already load strings and templates from these tables.
  if (!faults.empty()) {
    CString text("The program's resources are damaged:");
    for (const CString& f : faults) {
      std::fprintf(stderr, "vorlant: %s\n", f.GetString());
      text += "\n";
      text += f;
    }
    VlShowMessageBox(nullptr, text, "Vorlant", MB_OK | MB_ICONSTOP);
    return 1;
  }
  // After a refusal Run is skipped, but a main window made so far is destroyed and ExitInstance
  // still gets its call.
  if (!app->InitInstance()) {
    if (app->m_pMainWnd != nullptr && app->m_pMainWnd->m_hWnd != nullptr) app->m_pMainWnd->DestroyWindow();
    return app->ExitInstance();
  }
  return app->Run();
}

void AfxPumpWaitingMessages() {
  // Handles what is waiting without waiting for more. The block keeps OnIdle from running in the
  // middle of the caller's work, such as a print job.
  VlIdleBlock noIdle;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  VlPaintPending();
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp) {
  if (CWinApp* app = AfxGetApp()) return app->DoMessageBox(lpszText, nType, nIDHelp);
  return VlShowMessageBox(nullptr, lpszText, "Vorlant", nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
  CString text;
  text.LoadString(nIDPrompt);
  // The value -1 stands for no help ID given, and the prompt's own ID is passed on instead.
  return AfxMessageBox(text, nType, nIDHelp == UINT(-1) ? nIDPrompt : nIDHelp);
}

// --- Boxes ---

namespace {
struct BoxButtons {
  std::vector<int> answers;
};

// The order counts: it is the order in which buttons are added and the one that MB_DEFBUTTON2 and
// MB_DEFBUTTON3 refer to. An unknown type gets a single OK.
BoxButtons ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, IDCANCEL}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, IDRETRY, IDIGNORE}};
    case MB_YESNOCANCEL: return {{IDYES, IDNO, IDCANCEL}};
    case MB_YESNO: return {{IDYES, IDNO}};
    case MB_RETRYCANCEL: return {{IDRETRY, IDCANCEL}};
    default: return {{IDOK}};
  }
}

int DefaultAnswer(UINT type) {
  const BoxButtons b = ButtonsOf(type);
  size_t index = 0;
  if ((type & MB_DEFMASK) == MB_DEFBUTTON2) index = 1;
  if ((type & MB_DEFMASK) == MB_DEFBUTTON3) index = 2;
  // MB_YESNO with MB_DEFBUTTON2 gives IDNO. MB_OK with MB_DEFBUTTON3 asks for index 2 of one
  // button and falls back to the first, IDOK.
  return b.answers[index < b.answers.size() ? index : 0];
}

// Esc: Cancel when there is one, OK when OK is the only button, else none.
int EscapeAnswer(UINT type) {
  const BoxButtons b = ButtonsOf(type);
  for (int a : b.answers)
    if (a == IDCANCEL) return IDCANCEL;
  if (b.answers.size() == 1 && b.answers[0] == IDOK) return IDOK;
  return 0;
}
}  // namespace

int VlMessageBoxDefaultAnswer(UINT type) {
  return DefaultAnswer(type);
}
int VlMessageBoxEscapeAnswer(UINT type) {
  return EscapeAnswer(type);
}

int VlShowMessageBox(CWnd* pOwner, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType) {
  int answer = 0;
  // An answer supplied by this call is returned at once, without showing a box or creating the
  // application.
  if (VlAnswerMessageBox(lpszText ? lpszText : "", nType, answer)) return answer;
  VlEnsureApplication();
  VlIdleBlock noIdle;
  QMessageBox box;
  box.setWindowTitle(VlToQt(lpszCaption ? lpszCaption : "Vorlant"));
  box.setText(VlToQt(lpszText ? lpszText : ""));
  switch (nType & MB_ICONMASK) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  static const struct {
    int answer;
    const char* text;
    QMessageBox::ButtonRole role;
  } kButtons[] = {{IDOK, "OK", QMessageBox::AcceptRole},       {IDCANCEL, "Cancel", QMessageBox::RejectRole},
                  {IDABORT, "&Abort", QMessageBox::RejectRole}, {IDRETRY, "&Retry", QMessageBox::AcceptRole},
                  {IDIGNORE, "&Ignore", QMessageBox::AcceptRole}, {IDYES, "&Yes", QMessageBox::YesRole},
                  {IDNO, "&No", QMessageBox::NoRole}};
  std::map<QAbstractButton*, int> answers;
  const int def = DefaultAnswer(nType);
  const int esc = EscapeAnswer(nType);
  // Fills the map from Qt's button objects back to the IDs the caller expects, which is read after
  // the box closes.
  for (int a : ButtonsOf(nType).answers) {
    for (const auto& b : kButtons) {
      if (b.answer != a) continue;
      QPushButton* button = box.addButton(QString::fromLatin1(b.text), b.role);
      answers[button] = a;
      if (a == def) box.setDefaultButton(button);
      if (a == esc) box.setEscapeButton(button);
    }
  }
  if (esc == 0) box.setEscapeButton(static_cast<QAbstractButton*>(nullptr));
  if (QWidget* owner = VlWidgetOf(pOwner)) {
    const QRect area(owner->window()->mapToGlobal(QPoint(0, 0)), owner->window()->size());
    // The size has to be settled first, because centring over the owner's top-level window
    // subtracts half of it.
    box.adjustSize();
    box.move(area.center() - QPoint(box.width() / 2, box.height() / 2));
  }
  box.exec();
  auto it = answers.find(box.clickedButton());
  // If the box closed without one of these buttons, the Escape answer is used, or the default one
  // where there is none, so the caller gets a valid ID.
  return it != answers.end() ? it->second : (esc != 0 ? esc : def);
}

BOOL MessageBeep(UINT) {
  // Counted even when there is no QApplication to make the sound.
  ++g_beeps;
  if (QCoreApplication::instance() && qobject_cast<QApplication*>(QCoreApplication::instance()))
    QApplication::beep();
  return TRUE;
}

int VlMessageBeepCount() {
  return g_beeps;
}

// --- System values ---

int GetSystemMetrics(int nIndex) {
  // These sizes stand when no GUI application or primary screen exists, so callers get usable
  // numbers in that case too.
  QSize screen(1920, 1080);
  QRect avail(0, 0, 1920, 1040);
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    if (QScreen* s = app->primaryScreen()) {
      screen = s->size();
      avail = s->availableGeometry();
    }
  // Only the primary screen counts, also for the virtual screen. The frame and scroll bar sizes
  // are fixed and do not follow the Qt style, and an unknown index gives 0.
  switch (nIndex) {
    case SM_CXSCREEN: case SM_CXVIRTUALSCREEN: return screen.width();
    case SM_CYSCREEN: case SM_CYVIRTUALSCREEN: return screen.height();
    case SM_CXFULLSCREEN: case SM_CXMAXIMIZED: return avail.width();
    case SM_CYFULLSCREEN: case SM_CYMAXIMIZED: return avail.height();
    case SM_CXVSCROLL: case SM_CYHSCROLL: return 16;
    case SM_CYCAPTION: return 22;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CYMENU: return 20;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: case SM_CXDRAG: case SM_CYDRAG: return 4;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_MOUSEWHEELPRESENT: return 1;
    default: return 0;
  }
}

COLORREF GetSysColor(int nIndex) {
  // The classic values, for a process without the window system.
  static const COLORREF classic[] = {
      RGB(200, 200, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128), RGB(212, 208, 200),
      RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
      RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255),
      RGB(212, 208, 200), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
      RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),       RGB(255, 255, 225)};
  // The table covers 0 to 24; an index outside it gives 0, which is black.
  if (nIndex < 0 || nIndex >= static_cast<int>(std::size(classic))) return 0;
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return classic[nIndex];
  const QPalette pal = QApplication::palette();
  QColor c;
  switch (nIndex) {
    case COLOR_WINDOW: c = pal.color(QPalette::Base); break;
    case COLOR_WINDOWTEXT: c = pal.color(QPalette::Text); break;
    case COLOR_MENU: c = pal.color(QPalette::Window); break;
    case COLOR_MENUTEXT: c = pal.color(QPalette::WindowText); break;
    case COLOR_BTNFACE: c = pal.color(QPalette::Button); break;
    case COLOR_BTNTEXT: c = pal.color(QPalette::ButtonText); break;
    case COLOR_BTNSHADOW: c = pal.color(QPalette::Dark); break;
    case COLOR_BTNHIGHLIGHT: c = pal.color(QPalette::Light); break;
    case COLOR_3DDKSHADOW: c = pal.color(QPalette::Shadow); break;
    case COLOR_3DLIGHT: c = pal.color(QPalette::Midlight); break;
    case COLOR_HIGHLIGHT: c = pal.color(QPalette::Highlight); break;
    case COLOR_HIGHLIGHTTEXT: c = pal.color(QPalette::HighlightedText); break;
    case COLOR_GRAYTEXT: c = pal.color(QPalette::Disabled, QPalette::Text); break;
    case COLOR_INFOBK: c = pal.color(QPalette::ToolTipBase); break;
    case COLOR_INFOTEXT: c = pal.color(QPalette::ToolTipText); break;
    case COLOR_APPWORKSPACE: c = pal.color(QPalette::Dark); break;
    // Indexes with no counterpart in the Qt palette, the caption colours among them, keep their
    // classic value.
    default: return classic[nIndex];
  }
  return RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()), static_cast<BYTE>(c.blue()));
}

HBRUSH GetSysColorBrush(int nIndex) {
  // Kept for the run, as the system's are.
  static auto* brushes = new std::map<int, CBrush*>;
  // A reference into the map, so the brush made below is stored there and the next call finds it.
  CBrush*& brush = (*brushes)[nIndex];
  // The colour is read once per index; a palette changed later does not alter a brush already
  // made. Callers share the handle and must not delete it.
  if (brush == nullptr) brush = new CBrush(GetSysColor(nIndex));
  return static_cast<HBRUSH>(brush->GetSafeHandle());
}
