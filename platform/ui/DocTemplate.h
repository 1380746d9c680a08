// Document templates: which document, frame and view classes make up one
// kind of document, the texts of that kind (string resource of the
// template), and the open documents of the kind. The document manager
// holds the program's templates and the recent-file list.
#pragma once

#include <memory>
#include <vector>

#include "platform/mfc/Lists.h"
#include "platform/mfc/String.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/DocManager.h"
#include "platform/ui/RecentFileList.h"

class CDocument;
class CFrameWnd;
class CMenu;
class CView;

// Commands of the document manager.
constexpr UINT ID_FILE_MRU_FIRST = 57616;
constexpr UINT ID_FILE_MRU_LAST = 57631;

class CDocTemplate : public CCmdTarget {
  DECLARE_DYNAMIC(CDocTemplate)

 public:
  // The fields of the template string ("\n"-separated, in this order).
  enum DocStringIndex {
    windowTitle,
    docName,
    fileNewName,
    filterName,
    filterExt,
    regFileTypeId,
    regFileTypeName
  };
  enum Confidence { noAttempt, maybeAttemptForeign, maybeAttemptNative, yesAttemptForeign, yesAttemptNative, yesAlreadyOpen };

  ~CDocTemplate() override;

  // FALSE when the field is empty or missing.
  virtual BOOL GetDocString(CString& rString, DocStringIndex index) const;
  UINT GetResourceId() const { return m_nIDResource; }

  virtual void AddDocument(CDocument* pDoc);
  virtual void RemoveDocument(CDocument* pDoc);
  virtual POSITION GetFirstDocPosition() const = 0;
  virtual CDocument* GetNextDoc(POSITION& rPos) const = 0;
  virtual std::vector<CDocument*> GetDocuments() const = 0;

  virtual CDocument* CreateNewDocument();
  // A frame of the template's frame class showing pDoc in a new view
  // (pOther: the frame to take the size from). Null on failure.
  virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
  virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
  // Null path: a new document (OnNewDocument). Otherwise the file, or the
  // document already open for it. Null on failure, the failure reported.
  virtual CDocument* OpenDocumentFile(const char* lpszPathName, BOOL bMakeVisible = TRUE) = 0;
  virtual void SetDefaultTitle(CDocument* pDocument) = 0;
  // The save prompts of every modified document; FALSE when one is
  // cancelled (and then no later document is asked).
  virtual BOOL SaveAllModified();
  // Closes every document; bEndSession: the program is ending.
  virtual void CloseAllDocuments(BOOL bEndSession);
  virtual Confidence MatchDocType(const char* lpszPathName, CDocument*& rpDocMatch);

  const CRuntimeClass* m_pDocClass = nullptr;
  const CRuntimeClass* m_pFrameClass = nullptr;
  const CRuntimeClass* m_pViewClass = nullptr;
  UINT m_nIDResource = 0;
  CString m_strDocStrings;

 protected:
  CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
               const CRuntimeClass* pViewClass);
};

// Any number of documents, each in frames of their own (MDI children).
class CMultiDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(CMultiDocTemplate)

 public:
  CMultiDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                    const CRuntimeClass* pViewClass);
  ~CMultiDocTemplate() override;

  void AddDocument(CDocument* pDoc) override;
  void RemoveDocument(CDocument* pDoc) override;
  POSITION GetFirstDocPosition() const override;
  CDocument* GetNextDoc(POSITION& rPos) const override;
  std::vector<CDocument*> GetDocuments() const override { return m_docList; }
  CDocument* OpenDocumentFile(const char* lpszPathName, BOOL bMakeVisible = TRUE) override;
  // "<docName><n>", n counting up from 1 for each new document.
  void SetDefaultTitle(CDocument* pDocument) override;

  // The menu the template's frames carry (resource nIDResource).
  CMenu* m_pSharedMenu = nullptr;
  HACCEL m_hAccelTable = nullptr;

 private:
  std::vector<CDocument*> m_docList;
  UINT m_nUntitledCount = 0;
  std::unique_ptr<CMenu> m_menu;
};
