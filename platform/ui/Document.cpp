/*
 * Ties a document to its views, its file and its template. Losing the last view closes an
 * auto-deleting document, and closing in turn destroys the frames that hold the views; m_closing
 * keeps the two from calling each other without end. Saving goes from the commands through DoSave,
 * which settles the name, to OnSaveDocument, which writes. Opening and saving both run Serialize
 * on an archive and report their own errors. After a close the document may be gone, so callers
 * must not touch it again.
 */
#include "platform/ui/Document.h"

#include <algorithm>

#include "platform/mfc/Archive.h"
#include "platform/mfc/Exceptions.h"
#include "platform/mfc/File.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/FrameworkIds.h"
#include "platform/ui/RecentFileList.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
  ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
  ON_COMMAND(ID_FILE_SAVE, OnFileSave)
  ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

namespace {
// Borrowed, not owned: the service must outlive its use here. While it is null, asking for a save
// name counts as cancelled.
IFileNameService* g_fileNames = nullptr;
}

void VlSetFileNameService(IFileNameService* service) { g_fileNames = service; }
IFileNameService* VlGetFileNameService() { return g_fileNames; }

CDocument::CDocument() = default;

CDocument::~CDocument() {
  // Views still attached lose their document rather than point at a
  // freed one.
  for (CView* v : m_views)
    v->m_pDocument = nullptr;
  // Takes this document off the template's list, which would otherwise keep a freed pointer.
  if (m_pDocTemplate)
    m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetPathName(const char* pathName, BOOL addToMRU) {
  m_strPathName = pathName;
  SetTitle(VlPathFileName(m_strPathName));
  if (addToMRU && !m_strPathName.IsEmpty())
    AfxGetDocManager()->AddToRecentFileList(m_strPathName);
}

void CDocument::SetTitle(const char* title) {
  m_strTitle = title;
  UpdateFrameCounts();
}

void CDocument::AddView(CView* pView) {
  if (!pView || std::find(m_views.begin(), m_views.end(), pView) != m_views.end())
    return;
  m_views.push_back(pView);
  // The link is set before OnChangedViewList, so the view is fully attached when the frame titles
  // are refreshed.
  pView->m_pDocument = this;
  OnChangedViewList();
}

void CDocument::RemoveView(CView* pView) {
  auto it = std::find(m_views.begin(), m_views.end(), pView);
  if (it == m_views.end())
    return;
  m_views.erase(it);
  pView->m_pDocument = nullptr;
  // Must stay the last statement: with no views left this can close and delete the document.
  OnChangedViewList();
}

POSITION CDocument::GetFirstViewPosition() const {
  return m_views.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<UINT_PTR>(1));
}

CView* CDocument::GetNextView(POSITION& rPosition) const {
  auto i = static_cast<size_t>(reinterpret_cast<UINT_PTR>(rPosition));
  if (i == 0 || i > m_views.size()) {
    rPosition = nullptr;
    return nullptr;
  }
  CView* v = m_views[i - 1];
  rPosition = i < m_views.size() ? reinterpret_cast<POSITION>(static_cast<UINT_PTR>(i + 1)) : nullptr;
  return v;
}

// pSender is left out, as the view that made the change; a null sender updates all views. The test
// against m_views compares pointers only, so a view freed meanwhile is not touched.
void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
  // A view may close while it updates: walk a copy, skipping the gone.
  std::vector<CView*> views = m_views;
  for (CView* v : views) {
    if (v == pSender || std::find(m_views.begin(), m_views.end(), v) == m_views.end())
      continue;
    v->OnUpdate(pSender, lHint, pHint);
  }
}

void CDocument::OnChangedViewList() {
  // During OnCloseDocument the views leave one by one; m_closing stops the last of them from
  // starting a second close.
  if (m_views.empty() && m_bAutoDelete && !m_closing) {
    OnCloseDocument();
    return;
  }
  UpdateFrameCounts();
}

