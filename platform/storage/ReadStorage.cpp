/*
 * Reads compound files through libgsf and turns its failures into exceptions that name the part
 * concerned. Open and OpenMemory build a root storage, from which OpenStorage makes sub-storages
 * that share the root's memory bytes, file size and list of reader threads. Small streams are
 * copied out in full, while large ones are handed to a thread that goes on reading after
 * OpenStream returns. For that reason the methods that touch libgsf first enter a GsfReadScope and
 * then join the readers, and a new method that uses the infile must do the same.
 */
#include "platform/storage/ReadStorage.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/storage/StorageError.h"
#include "platform/storage/StorageImpl.h"

using vl_storage::GRef;
using vl_storage::ThrowDamaged;

namespace {

CString Utf8Name(const char* name) {
  return CString::FromUtf8(name ? name : "");
}

CString Quoted(const CString& s) {
  return "\"" + s + "\"";
}

// Takes the name as UTF-8, which is what libgsf gives; callers holding a name from outside convert
// it with ToUtf8 first. "Contents" under "a.dat" becomes "a.dat/Contents".
CString ChildPath(const CString& parent, const char* name) {
  return parent + "/" + Utf8Name(name);
}

// The index of the child called name (case-insensitively), or -1.
int FindChild(GsfInfile* infile, const char* name) {
  if (!name) return -1;
  const std::string wanted = CString(name).ToUtf8();
  const int n = gsf_infile_num_children(infile);
  for (int i = 0; i < n; ++i) {
    const char* childName = gsf_infile_name_by_index(infile, i);
    // Only ASCII letters are folded: "CONTENTS" finds "Contents", but accented letters must match
    // exactly. The first match in file order wins.
    if (childName && g_ascii_strcasecmp(childName, wanted.c_str()) == 0) return i;
  }
  return -1;
}

// The type test alone is not enough, since libgsf can present a stream as an infile too; it then
// reports -1 children, while an empty storage reports 0.
bool IsStorageInput(GsfInput* input) {
  return GSF_IS_INFILE(input) && gsf_infile_num_children(GSF_INFILE(input)) >= 0;
}

GRef<GsfInput> OpenChild(GsfInfile* infile, int index, const CString& path) {
  GsfInput* child = gsf_infile_child_by_index(infile, index);
  if (!child) {
    const std::string why = vl_storage::TakeLastGsfMessage();
    ThrowDamaged("The compound file part " + Quoted(path) + " cannot be read, the file is damaged" +
                 (why.empty() ? CString(".") : CString(" (" + why + ").")));
  }
  return GRef<GsfInput>(child);
}

// Leaves the caller its own reference to input and the duty to set fileBytes: at 0, OpenStream
// would take every non-empty stream for one longer than the file.
std::unique_ptr<CReadStorage::Impl> OpenRoot(GsfInput* input, const CString& path) {
  GError* err = nullptr;
  GsfInfile* infile = gsf_infile_msole_new(input, &err);
  if (!infile) {
    const std::string why = vl_storage::TakeErrorText(err);
    vl_storage::ThrowFileError(CFileException::invalidFile, 0, path,
                               Quoted(path) + " is not a compound file or it is damaged" +
                                   (why.empty() ? CString(".") : CString(" (" + why + ").")));
  }
  auto impl = std::make_unique<CReadStorage::Impl>();
  impl->infile = GRef<GsfInfile>(infile);
  impl->path = path;
  return impl;
}

}  // namespace

