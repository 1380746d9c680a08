/*
 * Checks the pins of each net pair by pair against the connection rules and lists the offending
 * pairs in a results window. CheckNets and CheckConnections clear the last results, collect errors
 * and warnings apart, and let Outcome decide what the user sees. ShowResults then hands the
 * records over to the rows of the list, where ShowSelectedPin finds them again. Init must supply
 * the rules first: without them nothing is checked and the result is TRUE.
 */
#include "sheet/RuleCheckRunner.h"

#include <algorithm>

#include "app/settings/PinConnectRules.h"
#include "app/settings/Preferences.h"
#include "app/services/ShellServices.h"
#include "platform/qsgen/GridList.h"
#include "resources/Resource.h"

IMPLEMENT_DYNAMIC(CRuleCheckResult, CObject)

namespace {

// The results window of a program without a screen: it keeps its rows.
class CListOnlyRuleCheckWindow : public CRuleCheckWindow {
 public:
  BOOL IsVisible() const override { return m_visible; }
  void Show() override { m_visible = TRUE; }
  CGridList& GetList() override { return m_list; }
  void Beep() override {}

 private:
  CGridList m_list;
  BOOL m_visible = FALSE;
};

CRuleCheckRunner::WindowFactory& Factory() {
  static CRuleCheckRunner::WindowFactory factory;
  return factory;
}

CString LoadText(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

}  // namespace

const char* RuleCheckTypeName(int type) {
  static const char* const kNames[] = {"In",           "Out",           "Open collector",
                                       "Open emmitor", "Bidirectional", "Tristate",
                                       "Passive",      "Power",         "Not connected"};
  return type >= 0 && type < 9 ? kNames[type] : "";
}

// Number 3, designator U1 and part text A give "Pin '3' (U1A)".
CString CRuleCheckResult::PinText(const RuleCheckPin& pin) {
  return "Pin '" + pin.number + "' (" + pin.designator + pin.partText + ")";
}

// An error between types 1 and 5 reads "Error : Connecting 'Out' and 'Tristate' Pin".
CString CRuleCheckResult::RuleText() const {
  CString text = IsError() ? "Error : " : "Warning : ";
  text += "Connecting '";
  text += RuleCheckTypeName(m_first.type);
  text += "' and '";
  text += RuleCheckTypeName(m_second.type);
  text += "' Pin";
  return text;
}

CRuleCheckRunner::CRuleCheckRunner() = default;

CRuleCheckRunner::~CRuleCheckRunner() {
  Clear();
}

void CRuleCheckRunner::SetWindowFactory(WindowFactory factory) {
  Factory() = std::move(factory);
}

void CRuleCheckRunner::Init(const CPinConnectRules* rules, CRuleCheckDocument* document) {
  m_rules = rules;
  m_document = document;
}

BOOL CRuleCheckRunner::CheckNets(const std::vector<RuleCheckNet>& nets, BOOL report) {
  // Cleared once for all nets, so a pair met again in a later net is not recorded twice.
  Clear();
  for (const RuleCheckNet& net : nets) CheckConnectionList(net);
  return Outcome(report);
}

BOOL CRuleCheckRunner::CheckConnections(const RuleCheckNet& pins, BOOL report) {
  Clear();
  CheckConnectionList(pins);
  return Outcome(report);
}

void CRuleCheckRunner::CheckConnectionList(const RuleCheckNet& entries) {
  if (!m_rules) return;
  std::vector<const RuleCheckPin*> pins;
  pins.reserve(entries.size());
  // Empty entries and pins whose type has no rules at all are dropped first, which keeps the pair
  // loop short. The pointers lead into entries, which must stay unchanged until the loop ends.
  for (const std::optional<RuleCheckPin>& entry : entries)
    if (entry && !PinConnectRowIsEmpty(*m_rules, entry->type)) pins.push_back(&*entry);
  if (pins.size() < 2) return;
  for (size_t i = 0; i + 1 < pins.size(); ++i)
    for (size_t j = i + 1; j < pins.size(); ++j) {
      const RuleCheckPin& a = *pins[i];
      const RuleCheckPin& b = *pins[j];
      if (a.key == b.key) continue;  // one logical pin shown by two part pins
      // Rules 1 and 3 warn, 2 and 4 are errors, and other values let the pair pass. Three pins are
      // tested as pairs 0-1, 0-2 and 1-2.
      const int rule = m_rules->GetRule(a.type, b.type);
      if (rule == 1 || rule == 3)
        AddRecord(m_warnings, m_warningPairs, a, b, rule);
      else if (rule == 2 || rule == 4)
        AddRecord(m_errors, m_errorPairs, a, b, rule);
    }
}

void CRuleCheckRunner::AddRecord(std::vector<std::unique_ptr<CRuleCheckResult>>& list,
                                 PairSet& pairs, const RuleCheckPin& a, const RuleCheckPin& b,
                                 int rule) {
  // The smaller key goes first, so 7 with 4 and 4 with 7 are both {4, 7} and only the first is
  // kept.
  if (!pairs.insert({std::min(a.key, b.key), std::max(a.key, b.key)}).second) return;
  list.push_back(std::make_unique<CRuleCheckResult>(a, b, static_cast<BYTE>(rule)));
}

// Only errors make the check fail. Warnings are listed at once in a window already open, otherwise
// after asking, and the closing message follows them too if wanted.
BOOL CRuleCheckRunner::Outcome(BOOL report) {
  if (!m_errors.empty()) {
    ShowResults();
    return FALSE;
  }
  if (!m_warnings.empty()) {
    if (m_window && m_window->IsVisible())
      ShowResults();
    else if (Shell().MessageBox(LoadText(IDS_RULE_CHECK_WARNINGS), MB_YESNO) == IDYES)
      ShowResults();
  }
  if (report) Shell().MessageBox(LoadText(IDS_NET_CHECKED_OK), MB_OK);
  return TRUE;
}

void CRuleCheckRunner::ShowResults() {
  if (!m_window) {
    m_window = Factory() ? Factory()() : nullptr;
    if (!m_window) m_window = std::make_unique<CListOnlyRuleCheckWindow>();
    m_window->SetRunner(this);
    CGridList& list = m_window->GetList();
    // A window that made its own columns keeps them.
    if (list.GetColumnCount() == 0) {
      list.InsertColumn(0, "First pin", 0, 120);
      list.InsertColumn(1, "Second Pin", 0, 120);
      list.InsertColumn(2, "Error or warning", 0, 200);
      list.SetSortMode(0);
    }
  }
  CGridList& list = m_window->GetList();
  // The rows own their records from here on.
  list.SetOwnsItemInfo(TRUE);
  // Must be asked before addRows, which empties m_errors.
  if (Shell().Preferences().BeepOnError && !m_errors.empty()) m_window->Beep();
  // Shown before the rows are added, because the dialog clears its list when it is shown.
  m_window->Show();
  auto addRows = [&list](std::vector<std::unique_ptr<CRuleCheckResult>>& records) {
    for (std::unique_ptr<CRuleCheckResult>& record : records) {
      const CString first = CRuleCheckResult::PinText(record->GetFirstPin());
      const CString second = CRuleCheckResult::PinText(record->GetSecondPin());
      const CString rule = record->RuleText();
      const int row = list.InsertItem(list.GetItemCount(), first, record.get());
      if (row < 0) continue;  // still ours: deleted below
      // Given up only once the row exists, so each record has one owner throughout.
      record.release();
      list.SetItemText(row, 1, second);
      list.SetItemText(row, 2, rule);
    }
    records.clear();
  };
  addRows(m_errors);
  addRows(m_warnings);
}

// The pair sets must go with the records; otherwise the next check would skip the pairs it already
// knows.
void CRuleCheckRunner::Clear() {
  if (m_window) m_window->GetList().DeleteAllItems();
  m_errors.clear();
  m_warnings.clear();
  m_errorPairs.clear();
  m_warningPairs.clear();
}

BOOL CRuleCheckRunner::ShowSelectedPin() {
  if (!m_window || !m_document) return FALSE;
  CGridList& list = m_window->GetList();
  const int column = list.GetCurrentColumn();
  // Only the two pin columns name a pin; the rule text column shows nothing.
  if (column != 0 && column != 1) return FALSE;
  CUIntArray rows;
  // With no row or several rows selected there is no single pin to show.
  if (list.GetSelectedItems(rows) != 1) return FALSE;
  const auto* result = dynamic_cast<const CRuleCheckResult*>(list.GetItemInfo(rows[0]));
  if (!result) return FALSE;
  m_document->ShowRuleCheckPin(column == 0 ? result->GetFirstPin().key
                                           : result->GetSecondPin().key);
  return TRUE;
}
