// The main frame's commands: files, windows, bars, the visual grid, sheet
// navigation, removing sheets and the add-ins' commands.
#include <algorithm>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/PardoApp.h"
#include "app/PardoChildWnd.h"
#include "app/services/ShellServices.h"
#include "app/settings/ProfileStore.h"
#include "app/settings/ProgramFolders.h"
#include "document/PardoDoc.h"
#include "model/SymbolPart.h"
#include "model/TextProperties.h"
#include "model/VlAttribute.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FrameworkIds.h"
#include "platform/ui/Menu.h"
#include "platform/ui/OleDropTarget.h"
#include "platform/ui/View.h"
#include "resources/Resource.h"
#include "sheet/NetNumberList.h"
#include "sheet/Sheet.h"
#include "view/PardoView.h"

// Commands reach their handlers through this table. The ON_COMMAND_EX handlers return BOOL, and
// FALSE passes the command on to the next handler in the chain; OnBarToggle and OnAddInCommand
// return it for an id they cannot serve. The bars share one toggle and one update handler that
// tell them apart by id, so a new bar needs an entry in both groups.
BEGIN_MESSAGE_MAP(CMainFrame, CMDIAddInFrameWnd)
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_WM_DROPFILES()
  ON_MESSAGE(CMainFrame::WM_OPEN_STARTUP_DOCUMENT, OnOpenStartupDocument)
  ON_COMMAND(ID_FILE_NEW, OnFileNew)
  ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
  ON_COMMAND(IDM_FILE_SAVE_ALL, OnFileSaveAll)
  ON_UPDATE_COMMAND_UI(IDM_FILE_SAVE_ALL, OnUpdateFileSaveAll)
  ON_COMMAND(IDM_WINDOW_TILE, OnWindowTile)
  ON_COMMAND(IDM_WINDOW_CLOSE, OnWindowClose)
  ON_COMMAND(IDM_WINDOW_CLOSE_ALL, OnWindowCloseAll)
  ON_UPDATE_COMMAND_UI(IDM_WINDOW_TILE, OnUpdateNeedsChild)
  ON_UPDATE_COMMAND_UI(IDM_WINDOW_CLOSE, OnUpdateClosing)
  ON_UPDATE_COMMAND_UI(IDM_WINDOW_CLOSE_ALL, OnUpdateClosing)
  ON_UPDATE_COMMAND_UI(ID_FILE_CLOSE, OnUpdateClosing)
  ON_COMMAND_EX(IDM_VIEW_TOOLBAR, OnBarToggle)
  ON_COMMAND_EX(IDM_VIEW_SELECTIONBAR, OnBarToggle)
  ON_COMMAND_EX(IDM_VIEW_VIEWBAR, OnBarToggle)
  ON_COMMAND_EX(IDM_VIEW_PLACEBAR, OnBarToggle)
  ON_COMMAND_EX(IDM_VIEW_PROJECT, OnBarToggle)
  ON_COMMAND_EX(IDM_VIEW_SYMBOL_BROWSER, OnBarToggle)
  ON_COMMAND_EX(IDM_VIEW_BIRDS_EYE, OnBarToggle)
  ON_COMMAND_EX(IDM_VIEW_STATUS_BAR, OnBarToggle)
  ON_UPDATE_COMMAND_UI(IDM_VIEW_TOOLBAR, OnUpdateBarToggle)
  ON_UPDATE_COMMAND_UI(IDM_VIEW_SELECTIONBAR, OnUpdateBarToggle)
  ON_UPDATE_COMMAND_UI(IDM_VIEW_VIEWBAR, OnUpdateBarToggle)
  ON_UPDATE_COMMAND_UI(IDM_VIEW_PLACEBAR, OnUpdateBarToggle)
  ON_UPDATE_COMMAND_UI(IDM_VIEW_PROJECT, OnUpdateBarToggle)
  ON_UPDATE_COMMAND_UI(IDM_VIEW_SYMBOL_BROWSER, OnUpdateBarToggle)
  ON_UPDATE_COMMAND_UI(IDM_VIEW_BIRDS_EYE, OnUpdateBarToggle)
  ON_UPDATE_COMMAND_UI(IDM_VIEW_STATUS_BAR, OnUpdateBarToggle)
  ON_COMMAND(IDM_TOOLS_CUSTOMIZE, OnCustomize)
  ON_COMMAND(IDM_VISUAL_GRID, OnVisualGrid)
  ON_UPDATE_COMMAND_UI(IDM_VISUAL_GRID, OnUpdateVisualGrid)
  ON_COMMAND(IDM_GOTO_PARENT_SHEET, OnGotoParentSheet)
  ON_COMMAND(IDM_GOTO_SUBSHEET, OnGotoSubSheet)
  ON_COMMAND(IDM_REMOVE_SHEET, OnRemoveSheet)
  ON_UPDATE_COMMAND_UI(IDM_REMOVE_SHEET, OnUpdateRemoveSheet)
  ON_COMMAND_EX_RANGE(IDM_ADDIN_FIRST, IDM_ADDIN_LAST, OnAddInCommand)
