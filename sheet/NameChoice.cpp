#include "sheet/NameChoice.h"

BOOL CNetNameChoice::Resolve(const Request& request, const CString& chosen, Answer& answer) {
  answer = Answer{};
  if (chosen.IsEmpty()) return FALSE;
  for (size_t i = request.names.size(); i-- > 0;) {
    if (request.names[i] != chosen) continue;
    answer.name = chosen;
    if (i < request.values.size()) {
      answer.value = request.values[i];
      answer.hasValue = TRUE;
    }
    return TRUE;
  }
  return FALSE;
}

BOOL CHeadlessNetNameChoice::Choose(const Request& request, Answer& answer) {
  m_requests.push_back(request);
  answer = Answer{};
  if (m_choices.empty()) return FALSE;
  const CString chosen = m_choices.front();
  m_choices.pop_front();
  return Resolve(request, chosen, answer);
}

namespace {

CNetNameChoice*& Installed() {
  static CNetNameChoice* choice = nullptr;
  return choice;
}

}  // namespace

CNetNameChoice& NetNameChoice() {
  static CHeadlessNetNameChoice headless;
  CNetNameChoice* choice = Installed();
  return choice ? *choice : headless;
}

CNetNameChoice* SetNetNameChoice(CNetNameChoice* choice) {
  CNetNameChoice* previous = Installed();
  Installed() = choice;
  return previous;
}