void CDocument::UpdateFrameCounts() {
  // Frames are gathered first and without repeats, so two views in one frame refresh its title
  // once.
  std::vector<CFrameWnd*> frames;
  for (CView* v : m_views) {
    CFrameWnd* f = v->GetParentFrame();
    if (f && std::find(frames.begin(), frames.end(), f) == frames.end())
      frames.push_back(f);
  }
  for (CFrameWnd* f : frames)
    f->OnUpdateFrameTitle(TRUE);
}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName.Empty();
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnOpenDocument(const char* lpszPathName) {
  CFileException fe;
  CFile file;
  // The file is opened before the old contents are dropped, so a path that cannot be opened leaves
  // the document as it was.
  if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe)) {
    CString text;
    text.Format("Cannot open the file %s.", static_cast<const char*>(VlPathDisplayText(lpszPathName)));
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  DeleteContents();
  // The document counts as modified while it is being read; only a complete read clears the flag.
  SetModifiedFlag(TRUE);
  try {
    CArchive ar(&file, CArchive::load);
    ar.m_pDocument = this;
    Serialize(ar);
    ar.Close();
  } catch (const CException&) {
    // Drops whatever part was read before the error.
    DeleteContents();
    CString text;
    text.Format("The file %s could not be read.", static_cast<const char*>(VlPathDisplayText(lpszPathName)));
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnSaveDocument(const char* lpszPathName) {
  CFileException fe;
  CFile file;
  // modeCreate empties an existing file at once, before Serialize has written anything.
  if (!file.Open(lpszPathName, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &fe)) {
    CString text;
    text.Format("Cannot save the file %s.", static_cast<const char*>(VlPathDisplayText(lpszPathName)));
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  try {
    CArchive ar(&file, CArchive::store);
    ar.m_pDocument = this;
    Serialize(ar);
    // Closing the archive writes out its buffer, so it must come before the file is closed. Both
    // closes are explicit and inside the try so that a late write error is reported and the
    // document stays modified.
    ar.Close();
    file.Close();
  } catch (const CException&) {
    CString text;
    text.Format("The file %s could not be written.", static_cast<const char*>(VlPathDisplayText(lpszPathName)));
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CDocument::OnCloseDocument() {
  if (m_closing)
    return;
  m_closing = true;
  // The frames go first; each takes its views with it. A frame showing
  // views of other documents too is left to them.
  BOOL autoDelete = m_bAutoDelete;
  // Switched off while the windows go, so that nothing deletes the document while this loop still
  // uses it.
  m_bAutoDelete = FALSE;
  while (!m_views.empty()) {
    CView* v = m_views.front();
    CFrameWnd* f = v->GetParentFrame();
    size_t before = m_views.size();
    if (f) {
      PreCloseFrame(f);
      f->DestroyWindow();
    } else {
      v->DestroyWindow();
    }
    // Compares count and front view to see whether anything left. Taking the view off by hand
    // guarantees progress; otherwise the same view would come up forever.
    if (m_views.size() == before && !m_views.empty() && m_views.front() == v)
      RemoveView(v);  // a view that did not go with its window
  }
  m_bAutoDelete = autoDelete;
  DeleteContents();
  // The flag as it was on entry decides: either the object ends here, or m_closing is reset so
  // that it can be used and closed again.
  if (m_bAutoDelete)
    delete this;
  else
    m_closing = false;
}

// TRUE means the caller may go on: nothing to save, saved, or declined. Declining leaves the
// modified flag set. A failed save or a cancelled name prompt gives FALSE, the same as Cancel.
BOOL CDocument::SaveModified() {
  if (!IsModified())
    return TRUE;
  CString name = m_strPathName.IsEmpty() ? m_strTitle : VlPathDisplayText(m_strPathName);
  if (name.IsEmpty())
    name = "Untitled";
  CString prompt;
  prompt.Format("Save changes to %s?", static_cast<const char*>(name));
  switch (AfxMessageBox(prompt, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDCANCEL:
      return FALSE;
    case IDYES:
      return DoFileSave();
    case IDNO:
      return TRUE;
    // An answer that is none of the three buttons counts as Cancel, so changes are not dropped
    // without a choice.
    default:
      return FALSE;
  }
}

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrameArg) {
  // Another frame showing this document keeps it open: no prompt.
  for (CView* v : m_views) {
    CFrameWnd* f = v->GetParentFrame();
    if (f && f != pFrameArg)
      return TRUE;
  }
  return SaveModified();
}

BOOL CDocument::GetSaveAsName(CString& name) {
  return g_fileNames ? g_fileNames->AskSaveName(this, name) : FALSE;
}

// An empty or null path means asking for a name, with the current path proposed. bReplace tells
// whether the document takes the new name or only writes a copy under it.
BOOL CDocument::DoSave(const char* lpszPathName, BOOL bReplace) {
  CString newName = lpszPathName ? lpszPathName : "";
  if (newName.IsEmpty()) {
    newName = m_strPathName;
    if (bReplace && newName.IsEmpty()) {
      // A document without a path proposes its title plus the template's first extension: "Draft1"
      // with ".txt;.log" becomes "Draft1.txt".
      newName = m_strTitle;
      CString ext;
      if (m_pDocTemplate && m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt) && !ext.IsEmpty()) {
        int semi = ext.Find(';');
        if (semi >= 0)
          ext = ext.Left(semi);
        newName += ext;
      }
    }
    if (!GetSaveAsName(newName))
      return FALSE;
  }
  if (!OnSaveDocument(newName)) {
    if (!lpszPathName) {
      try {
        CFile::Remove(newName);  // the partly written file
      } catch (const CException&) {
      }
    }
    return FALSE;
  }
  // Done only after a successful write, so a failed save keeps the old path and title.
  if (bReplace)
    SetPathName(newName);
  return TRUE;
}

BOOL CDocument::DoFileSave() {
  // A document never saved asks for a name.
  return DoSave(m_strPathName.IsEmpty() ? nullptr : static_cast<const char*>(m_strPathName));
}

// The document's own handlers come first; the template sees only commands they left unhandled.
BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
    return TRUE;
  return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDocument::OnFileClose() {
  if (!SaveModified())
    return;
  // Last statement on purpose, since the document may have deleted itself.
  OnCloseDocument();
}

void CDocument::OnFileSave() { DoFileSave(); }

// Null forces the name prompt even when the document already has a path.
void CDocument::OnFileSaveAs() { DoSave(nullptr); }