END_MESSAGE_MAP()

namespace {
constexpr const char* kTooManyFiles = "To many files where selected, Select less files and try again";
}  // namespace

// Runs from the message CPardoApp::InitInstance posts, so the startup design opens once the
// message loop is running and the frame is already on screen.
LRESULT CMainFrame::OnOpenStartupDocument(WPARAM, LPARAM) {
  if (CPardoApp* app = CPardoApp::GetTheApp()) app->OpenStartupDocument();
  return 0;
}

// --- Files ---

void CMainFrame::OnFileNew() {
  // A design at once; choosing among kinds of documents comes later.
  if (CWinApp* app = AfxGetApp()) app->OnFileNew();
}

// Builds the type list of the Open dialog as name and pattern pairs, each string ended by a zero
// byte, and counts the pairs in count. The final zero that closes the whole list is left to the
// caller, so more pairs can still be appended.
std::string CMainFrame::BuildOpenFilter(int& count) const {
  std::string filter;
  CString listed;
  count = 0;
  // The zeros are pushed one by one because they are part of the data; appending a C string would
  // stop before its terminator.
  auto add = [&](const CString& name, const CString& pattern) {
    filter.append(name.GetString()).push_back('\0');
    filter.append(pattern.GetString()).push_back('\0');
    ++count;
  };
  for (CDocTemplate* tmpl : AfxGetDocManager()->GetTemplates()) {
    CString name, ext;
    // A template without a filter name or extension adds no pair, so it cannot leave a half pair
    // that would shift all later names and patterns.
    if (!tmpl->GetDocString(name, CDocTemplate::filterName) ||
        !tmpl->GetDocString(ext, CDocTemplate::filterExt))
      continue;
    CString pattern;
    // A star goes before every dot, which also handles several extensions in one string: ".abc"
    // becomes "*.abc" and ".abc;.xyz" becomes "*.abc;*.xyz".
    for (int i = 0; i < ext.GetLength(); ++i) {
      if (ext[i] == '.') pattern += '*';
      pattern += ext[i];
    }
    add(name, pattern);
    listed += name;
  }
  AppendAddInImportFilters(filter, count, listed);
  // The entry for all files comes last, so filter index 1 in OnFileOpen selects a design format
  // whenever a template supplies one.
  CString all;
  if (!all.LoadString(IDS_ALL_FILES_FILTER)) all = "All Files (*.*)";
  add(all, "*.*");
  return filter;
}

