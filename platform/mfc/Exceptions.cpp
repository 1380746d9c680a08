/*
 * Turns cause codes into readable messages and raises the framework's exceptions. Each archive or
 * file exception builds its whole text while it is constructed, from a fixed sentence for the
 * cause plus details, and hands it to CException, which stores it. what, GetMessage and
 * GetErrorMessage then only read that stored text. The AfxThrow functions wrap construction and
 * throw in one call.
 */
#include "platform/mfc/Exceptions.h"

#include <algorithm>
#include <cstring>

namespace {

const char* ArchiveCauseText(CArchiveException::Cause cause) {
  switch (cause) {
    case CArchiveException::none:
      return "No error occurred.";
    case CArchiveException::readOnly:
      return "Tried to write to an archive opened for loading.";
    case CArchiveException::endOfFile:
      return "Reached the end of the file while reading an object.";
    case CArchiveException::writeOnly:
      return "Tried to read from an archive opened for storing.";
    case CArchiveException::badIndex:
      return "Invalid file format.";
    case CArchiveException::badClass:
      return "Tried to read an object into an object of the wrong type.";
    case CArchiveException::badSchema:
      return "Tried to read an object with a different version of the class.";
    // Shares the default branch, so a cause without a case of its own still yields a text.
    case CArchiveException::genericException:
    default:
      return "An unexpected error occurred while reading or writing the archive.";
  }
}

const char* FileCauseText(CFileException::Cause cause) {
  switch (cause) {
    case CFileException::none:
      return "No error occurred.";
    case CFileException::fileNotFound:
      return "The file could not be located.";
    case CFileException::badPath:
      return "All or part of the path is invalid.";
    case CFileException::tooManyOpenFiles:
      return "There are too many open files.";
    case CFileException::accessDenied:
      return "Access to the file was denied.";
    case CFileException::invalidFile:
      return "An invalid file handle was used.";
    case CFileException::removeCurrentDir:
      return "The current working directory cannot be removed.";
    case CFileException::directoryFull:
      return "There are no more directory entries.";
    case CFileException::badSeek:
      return "Error setting the file pointer.";
    case CFileException::hardIO:
      return "There was a hardware error.";
    case CFileException::sharingViolation:
      return "A sharing violation occurred.";
    case CFileException::lockViolation:
      return "A locking violation occurred.";
    case CFileException::diskFull:
      return "The disk is full.";
    case CFileException::endOfFile:
      return "The end of the file was reached.";
    case CFileException::genericException:
    default:
      return "An unspecified error occurred.";
  }
}

// With badIndex and the detail "x" this gives "Invalid file format. (x)"; an empty detail leaves
// the sentence alone.
CString ArchiveMessage(CArchiveException::Cause cause, const CString& detail) {
  CString text(ArchiveCauseText(cause));
  if (!detail.IsEmpty()) text += CString(" (") + detail + ")";
  return text;
}

// For fileNotFound, ENOENT and "a.txt" the text is the quoted name, a colon, the cause sentence,
// then the system's wording in brackets. An osError of 0 means no system error is known and drops
// the brackets.
CString FileMessage(CFileException::Cause cause, int osError, const CString& fileName) {
  CString text;
  if (!fileName.IsEmpty()) text = CString("\"") + fileName + "\": ";
  text += FileCauseText(cause);
  if (osError != 0) text.AppendFormat(" (%s)", std::strerror(osError));
  return text;
}

}  // namespace

BOOL CException::GetErrorMessage(char* buf, UINT maxLength, UINT* helpContext) const {
  if (helpContext) *helpContext = 0;
  if (buf == nullptr || maxLength == 0) return FALSE;
  // One byte is kept for the terminator: "Out of memory." has 14 characters, so a maxLength of 5
  // copies 4 of them. A shortened message still returns TRUE.
  const size_t n = std::min<size_t>(static_cast<size_t>(m_message.GetLength()), maxLength - 1);
  std::memcpy(buf, m_message.GetString(), n);
  buf[n] = '\0';
  // An empty message leaves an empty string in buf and returns FALSE, as happens for
  // CUserException.
  return m_message.IsEmpty() ? FALSE : TRUE;
}

CArchiveException::CArchiveException(Cause cause, CString message)
    : CException(ArchiveMessage(cause, message)), m_cause(cause) {}

// The base is initialised first and reads fileName for the message; only afterwards may the last
// member move from it.
CFileException::CFileException(Cause cause, int osError, CString fileName)
    : CException(FileMessage(cause, osError, fileName)),
      m_cause(cause),
      m_lOsError(osError),
      m_strFileName(std::move(fileName)) {}

void AfxThrowArchiveException(int cause, const char* detail) {
  throw CArchiveException(static_cast<CArchiveException::Cause>(cause), CString(detail));
}

void AfxThrowFileException(int cause, int osError, const char* fileName) {
  throw CFileException(static_cast<CFileException::Cause>(cause), osError, CString(fileName));
}

void AfxThrowMemoryException() {
  throw CMemoryException();
}
void AfxThrowUserException() {
  throw CUserException();
}
void AfxThrowNotSupportedException() {
  throw CNotSupportedException();
}
