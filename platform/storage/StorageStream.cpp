#include "platform/storage/StorageStream.h"

#include <algorithm>
#include <system_error>

#include "platform/storage/StorageError.h"
#include "platform/storage/StorageImpl.h"

namespace {
const BYTE kNoBytes[1] = {0};
// Each read of the thread: the bytes before it are published at once, so
// the stream's reader starts after the first.
constexpr size_t kArrivalChunk = 64 * 1024;
}  // namespace

// ------------------------------------------------------------ arrival

void VlStreamReaders::JoinAll() {
  std::lock_guard lock(mutex);
  for (CStorageStream::Arrival* arrival : running) arrival->Join();
}

CStorageStream::Arrival::Arrival(vl_storage::GRef<GsfInput> input, size_t size,
                                 std::shared_ptr<const std::vector<BYTE>> memory,
                                 std::shared_ptr<VlStreamReaders> readers)
    : bytes(std::make_unique_for_overwrite<BYTE[]>(size)),
      size(size),
      m_input(std::move(input)),
      m_memory(std::move(memory)),
      m_readers(std::move(readers)) {}

CStorageStream::Arrival::~Arrival() {
  m_stop.store(true, std::memory_order_relaxed);
  {
    // A storage joining its readers holds this lock: it is done with this
    // one, or has not come to it, once the lock is had.
    std::lock_guard lock(m_readers->mutex);
    auto& running = m_readers->running;
    running.erase(std::remove(running.begin(), running.end(), this), running.end());
  }
  Join();
}

void CStorageStream::Arrival::Start() {
  {
    std::lock_guard lock(m_readers->mutex);
    m_readers->running.push_back(this);
  }
  try {
    m_thread = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    Run();  // no thread to be had: read it all here
  }
}

void CStorageStream::Arrival::Run() {
  const vl_storage::GsfReadScope scope;
  size_t done = 0;
  bool broken = false;
  while (done < size && !m_stop.load(std::memory_order_relaxed)) {
    const size_t n = std::min(kArrivalChunk, size - done);
    if (gsf_input_read(m_input.get(), n, bytes.get() + done) == nullptr) {
      broken = true;
      break;
    }
    done += n;
    if (done < size) {
      m_state.store(done, std::memory_order_release);
      m_state.notify_all();
    }
  }
  vl_storage::TakeLastGsfMessage();
  m_state.store(done | kEnded | (broken ? kBroken : 0), std::memory_order_release);
  m_state.notify_all();
}

std::uint64_t CStorageStream::Arrival::WaitFor(std::uint64_t upTo) const {
  std::uint64_t state = m_state.load(std::memory_order_acquire);
  while ((state & kCount) < upTo && !(state & kEnded)) {
    m_state.wait(state, std::memory_order_acquire);
    state = m_state.load(std::memory_order_acquire);
  }
  return state;
}

void CStorageStream::Arrival::Join() {
  std::lock_guard lock(m_joinMutex);
  if (m_thread.joinable()) m_thread.join();
  // The thread's libgsf object ends on the thread that joined it.
  m_input.reset();
}

// ------------------------------------------------------------ stream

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

CStorageStream::CStorageStream(std::unique_ptr<Arrival> arrival, const CString& path)
    : m_arrival(std::move(arrival)) {
  m_strFileName = path;
  ReadArriving(m_arrival->bytes.get(), m_arrival->size, 0);
  m_arrival->Start();
}

CStorageStream::~CStorageStream() {
  // The thread ends before the bytes it writes.
  m_arrival.reset();
  // Like a file closed by its destructor: the content is not lost. A
  // failure here has already made the whole compound file fail.
  try {
    Close();
  } catch (const CException&) {
  }
}

size_t CStorageStream::FillTo(size_t upTo) {
  if (m_arrival == nullptr) return CMemFile::FillTo(upTo);
  const std::uint64_t state = m_arrival->WaitFor(upTo);
  const size_t there = static_cast<size_t>(state & Arrival::kCount);
  if (there < upTo && (state & Arrival::kBroken)) vl_storage::ThrowUnreadableStream(m_strFileName);
  return there;
}

BOOL CStorageStream::FailedToArrive() {
  return m_arrival != nullptr && (m_arrival->WaitFor(Arrival::kCount) & Arrival::kBroken) != 0;
}

void CStorageStream::EndArrival() {
  if (m_arrival == nullptr) return;
  m_arrival->Join();
  ArriveAll();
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
