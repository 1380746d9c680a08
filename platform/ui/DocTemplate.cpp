/*
 * Creates documents with their frames from runtime classes and tracks which documents are open.
 * Opening runs in a fixed order: create the document, create its frame with a view, fill the
 * document, then do the first update and show. The template does not own its documents: each
 * points back to it, and a document's destructor takes it off the list. Closing and failed opening
 * rely on that link and on the document's auto-delete flag.
 */
#include "platform/ui/DocTemplate.h"

#include <algorithm>
#include <cctype>

#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                           const CRuntimeClass* pViewClass)
    : m_pDocClass(pDocClass),
      m_pFrameClass(pFrameClass),
      m_pViewClass(pViewClass),
      m_nIDResource(nIDResource) {
  m_strDocStrings.LoadString(nIDResource);
}

CDocTemplate::~CDocTemplate() = default;

// Skips one newline per field, then cuts up to the next one or the end. With "Win\nDoc\nNew" and
// docName (1), start moves to 4, the next newline is at 7, and Mid(4, 3) gives "Doc".
BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const {
  rString.Empty();
  int field = 0;
  int start = 0;
  const int n = m_strDocStrings.GetLength();
  while (field < index) {
    int nl = m_strDocStrings.Find('\n', start);
    if (nl < 0)
      return FALSE;
    start = nl + 1;
    ++field;
  }
  if (start > n)
    return FALSE;
  int nl = m_strDocStrings.Find('\n', start);
  rString = nl < 0 ? m_strDocStrings.Mid(start) : m_strDocStrings.Mid(start, nl - start);
  return rString.IsEmpty() ? FALSE : TRUE;
}

void CDocTemplate::AddDocument(CDocument* pDoc) { pDoc->SetDocTemplate(this); }

void CDocTemplate::RemoveDocument(CDocument* pDoc) {
  // The link is cleared only if it still points here, so a document since given to another
  // template keeps its new one.
  if (pDoc->GetDocTemplate() == this)
    pDoc->SetDocTemplate(nullptr);
}

CDocument* CDocTemplate::CreateNewDocument() {
  if (!m_pDocClass)
    return nullptr;
  CObject* obj = m_pDocClass->CreateObject();
  auto* doc = dynamic_cast<CDocument*>(obj);
  // The runtime class may build something that is not a document; that object is deleted here
  // since nobody else holds it.
  if (!doc) {
    delete obj;
    return nullptr;
  }
  AddDocument(doc);
  return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
  if (!m_pFrameClass)
    return nullptr;
  // The context lives on this stack frame, so it is valid only during LoadFrame, which passes it
  // on for creating the view.
  CCreateContext context;
  context.m_pCurrentFrame = pOther;
  context.m_pCurrentDoc = pDoc;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pNewDocTemplate = this;
  CObject* obj = m_pFrameClass->CreateObject();
  auto* frame = dynamic_cast<CFrameWnd*>(obj);
  if (!frame) {
    delete obj;
    return nullptr;
  }
  if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) {
    // A frame whose window never came deletes itself only when it had one.
    if (!frame->GetSafeHwnd())
      delete frame;
    return nullptr;
  }
  return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
  pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

BOOL CDocTemplate::SaveAllModified() {
  for (CDocument* doc : GetDocuments())
    if (!doc->SaveModified())
      return FALSE;
  return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL bEndSession) {
  // Each close may take others with it: go by what is still listed.
  for (;;) {
    std::vector<CDocument*> docs = GetDocuments();
    if (docs.empty())
      return;
    CDocument* doc = docs.front();
    // Forces the document to delete itself at the end of OnCloseDocument, even if it was set to
    // outlive its views.
    doc->m_bAutoDelete = TRUE;
    doc->OnCloseDocument();
    std::vector<CDocument*> after = GetDocuments();
    // From here doc may be a freed pointer, so it is only compared until it is found in the list.
    // Removing one that stayed makes the list shrink on each pass, without which the loop would
    // not end.
    if (std::find(after.begin(), after.end(), doc) != after.end())
      RemoveDocument(doc);  // a document that refused to go is let go
  }
}

