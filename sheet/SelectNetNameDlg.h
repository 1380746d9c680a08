// The name choice with a window: each request runs "Select a Net name"
// (or, in its highlight mode, "Highlight net") modally. The application
// installs it with SetNetNameChoice.
#pragma once

#include "sheet/NameChoice.h"

class CWnd;

class CWindowNetNameChoice : public CNetNameChoice {
 public:
  // The dialogs' parent; null: the application's main window.
  explicit CWindowNetNameChoice(CWnd* parent = nullptr) : m_pParent(parent) {}
  BOOL Choose(const Request& request, Answer& answer) override;

 private:
  CWnd* m_pParent;
};
