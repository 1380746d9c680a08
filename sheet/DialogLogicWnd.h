// The window of a dialog whose logic and control state live in a
// CDialogLogic (sheet/NetDialogs.h): the template's window runs over that
// state. Before each of the dialog's handlers runs, the controls' state goes
// to the stand-ins (Pull); after it, the stand-ins' state goes back to the
// controls (Push). Private to the dialogs' window sources.
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "sheet/NetDialogs.h"

template <class State>
class CDialogLogicWnd : public CDialog {
 public:
  CDialogLogicWnd(UINT templateId, State& state, CWnd* parent)
      : CDialog(templateId, parent), m_state(state) {}

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    m_state.OnInitDialog();
    PushAll();
    return TRUE;
  }
  void OnOK() override {
    Pull();
    m_state.OnOK();
    PushAll();
    EndIfClosed();
  }
  void OnCancel() override {
    m_state.OnCancel();
    EndIfClosed();
  }

 protected:
  virtual void Pull() = 0;
  virtual void Push() = 0;

  // A handler of the state, run between Pull and Push; a change the window
  // makes while pushing is not fed back.
  template <class Handler>
  void RunHandler(Handler handler) {
    if (m_pushing) return;
    Pull();
    (m_state.*handler)();
    PushAll();
  }
  void EndIfClosed() {
    if (!m_state.IsOpen()) EndDialog(m_state.GetModalResult());
  }
  // The list shows the stand-in's entries, in its order, so that an index
  // means one entry in both; refilled only when they differ.
  static void ShowEntries(CListBox& list, const CDialogListBox& entries) {
    bool same = list.GetCount() == entries.GetCount();
    for (int i = 0; same && i < entries.GetCount(); ++i) {
      CString text;
      list.GetText(i, text);
      same = text == entries.GetText(i);
    }
    if (same) return;
    list.ResetContent();
    for (int i = 0; i < entries.GetCount(); ++i) list.InsertString(i, entries.GetText(i));
  }

  State& m_state;

 private:
  void PushAll() {
    ++m_pushing;
    Push();
    --m_pushing;
  }
  int m_pushing = 0;
};

// Runs the window over the state until it closes; a window closed by its
// title bar's close counts as cancelled. Answers what the window answered
// (-1 when it could not be made).
template <class Window, class State>
INT_PTR RunDialogLogicWindow(State& state, CWnd* parent) {
  state.Reopen();
  Window window(state, parent);
  const INT_PTR result = window.DoModal();
  if (state.IsOpen() && result >= 0) state.EndDialog(static_cast<int>(result));
  return result;
}
