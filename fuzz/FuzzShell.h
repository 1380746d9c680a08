// The shell the design fuzz targets run under: one headless shell,
// installed on first use and kept for the whole run (inputs only clear its
// recorded boxes).
#pragma once

#include "app/services/HeadlessShell.h"

inline HeadlessShell& FuzzShell() {
  static HeadlessShell* shell = [] {
    auto* s = new HeadlessShell;
    SetShellServices(s);
    return s;
  }();
  return *shell;
}
