// The shell without windows: for tests and for running the design layers
// without a user interface. Message boxes are recorded and answered from a
// queue of preset answers (else a default answer); notifications are
// counted.
#pragma once

#include <deque>
#include <vector>

#include "app/settings/Preferences.h"
#include "app/services/ShellServices.h"
#include "app/settings/TextLog.h"
#include "platform/qsdraw/ColorArray.h"
#include "platform/qsgen/StatusBar.h"

class HeadlessShell : public CShellServices {
 public:
  struct Box {
    CString text;
    CString caption;
    UINT type;
  };

  HeadlessShell();

  CPardoDoc* GetActiveDocument() const override { return m_activeDocument; }
  CPardoDoc* SetActiveDocument(CPardoDoc* document) override;
  CQSStatusBar* GetStatusBar() override { return m_statusBar ? m_statusBar : &m_silentBar; }
  // Null gives the silent bar again.
  void SetStatusBar(CQSStatusBar* bar) { m_statusBar = bar; }

  void SymbolsBarFill(CPardoDoc*) override { ++m_symbolsBarCalls; }
  void SymbolsBarAddPart(CSymbolPart*) override { ++m_symbolsBarCalls; }
  void SymbolsBarRemovePart(CSymbolPart*) override { ++m_symbolsBarCalls; }
  void SymbolsBarClear() override { ++m_symbolsBarCalls; }
  BOOL HierarchyAddSheet(CSheet*, CPardoDoc*) override;
  void HierarchyRemoveSheet(CSheet*) override { ++m_hierarchyCalls; }
  void HierarchyRenameSheet(CSheet*, const CString&) override { ++m_hierarchyCalls; }
  void OpenSheetWindow(CSheet*) override {}
  // Recorded; answers m_showAnswer as if the view had zoomed.
  BOOL ShowSheetObject(CPardoDoc* document, CSheet* sheet, const CRect& box) override {
    m_shown.push_back({document, sheet, box});
    return m_showAnswer;
  }
  void PumpWaitingMessages() override { ++m_pumpCalls; }
  void AddDocument(CPardoDoc* document) override { m_documents.push_back(document); }
  void RemoveDocument(CPardoDoc* document) override;
  // The sheets views were told to show, in order (null: none).
  void ShowSheetInView(CPardoDoc* document, CSheet* sheet) override {
    m_shownInView.push_back(sheet);
  }
  void CloseSheetWindow(CSheet* sheet) override { m_closedWindows.push_back(sheet); }
  void RefreshSheetCaption(CSheet*) override { ++m_captionRefreshes; }
  void UpdateAllViews(CPardoDoc*) override { ++m_viewUpdates; }

  CPreferences& Preferences() override { return m_preferences; }
  CColorArray& Colors() override { return m_colors; }
  CTextLog& ConversionLog() override { return m_conversionLog; }

  // Answers for the next boxes, in order. When none is left: the answer set
  // here, or with 0 (the start) the box's default button, as if the user
  // pressed Enter.
  void QueueAnswer(int answer) { m_answers.push_back(answer); }
  void SetDefaultAnswer(int answer) { m_defaultAnswer = answer; }
  static int DefaultButton(UINT type);
  const std::vector<Box>& Boxes() const { return m_boxes; }
  void ClearBoxes() { m_boxes.clear(); }

  struct ShownObject {
    CPardoDoc* document;
    CSheet* sheet;
    CRect box;
  };
  std::vector<ShownObject> m_shown;
  BOOL m_showAnswer = TRUE;
  int m_symbolsBarCalls = 0;
  int m_hierarchyCalls = 0;
  int m_pumpCalls = 0;
  std::vector<CPardoDoc*> m_documents;  // alive, in construction order
  std::vector<CSheet*> m_shownInView;
  std::vector<CSheet*> m_closedWindows;
  int m_captionRefreshes = 0;
  int m_viewUpdates = 0;

 protected:
  int ShowMessageBox(const CString& text, const char* caption, UINT type, UINT helpId) override;

 private:
  CPardoDoc* m_activeDocument = nullptr;
  CQSStatusBar m_silentBar;  // shows nothing
  CQSStatusBar* m_statusBar = nullptr;
  CPreferences m_preferences;
  CColorArray m_colors;
  CTextLog m_conversionLog;
  std::deque<int> m_answers;
  int m_defaultAnswer = 0;
  std::vector<Box> m_boxes;
};