CReadStorage::CReadStorage(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
CReadStorage::~CReadStorage() {
  // Join does not ask a thread to stop, so this waits until the large streams still arriving are
  // read to their end or fail. The list is shared, so destroying a sub-storage also waits for
  // streams opened from the root.
  if (m_impl) m_impl->readers->JoinAll();
}

std::unique_ptr<CReadStorage> CReadStorage::Open(const char* path) {
  vl_storage::EnsureGsf();
  const vl_storage::GsfReadScope scope;
  const CString p(path);
  struct stat st {};
  if (!path || ::stat(path, &st) != 0) {
    // errno is saved before the strings below are built, as their allocations could change it. A
    // null path counts as a file not found.
    const int e = path ? errno : ENOENT;
    vl_storage::ThrowFileError(e == ENOENT   ? CFileException::fileNotFound
                               : e == EACCES ? CFileException::accessDenied
                                             : CFileException::genericException,
                               e, p, Quoted(p) + " cannot be opened: " + CString(std::strerror(e)));
  }
  // stat succeeds on a folder, so it needs a test of its own.
  if (S_ISDIR(st.st_mode))
    vl_storage::ThrowFileError(CFileException::accessDenied, EISDIR, p,
                               Quoted(p) + " is a folder, not a file.");
  GError* err = nullptr;
  GsfInput* input = gsf_input_stdio_new(path, &err);
  if (!input) {
    const int e = errno;
    vl_storage::ThrowFileError(
        CFileException::accessDenied, e, p,
        Quoted(p) + " cannot be opened: " + CString(vl_storage::TakeErrorText(err)));
  }
  GRef<GsfInput> in(input);
  auto impl = OpenRoot(in.get(), p);
  impl->fileBytes = static_cast<ULONGLONG>(st.st_size);
  // The constructor is private, which rules out make_unique here.
  return std::unique_ptr<CReadStorage>(new CReadStorage(std::move(impl)));
}

std::unique_ptr<CReadStorage> CReadStorage::OpenMemory(const BYTE* data, size_t size,
                                                       const char* name) {
  vl_storage::EnsureGsf();
  const vl_storage::GsfReadScope scope;
  // Null data gives an empty vector whatever size says. Shared ownership lets sub-storages and
  // reader threads keep the bytes after this storage is gone.
  auto bytes = std::make_shared<const std::vector<BYTE>>(data, data + (data ? size : 0));
  // FALSE tells libgsf not to free the buffer, which the vector owns.
  GsfInput* input =
      gsf_input_memory_new(bytes->data(), static_cast<gsf_off_t>(bytes->size()), FALSE);
  const CString p(name);
  if (!input)
    vl_storage::ThrowFileError(CFileException::invalidFile, 0, p,
                               Quoted(p) + " is not a compound file or it is damaged.");
  GRef<GsfInput> in(input);
  auto impl = OpenRoot(in.get(), p);
  // The size has to be taken before the next line moves bytes away and leaves it null.
  impl->fileBytes = bytes->size();
  impl->memory = std::move(bytes);
  return std::unique_ptr<CReadStorage>(new CReadStorage(std::move(impl)));
}

const CString& CReadStorage::GetName() const {
  return m_impl->name;
}
const CString& CReadStorage::GetPath() const {
  return m_impl->path;
}

// A failed lookup gives the all-zero id, so callers cannot tell it from a storage whose id is
// zero.
VlClsid CReadStorage::GetClassId() const {
  const vl_storage::GsfReadScope scope;
  m_impl->readers->JoinAll();
  guint8 bytes[16] = {};
  if (!GSF_IS_INFILE_MSOLE(m_impl->infile.get()) ||
      !gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(m_impl->infile.get()), bytes))
    return VlClsid();
  return VlClsid::FromBytes(bytes);
}

std::vector<CStorageEntry> CReadStorage::GetEntries() const {
  const vl_storage::GsfReadScope scope;
  m_impl->readers->JoinAll();
  std::vector<CStorageEntry> entries;
  GsfInfile* infile = m_impl->infile.get();
  const int n = gsf_infile_num_children(infile);
  for (int i = 0; i < n; ++i) {
    const char* name = gsf_infile_name_by_index(infile, i);
    // Kind and size are known only from the opened child, so a single unreadable child makes the
    // whole listing throw.
    GRef<GsfInput> child = OpenChild(infile, i, ChildPath(m_impl->path, name));
    CStorageEntry e;
    e.name = Utf8Name(name);
    e.isStorage = IsStorageInput(child.get());
    e.size = e.isStorage ? 0 : static_cast<ULONGLONG>(gsf_input_size(child.get()));
    entries.push_back(std::move(e));
  }
  return entries;
}

BOOL CReadStorage::HasStream(const char* name) const {
  const vl_storage::GsfReadScope scope;
  m_impl->readers->JoinAll();
  const int i = FindChild(m_impl->infile.get(), name);
  if (i < 0) return FALSE;
  // Opened without OpenChild so that an unreadable child answers FALSE instead of throwing. The
  // logged message is then dropped, or a later error could quote it.
  GRef<GsfInput> child(gsf_infile_child_by_index(m_impl->infile.get(), i));
  vl_storage::TakeLastGsfMessage();
  return child && !IsStorageInput(child.get());
}

BOOL CReadStorage::HasStorage(const char* name) const {
  const vl_storage::GsfReadScope scope;
  m_impl->readers->JoinAll();
  const int i = FindChild(m_impl->infile.get(), name);
  if (i < 0) return FALSE;
  GRef<GsfInput> child(gsf_infile_child_by_index(m_impl->infile.get(), i));
  vl_storage::TakeLastGsfMessage();
  return child && IsStorageInput(child.get());
}

