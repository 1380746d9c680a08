// Inside the storage library only: exceptions with a message of their own.
#pragma once

#include "platform/mfc/Exceptions.h"

namespace vl_storage {

// A CFileException whose message says what went wrong with which file.
class StorageFileException : public CFileException {
 public:
  StorageFileException(Cause cause, int osError, const CString& path, const CString& message)
      : CFileException(cause, osError, path) {
    m_message = message;
  }
};

[[noreturn]] inline void ThrowFileError(CFileException::Cause cause, int osError,
                                        const CString& path, const CString& message) {
  throw StorageFileException(cause, osError, path, message);
}

[[noreturn]] inline void ThrowDamaged(const CString& message) {
  throw CArchiveException(CArchiveException::genericException, message);
}

// A stream whose blocks cannot all be read.
[[noreturn]] inline void ThrowUnreadableStream(const CString& path) {
  ThrowDamaged("The stream \"" + path + "\" cannot be read completely, the file is damaged.");
}

}  // namespace vl_storage
