#include "platform/storage/StorageStream.h"

#include "platform/storage/StorageError.h"
#include "platform/storage/StorageImpl.h"

namespace {
const BYTE kNoBytes[1] = {0};
}

CStorageStream::CStorageStream(const std::vector<BYTE>& bytes, const CString& path)
    : CMemFile(bytes.empty() ? kNoBytes : bytes.data(), static_cast<UINT>(bytes.size())) {
  m_strFileName = path;
}

CStorageStream::CStorageStream(std::vector<BYTE>&& bytes, const CString& path)
    : CMemFile(std::move(bytes)) {
  m_strFileName = path;
}

CStorageStream::CStorageStream(std::shared_ptr<VlStreamSink> sink, const CString& path)
    : m_sink(std::move(sink)) {
  m_strFileName = path;
}

CStorageStream::~CStorageStream() {
  // Like a file closed by its destructor: the content is not lost. A
  // failure here has already made the whole compound file fail.
  try {
    Close();
  } catch (const CException&) {
  }
}

void CStorageStream::Close() {
  if (!m_sink || m_done) return;
  m_done = true;
  VlStreamSinkWrite(*m_sink, Data());
}

void CStorageStream::Abort() {
  if (!m_sink || m_done) return;
  m_done = true;
  VlStreamSinkDrop(*m_sink);
}

void CStorageStream::Write(const void* buf, UINT count) {
  if (!m_sink)
    vl_storage::ThrowFileError(CFileException::accessDenied, 0, m_strFileName,
                               "The stream \"" + m_strFileName + "\" is open for reading only.");
  if (m_done)
    vl_storage::ThrowFileError(CFileException::genericException, 0, m_strFileName,
                               "The stream \"" + m_strFileName + "\" is already closed.");
  CMemFile::Write(buf, count);
}

void CStorageStream::SetLength(ULONGLONG newLength) {
  if (!m_sink || m_done)
    vl_storage::ThrowFileError(CFileException::accessDenied, 0, m_strFileName,
                               "The stream \"" + m_strFileName + "\" cannot be changed.");
  CMemFile::SetLength(newLength);
}
