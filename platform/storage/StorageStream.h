// A stream of a compound file as a CFile, so that a CArchive runs over it.
// The bytes live in memory: a stream opened for reading holds a copy of its
// whole content; a stream created for writing collects what is written and
// hands it to its storage on Close (or, at the latest, when it is
// destroyed).
#pragma once

#include <memory>
#include <vector>

#include "platform/mfc/File.h"

struct VlStreamSink;  // where a written stream goes; see WriteStorage.cpp

class CStorageStream : public CMemFile {
 public:
  // A stream for reading over the given bytes; path names it in messages.
  CStorageStream(const std::vector<BYTE>& bytes, const CString& path);
  CStorageStream(std::vector<BYTE>&& bytes, const CString& path);
  ~CStorageStream() override;

  // Writing: hands the content to the storage; throws CFileException when
  // that fails. Reading: nothing to do. Further calls do nothing.
  void Close() override;
  // Writing: the content is dropped and the stream is not written.
  void Abort() override;
  // A stream opened for reading refuses writes with CFileException.
  void Write(const void* buf, UINT count) override;
  void SetLength(ULONGLONG newLength) override;
  CString GetFilePath() const override { return m_strFileName; }

  BOOL IsForWriting() const { return m_sink != nullptr; }

 private:
  friend class CWriteStorage;
  CStorageStream(std::shared_ptr<VlStreamSink> sink, const CString& path);

  std::shared_ptr<VlStreamSink> m_sink;  // null when reading
  bool m_done = false;
};
