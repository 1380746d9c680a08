// "Select a symbol": the one dialog through which a library or document
// shape is chosen. It lists the active libraries (and the document's own
// shapes as "Local"), the symbols of the chosen entry that pass the name
// filter, and a preview of the shown shape one gate at a time.
//
// Two worker threads fill the lists. A worker copies what it reads at its
// start, never waits for this thread and hands its results over in
// batches; this thread inserts them into the controls. Each batch carries
// the generation it was started under, so a batch that arrives after its
// worker was stopped is dropped.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "model/LibraryConverter.h"
#include "model/Shape.h"
#include "platform/mfc/String.h"
#include "platform/ui/Dialog.h"

class CLibraryEntry;
class CPardoDoc;
class CPreferences;
class CSymbol;
class CSymbolPart;
class CSymbolGridList;
class CSymbolPreviewCtrl;

class CSelectSymbolDlg : public CDialog {
 public:
  explicit CSelectSymbolDlg(CWnd* pParent = nullptr);
  ~CSelectSymbolDlg() override;

  // --- Inputs (set before DoModal) ---
  CPardoDoc* m_pDocument = nullptr;  // the "Local" entry's shapes; not owned
  BOOL m_bOfferLocal = TRUE;
  CString m_strLibrary;       // in: library path to start on; out: the chosen shape's
  CString m_strShownLibrary;  // in: combo text (or path) to reselect; out: as m_strLibrary
  CString m_strShapeName;     // in: name to preselect; out: the chosen shape's name
  int m_nSubShape = 0;        // in/out: gate index
  BOOL m_bListAll = FALSE;    // in/out: "All :"
  int m_nLibSelectType = 1;   // in/out: 1 IEC, 2 US

  // The inputs from the preferences section "SelectDevicePref", and back
  // (all five values) after OK.
  void SeedFromPreferences(const CPreferences& preferences);
  void StoreIntoPreferences(CPreferences& preferences) const;

  // --- Outputs after IDOK ---
  // A deep copy of the shown shape, owned by the dialog; null when no shape
  // was shown (the caller treats that as Cancel). Take it before the dialog
  // goes (TakeResultShape hands it over).
  CShape* m_pResultShape = nullptr;
  int m_nShownSubShape = 0;  // gate index of the shown part
  CShape* GetResultShape() const { return m_pResultShape; }
  std::unique_ptr<CShape> TakeResultShape();

  INT_PTR DoModal() override;

  // --- The dialog's own work, public for the tests ---
  // Library family of a path by its file name: 1 IEC, 2 US, 0 neither.
  static int ClassifyLibrary(const CString& path);
  // The filter of the symbol name edit ('*', '?', '\' escapes; case does
  // not matter; without '*' a prefix match).
  static BOOL MatchFilter(const CString& filter, const CString& name);
  // The text a library shows in the combo: its file name.
  static CString LibraryComboText(const CString& path);
  // Stops both workers and waits for them, drawing meanwhile.
  void StopWorkers();
  // A worker runs or its results wait to be taken.
  BOOL IsListing() const;
  CSymbolGridList* GetShapeList() const { return m_pGrid.get(); }
  CSymbolPreviewCtrl* GetPreview() const { return m_pPreview.get(); }
  CSymbolPart* GetShownPart() const { return m_pCurrentPart; }
  CShape* GetShownShape() const { return m_pShownShape; }

  // The worker threads and what they hand over; defined with the dialog.
  struct Workers;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void DoDataExchange(CDataExchange* pDX) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  void OnDestroy();
  void OnSelectionChanged();
  void OnListDblClk(NMHDR* pNotify, LRESULT* pResult);
  void OnListItemChanged(NMHDR* pNotify, LRESULT* pResult);
  void OnFilterChanged();
  void OnLibrarySelected();
  void OnAllLibraries();
  void OnLibraryFamily();
  void OnNext();
  void OnPrevious();
  DECLARE_MESSAGE_MAP()

 private:
  LRESULT OnWorkerPosts(WPARAM wParam, LPARAM lParam);
  void FillInitialEntry();
  void StartLibraryWorker();
  void StartSymbolWorker();
  // Both workers stopped at once, their late results dropped (family
  // change, destruction).
  void StopAllWorkers();
  void StopSymbolWorker();
  void WaitPainting(const std::atomic<bool>& running);
  // Takes what the workers handed over; mayList lets a finished library
  // list start symbol listing.
  void TakeWorkerPosts(bool mayList);
  void InsertRows(const std::vector<CString>& names, CLibraryEntry* entry);
  void LibrariesListed(bool mayList);
  void CollectLocalShapeNames(CStringArray& names) const;
  CLibraryEntry* MakeLibraryEntry(const CString& path) const;
  int AddEntry(std::unique_ptr<CLibraryEntry> entry);
  CLibraryEntry* EntryAt(int index) const;
  void ShowPart(BOOL show);
  void SelectLibraryEntry(const CLibraryEntry* entry);
  void DeleteEntries();
  void FreeResult();
  void EnableCombo();
  void EnableSelect();
  void StepSubShape(bool forward);

  std::unique_ptr<CSymbolPreviewCtrl> m_pPreview;
  std::unique_ptr<CSymbolGridList> m_pGrid;

  CString m_strFilter;
  int m_nLibrary = -1;
  int m_nLibraryFamily = 1;  // radio index: 0 US, 1 IEC
  BOOL m_bAllLibraries = FALSE;
  CSymbolPart* m_pCurrentPart = nullptr;
  CSymbol* m_pPreviewSymbol = nullptr;  // owned
  std::unique_ptr<CShape> m_pScratchShape;  // the shown library shape
  CShape* m_pShownShape = nullptr;
  CLibraryConverter m_converter;
  std::atomic<bool> m_bListingLibraries{false};
  std::atomic<bool> m_bListingSymbols{false};
  std::atomic<bool> m_bStopLibraries{false};
  std::atomic<bool> m_bStopSymbols{false};
  std::unique_ptr<Workers> m_workers;
  bool m_initialised = false;
};
