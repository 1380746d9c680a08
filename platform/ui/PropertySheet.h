// Property sheets and pages. A sheet is a dialog with one row of tabs over
// its pages and the OK, Cancel and Apply buttons; each page is a child
// dialog from its template, made the first time it shows. OK and Apply ask
// the active page to let go (OnKillActive), then run OnApply on every page
// made so far, in order: a page that refuses becomes the active page and
// the sheet stays open. Apply is enabled by SetModified.
//
// Tests without a window answer a sheet in advance (SetModalAnswer, or the
// process-wide modal hook): DoModal then runs the same page protocol with
// no page windows, so the code that fills and reads pages runs headless.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Dialog.h"

class CPropertySheet;
class CTabCtrl;

constexpr DWORD PSP_DEFAULT = 0x0000;
constexpr DWORD PSP_DLGINDIRECT = 0x0001;
constexpr DWORD PSP_USETITLE = 0x0008;
constexpr DWORD PSP_HASHELP = 0x0020;
constexpr DWORD PSH_DEFAULT = 0x0000;
constexpr DWORD PSH_NOAPPLYNOW = 0x0080;
constexpr DWORD PSH_HASHELP = 0x0200;
constexpr UINT ID_APPLY_NOW = 0x3021;
constexpr UINT AFX_IDC_TAB_CONTROL = 0x3020;

struct PROPSHEETPAGE {
  DWORD dwSize = sizeof(PROPSHEETPAGE);
  DWORD dwFlags = PSP_DEFAULT;
  LPCTSTR pszTitle = nullptr;
  LPARAM lParam = 0;
};

struct PROPSHEETHEADER {
  DWORD dwSize = sizeof(PROPSHEETHEADER);
  DWORD dwFlags = PSH_DEFAULT;
  HWND hwndParent = nullptr;
  LPCTSTR pszCaption = nullptr;
  UINT nPages = 0;
  UINT nStartPage = 0;
};

class CPropertyPage : public CDialog {
  DECLARE_DYNAMIC(CPropertyPage)

 public:
  explicit CPropertyPage(UINT templateId = 0, UINT captionId = 0);
  ~CPropertyPage() override;

  PROPSHEETPAGE m_psp;

  UINT GetTemplateId() const { return m_templateId; }
  // The tab text: m_psp.pszTitle under PSP_USETITLE, else the string
  // captionId names or what SetCaption set, else the template's caption.
  CString GetCaption() const;
  void SetCaption(const char* caption) { m_caption = caption; }

  // The page's changes wait for Apply or OK; a modified page enables Apply.
  void SetModified(BOOL changed = TRUE);
  BOOL IsModified() const { return m_modified; }

  CPropertySheet* GetSheet() const { return m_sheet; }
  // TRUE once the page has been shown in the current run of its sheet: only
  // such pages take part in apply, OK and cancel.
  BOOL WasActivated() const { return m_activated; }

  // The framework's hooks. OnSetActive and OnKillActive return FALSE to
  // refuse the change of page (OnKillActive takes the page's data back,
  // UpdateData(TRUE)). OnApply calls OnOK and clears the modified mark;
  // returning FALSE keeps the sheet open and the page marked.
  virtual BOOL OnSetActive();
  virtual BOOL OnKillActive();
  virtual BOOL OnApply();
  void OnOK() override {}
  void OnCancel() override {}
  virtual void OnReset() {}
  virtual BOOL OnQueryCancel() { return TRUE; }

 private:
  friend class CPropertySheet;
  UINT m_templateId;
  CString m_caption;
  CPropertySheet* m_sheet = nullptr;
  bool m_modified = false;
  bool m_activated = false;
};

class CPropertySheet : public CDialog {
  DECLARE_DYNAMIC(CPropertySheet)

 public:
  CPropertySheet();
  explicit CPropertySheet(const char* caption, CWnd* parent = nullptr, UINT selectPage = 0);
  explicit CPropertySheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);
  ~CPropertySheet() override;

  PROPSHEETHEADER m_psh;

  // Pages are not owned: they belong to whoever made them and must outlive
  // their use by the sheet. A page is listed once.
  void AddPage(CPropertyPage* page);
  void RemovePage(CPropertyPage* page);
  void RemovePage(int index);
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  CPropertyPage* GetPage(int index) const;            // null outside the pages
  int GetPageIndex(const CPropertyPage* page) const;  // -1 when not listed

  // Before DoModal: the page it starts on (m_psh.nStartPage). While modal:
  // changes the page (the old one may refuse). FALSE for a page that is
  // not there or a refused change.
  BOOL SetActivePage(int index);
  BOOL SetActivePage(CPropertyPage* page);
  CPropertyPage* GetActivePage() const { return GetPage(m_active); }
  int GetActiveIndex() const { return m_active; }
  CTabCtrl* GetTabControl() const { return m_tab; }

  void SetTitle(const char* caption, UINT style = 0);
  const CString& GetTitle() const { return m_caption; }
  CWnd* GetParentWnd() const { return m_parent; }

  // Applies every page shown so far (as the Apply button): TRUE when all
  // accepted; the first page that refuses becomes the active page.
  BOOL Apply();

  // Shows the sheet from its start page until OK or Cancel. Answered in
  // advance (below), no window shows: IDOK applies the shown pages and,
  // when one refuses, the sheet is cancelled instead and DoModal returns
  // IDCANCEL, as a user who cannot get past the refusal would; IDCANCEL
  // asks each shown page (OnQueryCancel, then OnCancel and OnReset).
  INT_PTR DoModal() override;

  // What the next DoModal of this sheet answers, without a window.
  void SetModalAnswer(INT_PTR answer) {
    m_answer = answer;
    m_answerSet = true;
  }
  // For code that makes its sheet itself: a process-wide hook called
  // with the sheet once its start page is active; it may work the pages
  // (fill fields, change pages) and returns the answer. Null: the answer
  // set on the sheet, else the real sheet.
  using ModalHook = std::function<INT_PTR(CPropertySheet&)>;
  static void SetModalHook(ModalHook hook);

  // The buttons.
  void OnOK() override;
  void OnCancel() override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  // Apply follows the pages' modified marks.
  void UpdateApply();

 private:
  INT_PTR RunHeadless(INT_PTR answer);
  BOOL Cancel();
  BOOL MakePage(CPropertyPage* page);
  CRect PageRect() const;

  std::vector<CPropertyPage*> m_pages;
  CString m_caption;
  CWnd* m_parent = nullptr;
  int m_active = 0;
  INT_PTR m_answer = 2;  // IDCANCEL
  bool m_answerSet = false;
  bool m_headless = false;
  CTabCtrl* m_tab = nullptr;
  std::unique_ptr<VlDialogTemplate> m_template;
};
