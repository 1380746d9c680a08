/*
 * Stands in for the application shell without showing anything. Calls from the design layers end
 * up in counters and lists that a test can read afterwards, while settings and colours come from
 * built-in defaults and not from a stored profile. Message boxes pass through ShowMessageBox,
 * which records them and answers at once, so no caller waits for a user.
 */
#include "app/services/HeadlessShell.h"

#include "app/settings/ColorTable.h"
#include "app/settings/ProfileStore.h"

namespace {
// A store that holds nothing: loading from it gives every default.
class CEmptyProfile : public CProfileStore {
 public:
  int GetProfileInt(const char*, const char*, int defaultValue) override { return defaultValue; }
  CString GetProfileString(const char*, const char*, const char* defaultValue) override {
    return CString(defaultValue);
  }
  BOOL WriteProfileInt(const char*, const char*, int) override { return FALSE; }
  BOOL WriteProfileString(const char*, const char*, const char*) override { return FALSE; }
  CString GetMakerString(Hive, const char*, const char*, const char* defaultValue) override {
    return CString(defaultValue);
  }
  BOOL WriteMakerString(Hive, const char*, const char*, const char*) override { return FALSE; }
};
}  // namespace

// The settings a fresh installation starts with.
HeadlessShell::HeadlessShell() {
  CEmptyProfile empty;
  m_preferences.Load(empty);
  VlFillDefaultColors(m_colors);
}

// The returned document is what CActiveDocumentScope puts back at its end.
CPardoDoc* HeadlessShell::SetActiveDocument(CPardoDoc* document) {
  CPardoDoc* previous = m_activeDocument;
  m_activeDocument = document;
  return previous;
}

void HeadlessShell::RemoveDocument(CPardoDoc* document) {
  // Removes every entry equal to the pointer; an unknown document changes nothing.
  std::erase(m_documents, document);
}

BOOL HeadlessShell::HierarchyAddSheet(CSheet*, CPardoDoc*) {
  ++m_hierarchyCalls;
  return TRUE;
}

int HeadlessShell::DefaultButton(UINT type) {
  // Rows are indexed by the MB_ type value, 0 to 5, so their order is fixed. Two-button rows
  // repeat the second button, which keeps a third-button default within the row.
  static const int kButtons[][3] = {
      {IDOK, IDOK, IDOK},             // MB_OK
      {IDOK, IDCANCEL, IDCANCEL},     // MB_OKCANCEL
      {IDABORT, IDRETRY, IDIGNORE},   // MB_ABORTRETRYIGNORE
      {IDYES, IDNO, IDCANCEL},        // MB_YESNOCANCEL
      {IDYES, IDNO, IDNO},            // MB_YESNO
      {IDRETRY, IDCANCEL, IDCANCEL},  // MB_RETRYCANCEL
  };
  const UINT set = type & MB_TYPEMASK;
  if (set >= sizeof kButtons / sizeof kButtons[0]) return IDOK;
  // MB_YESNO with MB_DEFBUTTON2 gives row 4, column 1: IDNO. A column beyond the third falls back
  // to the first button.
  const UINT which = (type & 0xF00u) >> 8;  // MB_DEFBUTTON1..3
  return kButtons[set][which < 3 ? which : 0];
}

int HeadlessShell::ShowMessageBox(const CString& text, const char* caption, UINT type, UINT) {
  m_boxes.push_back(Box{text, CString(caption), type});
  if (!m_answers.empty()) {
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
  }
  // Reached once the queue is empty; 0 means that no default answer was set.
  return m_defaultAnswer ? m_defaultAnswer : DefaultButton(type);
}
