// The electrical rule check: the pins that meet on a net are checked pair by
// pair against the pin-connect matrix of the preferences, and offending
// pairs are listed as errors and warnings in a results window.
//
// The check reads pins as plain records, so it keeps no pointer into the
// design: a result names its pins by a key that the document resolves when
// the user asks to see a pin, and a pin deleted meanwhile is simply not
// found.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "platform/mfc/AfxTypes.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"

class CGridList;
class CPinConnectRules;
class CRuleCheckRunner;

// A logical pin as the check sees it.
struct RuleCheckPin {
  // Stable identity of the logical pin within its document.
  ULONGLONG key = 0;
  CString number;      // the pin number text
  CString designator;  // the reference designator of its symbol; empty without one
  // The text of the part that holds the pin's first part pin, for symbols
  // with two or more part slots; empty otherwise.
  CString partText;
  int type = 6;  // electrical type: 0 input ... 8 not connected
};

// The part pins met on one net (or one list of connection points), in
// point order. A part pin without a logical pin is an empty entry.
using RuleCheckNet = std::vector<std::optional<RuleCheckPin>>;

// The name of a pin type as the results show it ("In", "Out", ...); empty
// for a type that has none.
const char* RuleCheckTypeName(int type);

// One offending pair.
class CRuleCheckResult : public CObject {
  DECLARE_DYNAMIC(CRuleCheckResult)

 public:
  CRuleCheckResult(const RuleCheckPin& first, const RuleCheckPin& second, BYTE rule)
      : m_first(first), m_second(second), m_rule(rule) {}

  const RuleCheckPin& GetFirstPin() const { return m_first; }
  const RuleCheckPin& GetSecondPin() const { return m_second; }
  BYTE GetRule() const { return m_rule; }
  BOOL IsError() const { return m_rule == 2 || m_rule == 4; }

  // "Pin '<number>' (<designator><part text>)".
  static CString PinText(const RuleCheckPin& pin);
  // "Error : " or "Warning : ", then "Connecting '<type>' and '<type>' Pin".
  CString RuleText() const;

 private:
  RuleCheckPin m_first;
  RuleCheckPin m_second;
  BYTE m_rule;
};

// What the check needs of its document.
class CRuleCheckDocument {
 public:
  virtual ~CRuleCheckDocument() = default;
  // Shows the pin on its sheet (the part pin, or the logical pin when it
  // has none); nothing when no pin of the document has the key any more.
  virtual void ShowRuleCheckPin(ULONGLONG key) = 0;
};

// The results window ("Rule check errors and warnings"). Its list has the
// columns "First pin", "Second Pin" and "Error or warning"; each row owns
// its record. The dialog layer provides the real window; without one a
// window without a screen keeps the rows.
class CRuleCheckWindow {
 public:
  virtual ~CRuleCheckWindow() = default;
  virtual BOOL IsVisible() const = 0;
  virtual void Show() = 0;
  virtual CGridList& GetList() = 0;
  // The warning beep that goes with shown errors.
  virtual void Beep() = 0;

  // The runner whose results the window shows (a double click on a row
  // asks it to show the pin); set by the runner when it makes the window.
  void SetRunner(CRuleCheckRunner* runner) { m_pRunner = runner; }
  CRuleCheckRunner* GetRunner() const { return m_pRunner; }

 private:
  CRuleCheckRunner* m_pRunner = nullptr;
};

class CRuleCheckRunner {
 public:
  using WindowFactory = std::function<std::unique_ptr<CRuleCheckWindow>()>;

  CRuleCheckRunner();
  ~CRuleCheckRunner();
  CRuleCheckRunner(const CRuleCheckRunner&) = delete;
  CRuleCheckRunner& operator=(const CRuleCheckRunner&) = delete;

  // The window layer installs the factory of its results window; null
  // gives the window without a screen again.
  static void SetWindowFactory(WindowFactory factory);

  // The matrix (the preferences' record) and the owning document.
  void Init(const CPinConnectRules* rules, CRuleCheckDocument* document);

  // FALSE when an error was found (the results are shown); TRUE otherwise,
  // after warnings have been shown or offered, and after "The net checked
  // out Ok." when report is set.
  BOOL CheckNets(const std::vector<RuleCheckNet>& nets, BOOL report);
  BOOL CheckConnections(const RuleCheckNet& pins, BOOL report);

  void ShowResults();
  // Empties the window's rows and deletes the records not yet shown.
  void Clear();

  // The double-click on a result row: the pin of the list's current column
  // (0 first, 1 second) of the one selected row is shown by the runner's
  // own document. FALSE when nothing was shown.
  BOOL ShowSelectedPin();

  // Null until the first results are shown.
  CRuleCheckWindow* GetWindow() const { return m_window.get(); }
  int GetErrorCount() const { return static_cast<int>(m_errors.size()); }
  int GetWarningCount() const { return static_cast<int>(m_warnings.size()); }

 private:
  using PairSet = std::set<std::pair<ULONGLONG, ULONGLONG>>;
  void CheckConnectionList(const RuleCheckNet& pins);
  BOOL Outcome(BOOL report);
  static void AddRecord(std::vector<std::unique_ptr<CRuleCheckResult>>& list, PairSet& pairs,
                        const RuleCheckPin& a, const RuleCheckPin& b, int rule);

  const CPinConnectRules* m_rules = nullptr;
  CRuleCheckDocument* m_document = nullptr;
  std::vector<std::unique_ptr<CRuleCheckResult>> m_errors;
  std::vector<std::unique_ptr<CRuleCheckResult>> m_warnings;
  // The pairs already recorded, each in one order, so that a pair met again
  // (on another net, or the other way round) is listed once.
  PairSet m_errorPairs;
  PairSet m_warningPairs;
  std::unique_ptr<CRuleCheckWindow> m_window;
};