// Lets the user pick one or more files and opens each through the application. The dialog
// structure keeps bare pointers into filter, names, folder and title, so these locals must stay
// alive and unchanged until DoModal has returned and the names are read.
void CMainFrame::OnFileOpen() {
  int count = 0;
  std::string filter = BuildOpenFilter(count);
  // The filter list ends with an empty string, so one more zero follows the zero of the last
  // pattern.
  filter.push_back('\0');
  CString defaultExt;
  if (CDocTemplate* tmpl = CPardoApp::GetTheApp() ? CPardoApp::GetTheApp()->GetDesignTemplate()
                                                   : nullptr) {
    // The dialog wants the default extension without its dot: ".abc" is passed as "abc".
    tmpl->GetDocString(defaultExt, CDocTemplate::filterExt);
    defaultExt.TrimLeft('.');
  }
  CRegistryProfile profile;
  const CString folder = profile.GetMakerString(CProfileStore::Hive::User, "Directories",
                                                "Sheet path", VlProgramDir() + "sch");
  CString title;
  if (!title.LoadString(IDS_OPEN_FILE_TITLE)) title = "Open";

  CFileDialog dialog(TRUE, defaultExt, nullptr,
                     OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ALLOWMULTISELECT |
                         OFN_FILEMUSTEXIST,
                     nullptr, this);
  // With multiple selection the folder and all chosen names share this one buffer. It starts as
  // zeros, so the dialog opens with an empty name field.
  std::vector<char> names(kOpenBufferSize, '\0');
  dialog.m_ofn.lpstrFilter = filter.c_str();
  // Filter indexes count from 1 here; 0 would mean a custom filter.
  dialog.m_ofn.nFilterIndex = 1;
  dialog.m_ofn.lpstrFile = names.data();
  dialog.m_ofn.nMaxFile = kOpenBufferSize;
  dialog.m_ofn.lpstrInitialDir = folder;
  dialog.m_ofn.lpstrTitle = title;
  // A cancel and a failed dialog both end here. Only the extended error tells them apart, and a
  // selection that did not fit into kOpenBufferSize characters is the one case reported.
  if (dialog.DoModal() != IDOK) {
    if (CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) Shell().MessageBox(kTooManyFiles, MB_OK);
    return;
  }
  // All paths are copied out of the dialog's buffer before the first file is opened, so opening
  // does not depend on the dialog's state.
  std::vector<CString> paths;
  for (POSITION pos = dialog.GetStartPosition(); pos != nullptr;)
    paths.push_back(dialog.GetNextPathName(pos));
  CWinApp* app = AfxGetApp();
  for (const CString& path : paths)
    if (app != nullptr) app->OpenDocumentFile(path);
}

void CMainFrame::OnDropFiles(HDROP hDropInfo) {
  // Local files, each opened as from the recent list: a failure says why.
  std::vector<CString> paths;
  // The index 0xFFFFFFFF asks for the number of dropped files instead of a name.
  const UINT count = DragQueryFile(hDropInfo, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    // Without a buffer the call returns the length without the terminator, hence the extra byte: a
    // path of 20 characters needs a buffer of 21.
    const UINT length = DragQueryFile(hDropInfo, i, nullptr, 0);
    std::vector<char> path(length + 1, '\0');
    if (DragQueryFile(hDropInfo, i, path.data(), length + 1) > 0) paths.emplace_back(path.data());
  }
  // Frees the drop handle, so every path must have been copied before this line and hDropInfo must
  // not be used after it.
  DragFinish(hDropInfo);
  SetForegroundWindow();
  CWinApp* app = AfxGetApp();
  for (const CString& path : paths)
    if (app != nullptr) app->OpenDocumentFile(path);
}

// Each template saves its own changed documents; the loop goes on to the next template whatever
// the previous one reported.
void CMainFrame::OnFileSaveAll() {
  for (CDocTemplate* tmpl : AfxGetDocManager()->GetTemplates()) tmpl->SaveAllModified();
}

// Disabled while a long loop pumps messages, because the command could otherwise start a save in
// the middle of that loop's work.
void CMainFrame::OnUpdateFileSaveAll(CCmdUI* pCmdUI) {
  pCmdUI->Enable(!CMessagePump::IsPumping());
}

