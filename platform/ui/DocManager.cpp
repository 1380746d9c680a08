/*
 * Keeps the document templates in the order they were added and turns file commands into calls on
 * them. A path to open is offered to the templates in turn, and the best match either yields its
 * open document or creates a new one. The first template serves File New and is the fallback for
 * opening. The recent-file list is null until LoadRecentFileList runs, and the calls that use it
 * allow for that.
 */
#include "platform/ui/DocManager.h"

#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/RecentFileList.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/FrameworkIds.h"
#include "platform/ui/View.h"

CDocManager::CDocManager() = default;

CDocManager::~CDocManager() = default;

void CDocManager::AddDocTemplate(CDocTemplate* pTemplate) {
  if (pTemplate)
    m_templates.emplace_back(pTemplate);
}

std::vector<CDocTemplate*> CDocManager::GetTemplates() const {
  std::vector<CDocTemplate*> out;
  for (const auto& t : m_templates)
    out.push_back(t.get());
  return out;
}

POSITION CDocManager::GetFirstDocTemplatePosition() const {
  return m_templates.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<UINT_PTR>(1));
}

// A POSITION here is a one-based index dressed as a pointer, which leaves null free to mean the
// end. With two templates pos goes 1, 2, null; a position beyond the list returns null and ends
// the walk.
CDocTemplate* CDocManager::GetNextDocTemplate(POSITION& pos) const {
  auto i = static_cast<size_t>(reinterpret_cast<UINT_PTR>(pos));
  if (i == 0 || i > m_templates.size()) {
    pos = nullptr;
    return nullptr;
  }
  pos = i < m_templates.size() ? reinterpret_cast<POSITION>(static_cast<UINT_PTR>(i + 1)) : nullptr;
  return m_templates[i - 1].get();
}

int CDocManager::GetOpenDocumentCount() {
  int n = 0;
  for (const auto& t : m_templates)
    n += static_cast<int>(t->GetDocuments().size());
  return n;
}

void CDocManager::OnFileNew() {
  if (!m_templates.empty())
    m_templates.front()->OpenDocumentFile(nullptr);
}

void CDocManager::OnFileOpen() {
  IFileNameService* names = VlGetFileNameService();
  CString name;
  if (names && names->AskOpenName(name) && !name.IsEmpty())
    OpenDocumentFile(name);
}

BOOL CDocManager::OpenRecentFile(UINT nID) {
  // The lower bound is tested before the subtraction, which would wrap for a smaller unsigned id.
  if (!m_pRecentFileList || nID < ID_FILE_MRU_FILE1)
    return FALSE;
  int n = static_cast<int>(nID - ID_FILE_MRU_FILE1);
  if (n >= m_pRecentFileList->GetSize() || (*m_pRecentFileList)[n].IsEmpty())
    return FALSE;
  // The path is copied because opening can add to the recent list and so move its entries.
  CString path = (*m_pRecentFileList)[n];
  if (!OpenDocumentFile(path))
    m_pRecentFileList->Remove(n);
  return TRUE;
}

CDocument* CDocManager::OpenDocumentFile(const char* lpszFileName) {
  if (!lpszFileName || !*lpszFileName || m_templates.empty())
    return nullptr;
  CDocTemplate* best = nullptr;
  CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
  CDocument* open = nullptr;
  for (const auto& t : m_templates) {
    CDocument* match = nullptr;
    CDocTemplate::Confidence c = t->MatchDocType(lpszFileName, match);
    // Only a strictly better answer replaces the current one, so on a tie the template added
    // earlier wins.
    if (c > bestMatch) {
      bestMatch = c;
      best = t.get();
      open = match;
    }
    // Nothing ranks above an open document, so the remaining templates need not be asked.
    if (c == CDocTemplate::yesAlreadyOpen)
      break;
  }
  if (bestMatch == CDocTemplate::yesAlreadyOpen && open) {
    // The file is open already: its first window comes to the front.
    std::vector<CView*> views = open->GetViews();
    if (!views.empty()) {
      CFrameWnd* frame = views.front()->GetParentFrame();
      if (frame)
        frame->ActivateFrame(-1);
    }
    return open;
  }
  // Reached with no candidate only when every template answered noAttempt.
  if (!best)
    best = m_templates.front().get();
  return best->OpenDocumentFile(lpszFileName);
}

// Stops at the first cancel; documents asked before it may have been saved already.
BOOL CDocManager::SaveAllModified() {
  for (const auto& t : m_templates)
    if (!t->SaveAllModified())
      return FALSE;
  return TRUE;
}

void CDocManager::CloseAllDocuments(BOOL bEndSession) {
  for (const auto& t : m_templates)
    t->CloseAllDocuments(bEndSession);
}

void CDocManager::LoadRecentFileList(int nMaxMRU) {
  m_pRecentFileList = std::make_unique<CRecentFileList>(ID_FILE_MRU_FILE1, "Recent File List",
                                                        "File%d", nMaxMRU);
  m_pRecentFileList->ReadList();
}

void CDocManager::AddToRecentFileList(const char* lpszPathName) {
  if (m_pRecentFileList)
    m_pRecentFileList->Add(lpszPathName);
}

void CDocManager::SaveRecentFileList() {
  if (m_pRecentFileList)
    m_pRecentFileList->WriteList();
}

void CDocManager::DeleteTemplates() {
  // The documents go while their templates still exist, because a closing document calls back into
  // its template.
  CloseAllDocuments(TRUE);
  m_templates.clear();
}

CDocManager* AfxGetDocManager() {
  // Never destroyed: documents still open at exit must not be closed
  // after the window system is gone.
  static CDocManager* manager = new CDocManager;
  return manager;
}

namespace {
// The application finds its documents here as soon as the library loads.
const struct InstallDocuments {
  // Runs while static objects are set up. AfxGetDocManager builds the manager on its first call,
  // so it exists whichever static object asks first.
  InstallDocuments() { VlSetAppDocuments(AfxGetDocManager()); }
} kInstall;
}  // namespace
