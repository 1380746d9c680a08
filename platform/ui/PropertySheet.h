// Property sheets and pages without a screen: the sheet keeps its pages,
// its caption and the active page, and DoModal runs the page protocol
// (activation, apply and OK, or cancel) for an answer given in advance, so
// the code that fills and reads pages runs in tests. The user-interface
// layer puts real dialogs over these.
#pragma once

#include <functional>
#include <vector>

#include "platform/mfc/Wnd.h"

class CPropertySheet;

class CPropertyPage : public CWnd {
  DECLARE_DYNAMIC(CPropertyPage)

 public:
  explicit CPropertyPage(UINT templateId = 0, UINT captionId = 0);
  ~CPropertyPage() override;

  UINT GetTemplateId() const { return m_templateId; }
  // The tab text: the string captionId names, or what SetCaption set.
  const CString& GetCaption() const { return m_caption; }
  void SetCaption(const char* caption) { m_caption = caption; }

  // The page's changes wait for Apply or OK.
  void SetModified(BOOL changed = TRUE) { m_modified = changed != FALSE; }
  BOOL IsModified() const { return m_modified; }

  CPropertySheet* GetSheet() const { return m_sheet; }
  // TRUE once the page has been shown in the current run of its sheet: only
  // such pages take part in apply, OK and cancel.
  BOOL WasActivated() const { return m_activated; }

  // The framework's hooks. OnSetActive and OnKillActive return FALSE to
  // refuse the change of page. OnApply calls OnOK and clears the modified
  // mark; returning FALSE keeps the sheet open and the page marked.
  virtual BOOL OnSetActive();
  virtual BOOL OnKillActive();
  virtual BOOL OnApply();
  virtual void OnOK() {}
  virtual void OnCancel() {}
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

class CPropertySheet : public CWnd {
  DECLARE_DYNAMIC(CPropertySheet)

 public:
  CPropertySheet() = default;
  explicit CPropertySheet(const char* caption, CWnd* parent = nullptr, UINT selectPage = 0);
  explicit CPropertySheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);
  ~CPropertySheet() override;

  // Pages are not owned: they belong to whoever made them and must outlive
  // their use by the sheet. A page is listed once.
  void AddPage(CPropertyPage* page);
  void RemovePage(CPropertyPage* page);
  void RemovePage(int index);
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  CPropertyPage* GetPage(int index) const;            // null outside the pages
  int GetPageIndex(const CPropertyPage* page) const;  // -1 when not listed

  // Before DoModal: the page it starts on. While modal: changes the page
  // (the old one may refuse). FALSE for a page that is not there or a
  // refused change.
  BOOL SetActivePage(int index);
  BOOL SetActivePage(CPropertyPage* page);
  CPropertyPage* GetActivePage() const { return GetPage(m_active); }
  int GetActiveIndex() const { return m_active; }

  void SetTitle(const char* caption, UINT style = 0);
  const CString& GetTitle() const { return m_caption; }
  CWnd* GetParentWnd() const { return m_parent; }

  // Applies every page shown so far (as the Apply button): TRUE when all
  // accepted; the first page that refuses becomes the active page.
  BOOL Apply();

  // Shows the start page and answers as set up below (IDCANCEL by
  // default). IDOK applies the shown pages; when one refuses, the sheet
  // is cancelled instead and DoModal returns IDCANCEL, as a user who
  // cannot get past the refusal would. IDCANCEL asks each shown page
  // (OnQueryCancel, then OnCancel and OnReset).
  virtual INT_PTR DoModal();
  BOOL IsModal() const { return m_modal; }

  // What the next DoModal of this sheet answers.
  void SetModalAnswer(INT_PTR answer) { m_answer = answer; }
  // For code that makes its sheet itself: a process-wide hook called
  // with the sheet once its start page is active; it may work the pages
  // (fill fields, change pages) and returns the answer. Null: the answer
  // set on the sheet.
  using ModalHook = std::function<INT_PTR(CPropertySheet&)>;
  static void SetModalHook(ModalHook hook);

 private:
  void Cancel();

  std::vector<CPropertyPage*> m_pages;
  CString m_caption;
  CWnd* m_parent = nullptr;
  int m_active = 0;
  INT_PTR m_answer = 2;  // IDCANCEL
  bool m_modal = false;
};