// --- Windows ---

void CMainFrame::OnWindowTile() {
  MDITile(MDITILE_SKIPDISABLED);
}

void CMainFrame::OnWindowClose() {
  // Through the window's own close, so the last window of a changed design
  // asks to save it first.
  if (CMDIChildWnd* child = MDIGetActive()) child->SendMessage(WM_CLOSE);
}

void CMainFrame::OnWindowCloseAll() {
  // Closing changed designs unasked would lose their changes: the save
  // prompts come first, a cancel keeps everything.
  if (!AfxGetDocManager()->SaveAllModified()) return;
  // The question was already settled by SaveAllModified above, and this call must stay behind it.
  AfxGetDocManager()->CloseAllDocuments(FALSE);
}

void CMainFrame::OnUpdateNeedsChild(CCmdUI* pCmdUI) {
  pCmdUI->Enable(MDIGetActive() != nullptr);
}

void CMainFrame::OnUpdateClosing(CCmdUI* pCmdUI) {
  // Closing waits while a long loop pumps messages.
  pCmdUI->Enable(MDIGetActive() != nullptr && !CMessagePump::IsPumping());
}

// --- Bars ---

BOOL CMainFrame::OnBarToggle(UINT nID) {
  // BarOfCommand ties the command id to its bar. An id without a bar, or a bar whose window does
  // not exist yet, returns FALSE and leaves the command to other handlers.
  CControlBar* bar = BarOfCommand(nID);
  if (bar == nullptr || bar->GetSafeHwnd() == nullptr) return FALSE;
  m_pBarSite->ShowControlBar(bar, !bar->IsVisible(), FALSE);
  bar->Invalidate();
  return TRUE;
}

// Uses the same test as OnBarToggle, so the item is enabled exactly when the toggle would act. A
// bar without a window shows grey and unchecked, and IsVisible is asked only once the window is
// known to exist.
void CMainFrame::OnUpdateBarToggle(CCmdUI* pCmdUI) {
  CControlBar* bar = BarOfCommand(pCmdUI->m_nID);
  pCmdUI->Enable(bar != nullptr && bar->GetSafeHwnd() != nullptr);
  pCmdUI->SetCheck(bar != nullptr && bar->GetSafeHwnd() != nullptr && bar->IsVisible() ? 1 : 0);
}

void CMainFrame::OnCustomize() {
  m_wndToolBar.Customize();
  // The settings are written as soon as Customize returns, not only when the program ends.
  SaveSettings(this);
}

void CMainFrame::OnVisualGrid() {
  CPreferences& prefs = Shell().Preferences();
  // Any nonzero value counts as on and turns to 0, so the stored value is 0 or 1 after the first
  // toggle. The preference is shared by all designs, which is why every document is updated and
  // not just the active one.
  prefs.VisualGrid = prefs.VisualGrid ? 0 : 1;
  UpdateAllDocuments();
}

void CMainFrame::OnUpdateVisualGrid(CCmdUI* pCmdUI) {
  pCmdUI->SetCheck(Shell().Preferences().VisualGrid ? 1 : 0);
}

// --- Sheets ---

CPardoView* CMainFrame::ActiveSheetView() const {
  CMDIChildWnd* child = MDIGetActive();
  if (child == nullptr) return nullptr;
  return dynamic_cast<CPardoView*>(child->GetActiveView());
}

// Keeps to the window a sheet already has: a sheet with a view is activated, and a new window
// opens only for a sheet without one. A null sheet is ignored, so callers can pass on a failed
// lookup directly.
void CMainFrame::ActivateOrOpenSheet(CSheet* sheet) {
  if (sheet == nullptr) return;
  if (CPardoView* view = sheet->FindView()) {
    if (auto* child = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame())) {
      MDIActivate(child);
      // Activating a minimized child leaves it minimized, so it is restored as well.
      if (child->IsIconic()) MDIRestore(child);
    }
    return;
  }
  OpenSheetWindow(sheet);
}

