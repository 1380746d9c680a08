/*
 * Routes message boxes and access to the process-wide shell. Both public message functions end in
 * the virtual ShowMessageBox, after logging and the choice of an icon, so an implementation
 * receives the finished type. Shell() falls back to a headless shell while none is installed.
 */
#include "app/services/ShellServices.h"

#include <cstring>

#include "app/services/HeadlessShell.h"
#include "app/settings/TextLog.h"
#include "app/settings/TraceLog.h"

CShellServices::~CShellServices() = default;

int CShellServices::MessageBox(const CString& text, UINT type, UINT helpId) {
  return MessageBoxCaption(text, kCaption, type, helpId);
}

int CShellServices::MessageBoxCaption(const CString& text, const char* caption, UINT type,
                                     UINT helpId) {
  // Messages shown during an import also land in its conversion log.
  CTextLog& log = ConversionLog();
  // The prefix must open the text, blanks included. The text is passed as an argument, so a
  // percent sign in it is not read as a format.
  if (log.IsOpen() &&
      (std::strncmp(text, "WARNING : ", 10) == 0 || std::strncmp(text, "ERROR : ", 8) == 0))
    log.WriteLine("%s", text.GetString());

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

CTraceLog& CShellServices::TraceLog() {
  return *GetTraceLog();
}

namespace {
CShellServices* g_shell = nullptr;

HeadlessShell& DefaultShell() {
  // Built on first use, so Shell() also works during static initialisation.
  static HeadlessShell shell;
  return shell;
}
}  // namespace

CShellServices& Shell() {
  return g_shell ? *g_shell : DefaultShell();
}

CShellServices* SetShellServices(CShellServices* shell) {
  // Never null: without an installed shell the headless one is returned, and passing it back
  // restores the same behaviour.
  CShellServices* previous = g_shell ? g_shell : &DefaultShell();
  g_shell = shell;
  return previous;
}
