// The choice of one net name out of several ("Select a Net name"): asked
// when a new wire or a dropped label joins nets with different names, and
// in its highlight mode ("Highlight net") for the net to highlight. The
// dialog layer installs the window; until then a headless chooser answers
// from preset choices.
#pragma once

#include <deque>
#include <vector>

#include "platform/mfc/AfxTypes.h"
#include "platform/mfc/String.h"

class CNetNameChoice {
 public:
  // What the caller hands over and gets back. `values` runs parallel to
  // `names` (net numbers) and may be empty.
  struct Request {
    std::vector<CString> names;
    std::vector<int> values;
    BOOL highlight = FALSE;
  };
  struct Answer {
    CString name;   // the chosen name
    int value = 0;  // the value of that name; 0 without values
    BOOL hasValue = FALSE;
  };

  CNetNameChoice() = default;
  virtual ~CNetNameChoice() = default;
  CNetNameChoice(const CNetNameChoice&) = delete;
  CNetNameChoice& operator=(const CNetNameChoice&) = delete;

  // TRUE when the user chose a name (OK), FALSE on Cancel.
  virtual BOOL Choose(const Request& request, Answer& answer) = 0;

  // The window title and default button text of the dialog.
  static const char* Title(BOOL highlight) {
    return highlight ? "Highlight net" : "Select a Net name";
  }
  static const char* OkText(BOOL highlight) { return highlight ? "Highlight" : "&OK"; }

  // The answer for a chosen name: the value at the position of the name in
  // the list that equals it exactly; of several equal names the last
  // counts. FALSE when the name is empty (nothing chosen) or not listed.
  static BOOL Resolve(const Request& request, const CString& chosen, Answer& answer);
};

// The "Select a Net name" dialog's logic without its window: answers from
// a queue of preset names, as if the user picked the name in the list and
// pressed OK; with none left it picks the first name the list shows when
// told to, else it cancels. Each request shown is kept.
class CHeadlessNetNameChoice : public CNetNameChoice {
 public:
  BOOL Choose(const Request& request, Answer& answer) override;

  // An empty name, or one the list does not show, cancels that request.
  void QueueChoice(const CString& name) { m_choices.push_back(name); }
  void SetChooseFirst(BOOL first) { m_bChooseFirst = first; }
  const std::vector<Request>& Requests() const { return m_requests; }

 private:
  std::deque<CString> m_choices;
  BOOL m_bChooseFirst = FALSE;
  std::vector<Request> m_requests;
};

// The process-wide chooser; a headless one until a window layer installs
// its own.
CNetNameChoice& NetNameChoice();
// Null gives the headless one again; answers the previous one. The caller
// keeps ownership.
CNetNameChoice* SetNetNameChoice(CNetNameChoice* choice);
