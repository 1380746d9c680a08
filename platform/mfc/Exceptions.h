// The framework's exceptions as ordinary C++ exceptions: thrown by value,
// caught by reference (catch (const CException& e)).
#pragma once

#include <exception>
#include <string>

#include "platform/mfc/String.h"

class CException : public std::exception {
 public:
  CException() = default;
  explicit CException(CString message) : m_message(std::move(message)) {}
  ~CException() override = default;
  const char* what() const noexcept override { return m_message.GetString(); }
  // Copies the message into buf (always NUL-terminated); FALSE when none.
  virtual BOOL GetErrorMessage(char* buf, UINT maxLength, UINT* helpContext = nullptr) const;
  const CString& GetMessage() const { return m_message; }

 protected:
  CString m_message;
};

class CArchiveException : public CException {
 public:
  enum Cause {
    none,
    genericException,
    readOnly,
    endOfFile,
    writeOnly,
    badIndex,
    badClass,
    badSchema
  };
  explicit CArchiveException(Cause cause = genericException, CString message = CString());
  Cause m_cause;
};

class CFileException : public CException {
 public:
  enum Cause {
    none,
    genericException,
    fileNotFound,
    badPath,
    tooManyOpenFiles,
    accessDenied,
    invalidFile,
    removeCurrentDir,
    directoryFull,
    badSeek,
    hardIO,
    sharingViolation,
    lockViolation,
    diskFull,
    endOfFile
  };
  explicit CFileException(Cause cause = genericException, int osError = 0,
                          CString fileName = CString());
  Cause m_cause;
  int m_lOsError;
  CString m_strFileName;
};

class CMemoryException : public CException {
 public:
  CMemoryException() : CException(CString("Out of memory.")) {}
};

// Raised after the user was already told (or chose to cancel): callers stop
// quietly.
class CUserException : public CException {
 public:
  CUserException() = default;
};

class CNotSupportedException : public CException {
 public:
  CNotSupportedException() : CException(CString("Operation not supported.")) {}
};

// A bad index, count or position handed to a collection, where the framework
// would only assert.
class CInvalidArgException : public CException {
 public:
  CInvalidArgException() : CException(CString("Invalid argument.")) {}
  explicit CInvalidArgException(CString message) : CException(std::move(message)) {}
};

[[noreturn]] void AfxThrowArchiveException(int cause, const char* detail = nullptr);
[[noreturn]] void AfxThrowFileException(int cause, int osError = 0, const char* fileName = nullptr);
[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowUserException();
[[noreturn]] void AfxThrowNotSupportedException();