void CMainFrame::OnGotoParentSheet() {
  CPardoView* view = ActiveSheetView();
  if (view == nullptr || view->GetSheet() == nullptr) return;
  CSheet* sheet = view->GetSheet();
  CSheet* target = sheet->GetParentSheet();
  // A sheet without a parent leads to the document's first sheet. If it is that sheet itself, its
  // own window is simply activated again.
  if (target == nullptr && sheet->GetDocument() != nullptr)
    target = sheet->GetDocument()->GetSheet(0);
  ActivateOrOpenSheet(target);
}

// Goes down one level when the sheet holds exactly one block of a sub-sheet. The blocks are
// counted in a full pass, since the first one found does not show whether more follow.
void CMainFrame::OnGotoSubSheet() {
  CMDIChildWnd* child = MDIGetActive();
  if (child == nullptr) return;
  CPardoView* view = dynamic_cast<CPardoView*>(child->GetActiveView());
  if (view == nullptr) return;
  CSheet* sheet = view->GetSheet();
  // A view that shows no sheet yet starts at the document's first sheet.
  if (sheet == nullptr) {
    if (auto* document = dynamic_cast<CPardoDoc*>(view->GetDocument()))
      OpenSheetWindow(document->GetSheet(0));
    return;
  }
  CSheet* only = nullptr;
  int count = 0;
  // A sub-sheet stands on its parent as a block whose owner is the sheet.
  for (int i = 0; i < sheet->GetObjectCount(); ++i) {
    CSchemaPart* object = sheet->GetObjectAt(i);
    // The type test makes the static_cast below valid; other objects have no owner to ask for.
    if (object == nullptr || object->GetType() != QS_TYPE_SYMBOLPART) continue;
    auto* sub = dynamic_cast<CSheet*>(static_cast<CSymbolPart*>(object)->GetOwner());
    // An ordinary symbol's owner is not a sheet and fails the cast. A block owned by the sheet it
    // stands on is passed over too, as it leads nowhere new.
    if (sub == nullptr || sub == sheet) continue;
    only = sub;
    ++count;
  }
  // Several sub-sheets are chosen from in the sheet selection dialog.
  if (count == 1) ActivateOrOpenSheet(only);
}

// Removing takes one of three ways. A sheet with a parent goes by taking its block off that
// parent, the only root sheet goes by closing the whole document, and another root sheet is
// removed from the document directly.
void CMainFrame::RemoveSheet(CSheet* sheet) {
  if (sheet == nullptr || sheet->GetDocument() == nullptr) return;
  CPardoDoc* document = sheet->GetDocument();
  // The list is emptied before any removal, so it carries no nets left from earlier edits when
  // RemoveObject receives it and UpdateNets runs.
  document->GetDirtyNets()->RemoveAll();
  if (CSheet* parent = sheet->GetParentSheet()) {
    parent->SetTransactionHandle(-2);
    // Only a block standing on the parent can be taken off it.
    CSymbolPart* block = sheet->GetSheetSymbolPart();
    if (block != nullptr && parent->ContainsObject(block)) {
      // The parent may have no open window, so its view is looked up and redrawn only if there is
      // one.
      if (CPardoView* view = parent->FindView()) view->Invalidate(FALSE);
      parent->RemoveObject(block, document->GetDirtyNets());
    }
    parent->SetModified(TRUE);
    // Runs after the block is gone, so the nets are worked out for the parent as it now stands.
    document->UpdateNets(TRUE);
    return;
  }
  if (document->IsOnlyRootSheet(sheet)) {
    // Closing asks to save; a cancelled close keeps the design, sheet and
    // all.
    if (document->SaveModified()) document->OnCloseDocument();
    return;
  }
  document->RemoveSheet(sheet, TRUE, FALSE);
  // Other sheets may have shared nets with the removed one, so the nets are checked again as long
  // as a sheet is left.
  if (document->GetSheetCount() > 0) document->CheckAllNets();
}

