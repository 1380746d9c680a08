// The program's document templates and the file commands on them: File
// New, File Open, the recent files, Save All and Close All.
#pragma once

#include <memory>
#include <vector>

#include "platform/mfc/AfxTypes.h"
#include "platform/ui/RecentFileList.h"
#include "platform/ui/WinApp.h"

class CDocTemplate;
class CDocument;

// The program's templates and the file commands on them; the application
// (CWinApp) hands its document calls to it.
class CDocManager : public IAppDocuments {
 public:
  CDocManager();
  ~CDocManager() override;

  // Takes ownership.
  void AddDocTemplate(CDocTemplate* pTemplate) override;
  std::vector<CDocTemplate*> GetTemplates() const;
  POSITION GetFirstDocTemplatePosition() const override;
  CDocTemplate* GetNextDocTemplate(POSITION& pos) const override;
  int GetOpenDocumentCount() override;

  // File New: a new document of the first template.
  void OnFileNew() override;
  // File Open: the name from the installed file-name service.
  void OnFileOpen() override;
  // The document for the path: the one open for it already (its first
  // frame activated), else the first template's opening. Null on failure.
  CDocument* OpenDocumentFile(const char* lpszFileName) override;
  // The save prompts of every document; FALSE when one was cancelled.
  BOOL SaveAllModified() override;
  // Closes every document without asking (SaveAllModified asks first).
  void CloseAllDocuments(BOOL bEndSession) override;

  // The recent-file list ("Recent File List", File1 ...), read from the
  // settings; null until loaded.
  void LoadRecentFileList(int nMaxMRU) override;
  void AddToRecentFileList(const char* lpszPathName) override;
  void SaveRecentFileList() override;
  // Opens recent file nID - ID_FILE_MRU_FILE1; an entry that does not open
  // leaves the list. FALSE for an id past the list.
  BOOL OpenRecentFile(UINT nID);
  CRecentFileList* GetRecentFileList() const { return m_pRecentFileList.get(); }

  // Owned templates, deleted last.
  void DeleteTemplates();

 private:
  std::vector<std::unique_ptr<CDocTemplate>> m_templates;
  std::unique_ptr<CRecentFileList> m_pRecentFileList;
};

// The one manager of the program.
CDocManager* AfxGetDocManager();
