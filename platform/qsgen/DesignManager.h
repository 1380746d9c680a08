// The design manager: told of every open, save and save-as of a design
// (and of printing) by a log code and the design's path. What the codes
// mean is the manager's own; this program keeps no log of them, but an
// observer may listen (tests, a future project log).
#pragma once

#include <functional>

#include "platform/mfc/String.h"

class CDesignManager {
 public:
  // The codes the program hands over.
  static constexpr int kOpened = 1;      // a design file opened, or a file imported
  static constexpr int kSaved = 2;       // a design saved
  static constexpr int kPrinted = 16;    // a design printed
  static constexpr int kRenaming = 23;   // Save As to another name, before the save

  explicit CDesignManager(const char* path);

  // Passes (code, path) to the observer, if one is installed.
  void AddLogEntry(int code);
  const CString& GetPath() const { return m_path; }

  using Observer = std::function<void(int code, const CString& path)>;
  // Installs the observer (an empty one removes it); answers the previous.
  static Observer SetObserver(Observer observer);

 private:
  CString m_path;
};
