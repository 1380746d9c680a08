#include "app/settings/TextLog.h"

#include <cstdio>
#include <cstring>

#include "platform/mfc/Exceptions.h"

CTextLog::~CTextLog() {
  Close();
}

BOOL CTextLog::OpenFile(UINT flags) {
  m_bOpen = m_file.Open(m_path, flags | CFile::typeText) ? 1 : 0;
  return m_bOpen;
}

BOOL CTextLog::Open(const char* path) {
  if (m_bOpen) Close();
  m_path = path;
  if (!OpenFile(CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite)) return FALSE;
  try {
    m_file.SeekToEnd();
    OnOpened();
  } catch (const CFileException&) {
    Close();
  }
  return m_bOpen;
}

void CTextLog::Close() {
  m_bOpen = 0;
  if (m_file.IsOpen()) m_file.Abort();  // never throws, also at exit
}

BOOL CTextLog::Clear() {
  if (!m_bOpen) return FALSE;
  Close();
  return OpenFile(CFile::modeCreate | CFile::modeReadWrite);
}

void CTextLog::WriteRaw(const char* text) {
  m_file.WriteString(text);
  m_file.Flush();
}

BOOL CTextLog::WriteLineV(const char* format, va_list args) {
  if (!m_bOpen) return FALSE;
  // Room for the text, the line break and the terminating NUL; a longer
  // text is cut, never written past the buffer.
  char line[kMaxLine + 1];
  const int written = std::vsnprintf(line, kMaxLine, format, args);
  size_t length = written < 0 ? 0 : std::strlen(line);
  line[length++] = '\n';
  line[length] = '\0';
  try {
    WriteRaw(line);
  } catch (const CFileException&) {
    // Callers are in the middle of an edit and never test the result: a
    // full disk ends the log instead of the edit.
    Close();
  }
  return m_bOpen;
}

BOOL CTextLog::WriteLine(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const BOOL result = WriteLineV(format, args);
  va_end(args);
  return result;
}
