// The document of the document/view model: a path, a title, a modified
// flag, the serialisation hooks the program's document overrides, and the
// views that show it. Closing, saving and the save prompt go through here
// (commands 57602 Close, 57603 Save, 57604 Save As).
#pragma once

#include <vector>

#include "platform/mfc/Lists.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"
#include "platform/ui/CmdTarget.h"

class CArchive;
class CDocTemplate;
class CFrameWnd;
class CView;

class CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)

 public:
  CDocument();
  ~CDocument() override;
  CDocument(const CDocument&) = delete;
  CDocument& operator=(const CDocument&) = delete;

  // --- Name and state ---
  const CString& GetPathName() const { return m_strPathName; }
  // Also makes the file name (with its extension) the title, and with
  // addToMRU puts the path at the top of the recent-file list.
  virtual void SetPathName(const char* pathName, BOOL addToMRU = TRUE);
  const CString& GetTitle() const { return m_strTitle; }
  // Also refreshes the captions of the document's frames.
  virtual void SetTitle(const char* title);
  virtual BOOL IsModified() { return m_bModified; }
  virtual void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified ? TRUE : FALSE; }
  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

  // --- Views ---
  void AddView(CView* pView);
  void RemoveView(CView* pView);
  POSITION GetFirstViewPosition() const;
  CView* GetNextView(POSITION& rPosition) const;
  std::vector<CView*> GetViews() const { return m_views; }
  // OnUpdate on every view but pSender.
  void UpdateAllViews(CView* pSender, LPARAM lHint = 0L, CObject* pHint = nullptr);
  // A view came or went; the base closes the document when the last one
  // goes (unless it is closing already).
  virtual void OnChangedViewList();
  virtual void UpdateFrameCounts();

  // --- Life cycle ---
  // Empties the document, forgets its path and clears the modified flag.
  virtual BOOL OnNewDocument();
  // Reads the file through Serialize; FALSE (with a message) on failure.
  virtual BOOL OnOpenDocument(const char* lpszPathName);
  // Writes the file through Serialize and clears the modified flag; FALSE
  // (with a message) on failure.
  virtual BOOL OnSaveDocument(const char* lpszPathName);
  // Destroys the frames (and with them the views), then the document.
  virtual void OnCloseDocument();
  // Deletes the document's data; the base has none.
  virtual void DeleteContents() {}
  void Serialize(CArchive& ar) override {}

  // --- Saving ---
  // The save prompt for a modified document: Yes saves (FALSE when that
  // fails), No goes on, Cancel answers FALSE. Unmodified: TRUE at once.
  virtual BOOL SaveModified();
  // Before a frame of this document closes: FALSE keeps it.
  virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
  virtual void PreCloseFrame(CFrameWnd* pFrame) {}
  // Save (path) or Save As (null path: the name comes from the file
  // dialog); with bReplace the document takes the new name.
  virtual BOOL DoSave(const char* lpszPathName, BOOL bReplace = TRUE);
  virtual BOOL DoFileSave();
  // The file name a Save As dialog asks for; FALSE when cancelled. The
  // base asks the installed file-name service.
  virtual BOOL GetSaveAsName(CString& name);

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  // Set by the template that makes the document.
  void SetDocTemplate(CDocTemplate* pTemplate) { m_pDocTemplate = pTemplate; }
  bool IsClosing() const { return m_closing; }

  BOOL m_bAutoDelete = TRUE;
  BOOL m_bEmbedded = FALSE;

 protected:
  afx_msg void OnFileClose();
  afx_msg void OnFileSave();
  afx_msg void OnFileSaveAs();
  DECLARE_MESSAGE_MAP()

  CString m_strPathName;
  CString m_strTitle;
  BOOL m_bModified = FALSE;
  CDocTemplate* m_pDocTemplate = nullptr;

 private:
  std::vector<CView*> m_views;
  bool m_closing = false;
};

// Where Save As and File Open take a file name from: the application installs one that
// runs the file dialog; tests install one answering preset names.
class IFileNameService {
 public:
  virtual ~IFileNameService() = default;
  // FALSE when the user cancelled; name comes in as the proposal.
  virtual BOOL AskSaveName(CDocument* pDoc, CString& name) = 0;
  // File Open's file; FALSE when cancelled.
  virtual BOOL AskOpenName(CString& name) { return FALSE; }
};
void VlSetFileNameService(IFileNameService* service);
IFileNameService* VlGetFileNameService();
