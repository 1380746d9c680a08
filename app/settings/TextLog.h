// A line-oriented log file: every line is formatted, written and flushed
// before the call returns, so the file holds every line up to a crash.
#pragma once

#include "platform/mfc/Exceptions.h"  // File.h uses CFileException
#include "platform/mfc/File.h"
#include "platform/mfc/String.h"

class CTextLog {
 public:
  // A formatted line is cut to this many bytes, the line break included.
  static constexpr int kMaxLine = 512;

  CTextLog() = default;
  virtual ~CTextLog();
  CTextLog(const CTextLog&) = delete;
  CTextLog& operator=(const CTextLog&) = delete;

  // Opens (creating when missing, keeping the contents) and moves to the
  // end. FALSE leaves the log closed.
  BOOL Open(const char* path);
  void Close();
  // Empties the file (no banner). Answers the open flag.
  BOOL Clear();
  // printf-style; one line with a line break appended. Nothing when closed.
  // Answers the open flag.
  BOOL WriteLine(const char* format, ...) __attribute__((format(printf, 2, 3)));
  BOOL WriteLineV(const char* format, va_list args);

  BOOL IsOpen() const { return m_bOpen; }
  const CString& GetPath() const { return m_path; }

 protected:
  // Called after each successful Open, at the end of the file.
  virtual void OnOpened() {}
  void WriteRaw(const char* text);

 private:
  BOOL OpenFile(UINT flags);

  CStdioFile m_file;
  CString m_path;
  BYTE m_bOpen = 0;
};
