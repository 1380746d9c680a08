/*
 * Adds a start banner, a default path and one shared instance to CTextLog, which does the
 * formatting and writing.
 */
#include "app/settings/TraceLog.h"

#include <string>

#include "app/settings/ProgramFolders.h"

BOOL CTraceLog::Write(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const BOOL result = WriteLineV(format, args);
  va_end(args);
  return result;
}

void CTraceLog::OnOpened() {
  const std::string banner =
      "\n" + std::string(40, '-') + "New Start" + std::string(50, '-') + "\n";
  WriteRaw(banner.c_str());
}

CString CTraceLog::DefaultPath() {
  return VlUserDataDir() + kFileName;
}

// Built on the first call and destroyed at program exit.
CTraceLog* GetTraceLog() {
  static CTraceLog log;
  return &log;
}
