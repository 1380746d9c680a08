// A stream of a compound file as a CFile, so that a CArchive runs over it.
// The bytes live in memory: a stream opened for reading holds a copy of its
// whole content; a stream created for writing collects what is written and
// hands it to its storage on Close (or, at the latest, when it is
// destroyed).
//
// A stream of kArrivingBytes or more is read by a thread of its own, front
// to back, while its reader reads what has arrived: a read that reaches
// bytes not there yet waits for them, one past a block that cannot be read
// throws what opening the stream throws for a shorter one. Its length is
// known from the start.
#pragma once

#include <memory>
#include <vector>

#include "platform/mfc/File.h"

struct VlStreamSink;  // where a written stream goes; see WriteStorage.cpp

class CStorageStream : public CMemFile {
 public:
  // Below it the thread costs about what it saves (a 1.5 MB stream reads
  // in about 2 ms): an undo step, a clone or a small design reads at once.
  static constexpr ULONGLONG kArrivingBytes = ULONGLONG{4} << 20;

  // A stream for reading over the given bytes; path names it in messages.
  CStorageStream(const std::vector<BYTE>& bytes, const CString& path);
  CStorageStream(std::vector<BYTE>&& bytes, const CString& path);
  // Joins the thread of a stream still arriving (stopped first).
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
  // Whether the bytes of this stream arrive while it is read.
  BOOL IsArriving() const { return m_arrival != nullptr; }
  // Waits for every byte and the end of the thread reading them; throws
  // the stream's read error when they broke off.
  void EndArrival();
  BOOL FailedToArrive() override;

  struct Arrival;  // see StorageImpl.h

 private:
  friend class CWriteStorage;
  friend class CReadStorage;
  CStorageStream(std::shared_ptr<VlStreamSink> sink, const CString& path);
  CStorageStream(std::unique_ptr<Arrival> arrival, const CString& path);
  size_t FillTo(size_t upTo) override;

  std::shared_ptr<VlStreamSink> m_sink;  // null when reading
  std::unique_ptr<Arrival> m_arrival;    // a large stream being read
  bool m_done = false;
};
