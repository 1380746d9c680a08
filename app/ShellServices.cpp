/*
 * Holds what every shell shares: the path of a message box, the parked temporary objects and the
 * choice of the current shell. Both message box calls end in ShowMessageBox, after the text may
 * have been logged and an icon chosen. Shell() answers the shell last installed through
 * SetShellServices, or a headless one while none is installed.
 */
#include "app/ShellServices.h"

#include <algorithm>
#include <cstring>

#include "app/HeadlessShell.h"
#include "app/TextLog.h"
#include "app/TraceLog.h"
#include "platform/mfc/Object.h"

ShellServices::~ShellServices() = default;

int ShellServices::MessageBox(const CString& text, UINT type, UINT helpId) {
  return MessageBoxCaption(text, kCaption, type, helpId);
}

int ShellServices::MessageBoxCaption(const CString& text, const char* caption, UINT type,
                                     UINT helpId) {
  // Messages shown during an import also land in its conversion log.
  CTextLog& log = ConversionLog();
  if (log.IsOpen() &&
      (std::strncmp(text, "WARNING : ", 10) == 0 || std::strncmp(text, "ERROR : ", 8) == 0))
    log.WriteLine("%s", text.GetString());

  // A plain MB_YESNO gains the exclamation icon; a type that already names an icon passes
  // unchanged.
  if ((type & MB_ICONMASK) == 0) {
    switch (type & MB_TYPEMASK) {
      case MB_OK:
      case MB_OKCANCEL:
      case MB_YESNOCANCEL:
      case MB_YESNO:
        type |= MB_ICONEXCLAMATION;
        break;
      default:  // Abort/Retry/Ignore and Retry/Cancel stay without icon
        break;
    }
  }
  return ShowMessageBox(text, caption, type, helpId);
}

CTraceLog& ShellServices::TraceLog() {
  return *GetTraceLog();
}

// Takes ownership. An object already held is not added again, since two owners would delete it
// twice.
void ShellServices::AddTempObject(CObject* object) {
  if (!object) return;
  const auto held = std::find_if(m_tempObjects.rbegin(), m_tempObjects.rend(),
                                 [object](const auto& p) { return p.get() == object; });
  if (held == m_tempObjects.rend()) m_tempObjects.emplace_back(object);
}

void ShellServices::DeleteTempObjects() {
  // Moved out first: a destructor that parks another object must not change
  // the list while it is being emptied.
  std::vector<std::unique_ptr<CObject>> objects = std::move(m_tempObjects);
  m_tempObjects.clear();
  // Objects parked by these destructors land in the member list and stay there until the next
  // call.
  objects.clear();
}

namespace {
ShellServices* g_shell = nullptr;

// Built on first use, so Shell() has an answer even before any shell is installed.
HeadlessShell& DefaultShell() {
  static HeadlessShell shell;
  return shell;
}
}  // namespace

ShellServices& Shell() {
  return g_shell ? *g_shell : DefaultShell();
}

// The shell is not owned: it must outlive its time as the current one. Null goes back to the
// headless shell. The answer is never null, so a caller can pass it back later to restore the
// earlier state.
ShellServices* SetShellServices(ShellServices* shell) {
  ShellServices* previous = g_shell ? g_shell : &DefaultShell();
  g_shell = shell;
  return previous;
}