void CMainFrame::OnRemoveSheet() {
  // The target is the sheet chosen in the hierarchy pane, which need not be the one in the active
  // window. RemoveSheet ignores null.
  RemoveSheet(m_wndHierarchy.GetContextSheet());
}

void CMainFrame::OnUpdateRemoveSheet(CCmdUI* pCmdUI) {
  pCmdUI->Enable(m_wndHierarchy.GetContextSheet() != nullptr);
}

// --- Add-ins ---

BOOL CMainFrame::OnAddInCommand(UINT nID) {
  // The whole add-in id range arrives here, and an id no add-in owns is passed on as not handled.
  if (FindAddInByCommand(nID) == nullptr) return FALSE;
  if (m_pActiveDocument != nullptr) {
    const CString path = m_pActiveDocument->GetPathName();
    // The active document is saved before the add-in runs. An unnamed one passes null as its path,
    // so DoSave has to obtain a name. If the save fails or is cancelled the add-in does not run,
    // yet TRUE is returned because the command was dealt with.
    if (!m_pActiveDocument->DoSave(path.IsEmpty() ? nullptr : path.GetString(), TRUE))
      return TRUE;
  }
  RunAddInCommand(nID);
  return TRUE;
}

// Looks through a symbol part's attributes for those whose text type equals event and reads a
// quoted ProgID from each. The result is FALSE on every path, so the caller can continue with its
// own handling.
int CMainFrame::InvokeAttributeAddInMethod(int event, CSchemaPart* object, CSheet* sheet,
                                           const CPoint& point, const CPoint& screen) {
  if (object == nullptr || object->GetType() != QS_TYPE_SYMBOLPART) return FALSE;
  auto* part = static_cast<CSymbolPart*>(object);
  for (int i = 0; i < part->GetAttributeCount(); ++i) {
    CVlText* text = part->GetAttribute(i);
    if (text == nullptr || text->GetType() != QS_TYPE_ATTRIBUTE) continue;
    if (text->GetTextType() != event) continue;
    // "<ProgID>"<method>
    const CString& value = text->GetText();
    // The ProgID stands between the first two quotes. For "A.B"Run the quotes are at 0 and 4, and
    // Mid(1, 3) gives A.B. A value with fewer than two quotes is skipped without a message.
    const int first = value.Find('"');
    if (first < 0) continue;
    const int second = value.Find('"', first + 1);
    if (second < 0) continue;
    const CString progId = value.Mid(first + 1, second - first - 1);
    // No add-in is loaded here, so none carries the ProgID.
    Shell().MessageBox("The AddIn with Program ID : " + progId + " Could not be found", MB_OK);
  }
  return FALSE;
}

// --- File filters ---

void CMainFrame::AppendAddInImportFilters(std::string& filter, int& count, CString& listed) const {
  // Only an add-in's first command record names a format; the host here
  // loads none, so no add-in adds a pair.
  for (int i = 0; i < GetAddInCount(); ++i)
    if (GetAddInFirstCommand(i) == nullptr) continue;
}

// With no pair to add, filter, count and listed return as they came.
void CMainFrame::AppendAddInExportFilters(std::string& filter, int& count, CString& listed) const {
  for (int i = 0; i < GetAddInCount(); ++i)
    if (GetAddInFirstCommand(i) == nullptr) continue;
}

void CMainFrame::GetFilterPair(const std::string& filter, int index, CString& name,
                               CString& pattern) {
  VlGetFilterPair(filter, index, name, pattern);
}

CAddIn* CMainFrame::FindAddInForFilter(int& index, const CString& name, const CString& pattern,
                                       BOOL import) const {
  // index is set even though the result is null, so the caller never reads an old value.
  index = 0;
  return nullptr;
}
