// Inside the storage library only: the parts the readers, writers and
// streams share.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/storage/GsfSupport.h"
#include "platform/storage/ReadStorage.h"

// The reader threads of the streams of one compound file. Whatever else
// reads the file through libgsf (its storages, a copy of one) joins them
// first, so that libgsf is used by one thread at a time.
struct VlStreamReaders {
  std::mutex mutex;
  std::vector<CStorageStream::Arrival*> running;
  void JoinAll();
};

struct CReadStorage::Impl {
  // The bytes a file opened from memory is read from; shared by every
  // sub-storage, which reads through the same input. Declared first so it
  // outlives the input.
  std::shared_ptr<const std::vector<BYTE>> memory;
  vl_storage::GRef<GsfInfile> infile;
  CString name;
  CString path;
  // The size of the whole compound file: no stream in it is longer.
  ULONGLONG fileBytes = 0;
  // Shared by the root and its sub-storages.
  std::shared_ptr<VlStreamReaders> readers = std::make_shared<VlStreamReaders>();
};

// The bytes of a large stream, read front to back by a thread of its own
// while the stream is read from what has arrived.
struct CStorageStream::Arrival {
  Arrival(vl_storage::GRef<GsfInput> input, size_t size,
          std::shared_ptr<const std::vector<BYTE>> memory,
          std::shared_ptr<VlStreamReaders> readers);
  // Stops the thread where it is and joins it.
  ~Arrival();
  Arrival(const Arrival&) = delete;
  Arrival& operator=(const Arrival&) = delete;

  void Start();
  // Waits until at least `upTo` bytes are there or the reading ended;
  // gives the state word (the count of bytes there, and the bits below).
  std::uint64_t WaitFor(std::uint64_t upTo) const;
  // Waits for the thread to end (every byte read, or the read broken off).
  void Join();

  static constexpr std::uint64_t kCount = (std::uint64_t{1} << 40) - 1;
  static constexpr std::uint64_t kEnded = std::uint64_t{1} << 40;
  static constexpr std::uint64_t kBroken = std::uint64_t{1} << 41;

  std::unique_ptr<BYTE[]> bytes;
  const size_t size;

 private:
  void Run();

  // Read only by the thread while it runs, released by whoever joins it.
  vl_storage::GRef<GsfInput> m_input;
  std::shared_ptr<const std::vector<BYTE>> m_memory;  // what the input reads, from memory
  std::shared_ptr<VlStreamReaders> m_readers;
  // The bytes there and the end bits, published with release.
  std::atomic<std::uint64_t> m_state{0};
  std::atomic<bool> m_stop{false};
  std::mutex m_joinMutex;
  std::thread m_thread;
};

// Hands a written stream's content to its storage (throws CFileException),
// or drops it.
void VlStreamSinkWrite(VlStreamSink& sink, const std::vector<BYTE>& data);
void VlStreamSinkDrop(VlStreamSink& sink);
