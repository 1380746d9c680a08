// The shell of the running program: the design layers' services answered
// by the application and its main frame. Boxes are the window layer's.
#pragma once

#include "app/services/ShellServices.h"
#include "platform/qsgen/StatusBar.h"

class CPardoApp;
class CMainFrame;
class CPardoChildWnd;
class CPardoView;

class CApplicationShell : public CShellServices {
 public:
  explicit CApplicationShell(CPardoApp& app) : m_app(app) {}

  CPardoDoc* GetActiveDocument() const override;
  CPardoDoc* SetActiveDocument(CPardoDoc* document) override;
  CQSStatusBar* GetStatusBar() override;

  void SymbolsBarFill(CPardoDoc* document) override;
  void SymbolsBarAddPart(CSymbolPart* part) override;
  void SymbolsBarRemovePart(CSymbolPart* part) override;
  void SymbolsBarClear() override;
  BOOL HierarchyAddSheet(CSheet* sheet, CPardoDoc* document) override;
  void HierarchyRemoveSheet(CSheet* sheet) override;
  void HierarchyRenameSheet(CSheet* sheet, const CString& name) override;
  void OpenSheetWindow(CSheet* sheet) override;
  void InvalidateObjectRect(CWnd* view, const CRect& rect) override;
  BOOL ShowSheetObject(CPardoDoc* document, CSheet* sheet, const CRect& box) override;

  void AddDocument(CPardoDoc* document) override;
  void RemoveDocument(CPardoDoc* document) override;
  void ShowSheetInView(CPardoDoc* document, CSheet* sheet) override;
  void CloseSheetWindow(CSheet* sheet) override;
  void RefreshSheetCaption(CSheet* sheet) override;
  void UpdateAllViews(CPardoDoc* document) override;

  void PumpWaitingMessages() override;

  CPreferences& Preferences() override;
  CColorArray& Colors() override;
  CTextLog& ConversionLog() override;

  // The view showing the sheet and its child frame; null when none.
  static CPardoView* FindSheetView(const CSheet* sheet, CPardoChildWnd** frame = nullptr);

 protected:
  int ShowMessageBox(const CString& text, const char* caption, UINT type, UINT helpId) override;

 private:
  CMainFrame* Frame() const;

  CPardoApp& m_app;
  // The current document while there is no main frame (start-up, exit).
  CPardoDoc* m_activeDocument = nullptr;
  CQSStatusBar m_silentBar;
};
