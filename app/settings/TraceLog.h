// The program's one trace log ("Quorlog.log"): editing actions write a
// line each while it is open. It is closed until a hidden command opens it.
#pragma once

#include "app/settings/TextLog.h"
#include "platform/mfc/Geometry.h"

class CTraceLog : public CTextLog {
 public:
  static constexpr const char* kFileName = "Quorlog.log";

  // printf-style, one line; nothing when closed. Answers the open flag.
  BOOL Write(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // Descriptions of design objects give coordinates minus this point; the
  // editing view sets it to its sheet frame's first corner.
  void SetOrigin(CPoint origin) { m_origin = origin; }
  CPoint GetOrigin() const { return m_origin; }

  // The file the hidden command opens: in the user's data folder, since the
  // program's own folder is not writable.
  static CString DefaultPath();

 protected:
  // Marks every start: "\n", 40 hyphens, "New Start", 50 hyphens, "\n".
  void OnOpened() override;

 private:
  CPoint m_origin;
};

// The global trace log.
CTraceLog* GetTraceLog();