// An open document with exactly this path wins over extensions. Otherwise a listed extension gives
// yesAttemptNative and anything else yesAttemptForeign, so this version never turns a path down.
CDocTemplate::Confidence CDocTemplate::MatchDocType(const char* lpszPathName, CDocument*& rpDocMatch) {
  rpDocMatch = nullptr;
  for (CDocument* doc : GetDocuments()) {
    if (doc->GetPathName() == lpszPathName) {
      rpDocMatch = doc;
      return yesAlreadyOpen;
    }
  }
  CString ext;
  if (GetDocString(ext, filterExt) && !ext.IsEmpty()) {
    CString path(lpszPathName);
    int dot = path.ReverseFind('.');
    int slash = path.ReverseFind('/');
    // The dot must follow the last slash: in "/a.b/readme" the dot is at 2 and the slash at 4, so
    // the path has no extension.
    if (dot > slash && dot >= 0) {
      CString have = path.Mid(dot);
      // Any ";"-separated extension of the template, in any case.
      int start = 0;
      // For ".txt;.log" the first pass takes ".txt" and moves start to 5; the second finds no
      // semicolon, tests ".log" and stops.
      while (start <= ext.GetLength()) {
        int semi = ext.Find(';', start);
        CString one = semi < 0 ? ext.Mid(start) : ext.Mid(start, semi - start);
        if (!one.IsEmpty() && have.CompareNoCase(one) == 0)
          return yesAttemptNative;
        if (semi < 0)
          break;
        start = semi + 1;
      }
    }
  }
  return yesAttemptForeign;
}

// --- CMultiDocTemplate ---

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass,
                                     const CRuntimeClass* pFrameClass, const CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {
  auto menu = std::make_unique<CMenu>();
  // The template owns the menu through m_menu and m_pSharedMenu only borrows it. Both stay null
  // when the resource has no menu.
  if (menu->LoadMenu(nIDResource)) {
    m_menu = std::move(menu);
    m_pSharedMenu = m_menu.get();
  }
  m_hAccelTable = LoadAccelerators(nIDResource);
}

CMultiDocTemplate::~CMultiDocTemplate() {
  // Documents may outlive the template, and their destructors would call into it. The link is
  // cleared directly because RemoveDocument would change m_docList during this walk.
  for (CDocument* doc : m_docList)
    doc->SetDocTemplate(nullptr);
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc) {
  // A document is listed once even if added again, so one removal is enough and walks do not visit
  // it twice.
  if (std::find(m_docList.begin(), m_docList.end(), pDoc) == m_docList.end())
    m_docList.push_back(pDoc);
  CDocTemplate::AddDocument(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc) {
  m_docList.erase(std::remove(m_docList.begin(), m_docList.end(), pDoc), m_docList.end());
  CDocTemplate::RemoveDocument(pDoc);
}

POSITION CMultiDocTemplate::GetFirstDocPosition() const {
  return m_docList.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<UINT_PTR>(1));
}

// Uses one-based positions as the document manager does. They are indexes, so removing a document
// during a walk shifts the ones after it.
CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const {
  auto i = static_cast<size_t>(reinterpret_cast<UINT_PTR>(rPos));
  if (i == 0 || i > m_docList.size()) {
    rPos = nullptr;
    return nullptr;
  }
  rPos = i < m_docList.size() ? reinterpret_cast<POSITION>(static_cast<UINT_PTR>(i + 1)) : nullptr;
  return m_docList[i - 1];
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument) {
  CString name;
  if (!GetDocString(name, docName) || name.IsEmpty())
    name = "Untitled";
  CString title;
  // The counter belongs to the template, so each kind numbers its own: "Draft1", "Draft2". A
  // number is used up even if the new document then fails.
  title.Format("%s%u", static_cast<const char*>(name), ++m_nUntitledCount);
  pDocument->SetTitle(title);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(const char* lpszPathName, BOOL bMakeVisible) {
  CDocument* doc = CreateNewDocument();
  if (!doc) {
    AfxMessageBox("The document could not be created.", MB_OK | MB_ICONEXCLAMATION);
    return nullptr;
  }
  BOOL autoDelete = doc->m_bAutoDelete;
  doc->m_bAutoDelete = FALSE;  // the frame's failure must not delete it under us
  CFrameWnd* frame = CreateNewFrame(doc, nullptr);
  // The flag must be back before the document is filled: the failure paths below destroy only the
  // frame and count on the document deleting itself with its last view.
  doc->m_bAutoDelete = autoDelete;
  if (!frame) {
    AfxMessageBox("The window could not be created.", MB_OK | MB_ICONEXCLAMATION);
    // No view holds the document at this point, so it is deleted by hand.
    RemoveDocument(doc);
    delete doc;
    return nullptr;
  }
  if (!lpszPathName) {
    SetDefaultTitle(doc);
    if (!bMakeVisible)
      doc->m_bEmbedded = TRUE;
    if (!doc->OnNewDocument()) {
      frame->DestroyWindow();  // the last view closes the document
      return nullptr;
    }
  } else {
    CWaitCursor wait;
    if (!doc->OnOpenDocument(lpszPathName)) {
      // The reason was shown by OnOpenDocument.
      frame->DestroyWindow();
      return nullptr;
    }
    // The path is set only after a successful read, so a file that failed to load does not become
    // the document's name or enter the recent list.
    doc->SetPathName(lpszPathName);
  }
  // Comes last so that the views first draw a filled document.
  InitialUpdateFrame(frame, doc, bMakeVisible);
  return doc;
}