// After a large stream is opened, the next call that joins the readers, even HasStream, waits
// until that stream has been read through.
std::unique_ptr<CStorageStream> CReadStorage::OpenStream(const char* name) const {
  const vl_storage::GsfReadScope scope;
  m_impl->readers->JoinAll();
  const CString path = ChildPath(m_impl->path, CString(name).ToUtf8().c_str());
  const int i = FindChild(m_impl->infile.get(), name);
  if (i < 0)
    vl_storage::ThrowFileError(CFileException::fileNotFound, 0, path,
                               "The stream " + Quoted(path) + " does not exist.");
  GRef<GsfInput> child = OpenChild(m_impl->infile.get(), i, path);
  if (IsStorageInput(child.get()))
    vl_storage::ThrowFileError(CFileException::fileNotFound, 0, path,
                               Quoted(path) + " is a storage, not a stream.");
  const gsf_off_t size = gsf_input_size(child.get());
  // The size must fit the UINT in which the stream classes count bytes.
  if (size < 0 || static_cast<unsigned long long>(size) > UINT_MAX)
    ThrowDamaged("The stream " + Quoted(path) + " has an impossible size, the file is damaged.");
  // A large stream arrives while it is read; one longer than the file is
  // damaged and read here, so that it fails before it takes its size.
  if (static_cast<ULONGLONG>(size) >= CStorageStream::kArrivingBytes &&
      static_cast<ULONGLONG>(size) <= m_impl->fileBytes) {
    // The child moves to the Arrival, which also shares the memory bytes and the reader list, so
    // the stream can outlive this storage.
    auto arrival = std::make_unique<CStorageStream::Arrival>(
        std::move(child), static_cast<size_t>(size), m_impl->memory, m_impl->readers);
    return std::unique_ptr<CStorageStream>(new CStorageStream(std::move(arrival), path));
  }
  // Read in pieces: a damaged size fails at the first missing block instead
  // of allocating all of it first.
  // Room for it at once, but never more than the file holds.
  std::vector<BYTE> bytes;
  // A stream claiming 3 GB in a 1 MB file reserves just 1 MB.
  bytes.reserve(static_cast<size_t>(std::min<ULONGLONG>(static_cast<ULONGLONG>(size), m_impl->fileBytes)));
  constexpr gsf_off_t kChunk = 64 * 1024;
  for (gsf_off_t done = 0; done < size;) {
    // 150,000 bytes would be read as 65,536, 65,536 and 18,928; an empty stream skips the loop.
    const gsf_off_t n = std::min(kChunk, size - done);
    // With no buffer passed, libgsf returns a pointer into its own, good only until the next read,
    // so each piece is copied at once.
    const guint8* p = gsf_input_read(child.get(), static_cast<size_t>(n), nullptr);
    if (!p) {
      vl_storage::TakeLastGsfMessage();
      vl_storage::ThrowUnreadableStream(path);
    }
    bytes.insert(bytes.end(), p, p + n);
    done += n;
  }
  return std::make_unique<CStorageStream>(std::move(bytes), path);
}

std::unique_ptr<CReadStorage> CReadStorage::OpenStorage(const char* name) const {
  const vl_storage::GsfReadScope scope;
  m_impl->readers->JoinAll();
  const CString path = ChildPath(m_impl->path, CString(name).ToUtf8().c_str());
  const int i = FindChild(m_impl->infile.get(), name);
  if (i < 0)
    vl_storage::ThrowFileError(CFileException::fileNotFound, 0, path,
                               "The storage " + Quoted(path) + " does not exist.");
  GRef<GsfInput> child = OpenChild(m_impl->infile.get(), i, path);
  if (!IsStorageInput(child.get()))
    vl_storage::ThrowFileError(CFileException::fileNotFound, 0, path,
                               Quoted(path) + " is a stream, not a storage.");
  auto impl = std::make_unique<Impl>();
  impl->memory = m_impl->memory;
  impl->fileBytes = m_impl->fileBytes;
  // Without the common list, a sub-storage could use libgsf while a thread started from its parent
  // is still reading the same file.
  impl->readers = m_impl->readers;
  // The extra reference is needed because child gives up its own on return.
  impl->infile = GRef<GsfInfile>(GSF_INFILE(g_object_ref(child.get())));
  // Keeps the caller's spelling, which may differ in case from the name stored in the file.
  impl->name = CString(name);
  impl->path = path;
  return std::unique_ptr<CReadStorage>(new CReadStorage(std::move(impl)));
}
