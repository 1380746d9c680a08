/*
 * Keeps symbols in library files made of a 24-byte header, an index sorted by name and one
 * serialized CLibSymbol per record. Readers go through OpenIndex, which checks header and index;
 * ReadRecord then checks a record's checksum and ParseRecord turns it into a symbol.
 * VlLibDll_AddSymbol merges new records with the old ones, builds a whole new file and renames it
 * over the old one. Failures return FALSE after Fail has set a message for the calling thread. The
 * remaining code finds the library folders and links libraries into the user's own.
 */
#include "platform/vllib/VlLibDll.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mfc/Archive.h"
#include "platform/mfc/File.h"
#include "platform/registry/Profile.h"

namespace {

constexpr WORD kOldestReader = 1;
constexpr size_t kHeaderSize = 24;
constexpr DWORD kMaxSymbols = 1000000;
constexpr DWORD kMaxRecord = 64u << 20;
constexpr size_t kMaxName = 255;
// An entry's fixed bytes are a 2-byte name length, then offset, length and checksum at 4 bytes
// each; the name lies between the two parts.
constexpr size_t kEntryFixed = 2 + 12;

// Kept per thread, so a failure in one thread does not replace the text another is about to read.
// A success leaves the old message standing.
thread_local CString t_lastError;

BOOL Fail(const CString& path, const std::string& fault) {
  t_lastError = CString(("Library " + std::string(path.GetString()) + ": " + fault).c_str());
  return FALSE;
}

std::string OsFault(const char* what, int error) {
  return std::string(what) + ": " + std::strerror(error);
}

// The table of the reflected CRC-32 is built once, on the first call; initialization of a local
// static makes other threads wait until it is done.
const DWORD* CrcTable() {
  static const auto table = [] {
    static DWORD t[256];
    for (DWORD i = 0; i < 256; ++i) {
      DWORD c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  return table;
}

// The inversions at the end of one call and the start of the next cancel out, so passing a result
// as crc continues it: the checksum of a, handed to a call on b, gives the checksum of a followed
// by b. OpenIndex and BuildFile chain header and index this way.
DWORD Crc32(const BYTE* data, size_t size, DWORD crc = 0) {
  const DWORD* t = CrcTable();
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = t[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// The low byte comes first whatever the host's order: 0x34, 0x12 gives 0x1234. The Put functions
// write the same order.
WORD GetWord(const BYTE* p) {
  return WORD(p[0] | (p[1] << 8));
}
DWORD GetDword(const BYTE* p) {
  return DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24);
}
void PutWord(std::vector<BYTE>& out, WORD v) {
  out.push_back(BYTE(v));
  out.push_back(BYTE(v >> 8));
}
void PutDword(std::vector<BYTE>& out, DWORD v) {
  for (int i = 0; i < 4; ++i) out.push_back(BYTE(v >> (8 * i)));
}

struct Entry {
  std::string name;
  DWORD offset = 0;
  DWORD length = 0;
  DWORD crc = 0;
};

// An open library: its descriptor (so every read sees the same file even
// when a writer renames a new one over it), its index and where the
// records start.
struct OpenLibrary {
  int fd = -1;
  std::vector<Entry> entries;
  ULONGLONG recordBase = 0;
  ~OpenLibrary() {
    if (fd >= 0) ::close(fd);
  }
};

// pread may return fewer bytes than asked, so the loop goes on from where it stopped. Reaching the
// end of the file before size bytes are read is a failure.
bool ReadAt(int fd, BYTE* buf, size_t size, ULONGLONG offset) {
  while (size > 0) {
    const ssize_t n = ::pread(fd, buf, size, off_t(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    buf += n;
    size -= size_t(n);
    offset += ULONGLONG(n);
  }
  return true;
}

// Opens and checks header and index; FALSE with the message set.
BOOL OpenIndex(const CString& path, OpenLibrary& lib) {
  lib.fd = ::open(path.GetString(), O_RDONLY | O_CLOEXEC);
  if (lib.fd < 0) return Fail(path, OsFault("cannot be opened", errno));
  struct stat st {};
  if (::fstat(lib.fd, &st) != 0) return Fail(path, OsFault("cannot be read", errno));
  if (S_ISDIR(st.st_mode)) return Fail(path, "is a folder, not a library file");
  if (!S_ISREG(st.st_mode)) return Fail(path, "is not a regular file");
  const ULONGLONG size = ULONGLONG(st.st_size);
  BYTE header[kHeaderSize];
  if (size < kHeaderSize || !ReadAt(lib.fd, header, kHeaderSize, 0))
    return Fail(path, size == 0 ? "is empty" : "is too short to be a library file");
  if (GetDword(header) != VLLIB_MAGIC) return Fail(path, "is not a library file");
  // Offset 4 holds the format version of the writer, offset 6 the oldest version that can read the
  // file. This reader must be at least the latter, and the former may not lie below it.
  const WORD oldest = GetWord(header + 6);
  if (oldest > VLLIB_FORMAT_VERSION || GetWord(header + 4) < oldest)
    return Fail(path, "was written by a newer version of the program");
  if (GetDword(header + 8) != 0) return Fail(path, "has unknown flags");
  const DWORD count = GetDword(header + 12);
  const DWORD indexSize = GetDword(header + 16);
  // The smallest entry takes 15 bytes, 14 fixed and a one-byte name, so an index of 30 bytes holds
  // at most 2 symbols. Checking this and the file size first keeps a damaged header from sizing
  // the buffers below.
  if (count > kMaxSymbols || ULONGLONG(indexSize) > size - kHeaderSize ||
      ULONGLONG(count) * (kEntryFixed + 1) > indexSize)
    return Fail(path, "is damaged (index out of range)");
  std::vector<BYTE> index(indexSize);
  if (indexSize > 0 && !ReadAt(lib.fd, index.data(), indexSize, kHeaderSize))
    return Fail(path, "is truncated");
  // The checksum covers the 20 header bytes in front of it, then the index.
  DWORD crc = Crc32(header, 20);
  crc = Crc32(index.data(), index.size(), crc);
  if (crc != GetDword(header + 20)) return Fail(path, "is damaged (index checksum)");
  lib.recordBase = kHeaderSize + indexSize;
  lib.entries.reserve(count);
  size_t pos = 0;
  ULONGLONG expected = 0;
  for (DWORD i = 0; i < count; ++i) {
    if (index.size() - pos < kEntryFixed) return Fail(path, "is damaged (index out of range)");
    const size_t len = GetWord(index.data() + pos);
    pos += 2;
    if (len == 0 || len > kMaxName || index.size() - pos < len + 12)
      return Fail(path, "is damaged (bad symbol name)");
    Entry e;
    e.name.assign(reinterpret_cast<const char*>(index.data() + pos), len);
    pos += len;
    e.offset = GetDword(index.data() + pos);
    e.length = GetDword(index.data() + pos + 4);
    e.crc = GetDword(index.data() + pos + 8);
    pos += 12;
    if (e.name.find('\0') != std::string::npos) return Fail(path, "is damaged (bad symbol name)");
    // Names must rise strictly. This rules out duplicates, and both the binary search in
    // VlLibDll_GetSymbol and the merge in VlLibDll_AddSymbol depend on it.
    if (!lib.entries.empty() && !(lib.entries.back().name < e.name))
      return Fail(path, "is damaged (symbols out of order)");
    // Records lie end to end: with lengths 100 and 40 the offsets must be 0 and 100, and expected
    // ends at 140.
    if (e.offset != expected || e.length == 0 || e.length > kMaxRecord)
      return Fail(path, "is damaged (record out of range)");
    expected += e.length;
    lib.entries.push_back(std::move(e));
  }
  if (pos != index.size()) return Fail(path, "is damaged (index out of range)");
  // Continuing that example, an index of 31 bytes puts recordBase at 24 + 31 = 55, so the file
  // must be exactly 195 bytes long.
  if (lib.recordBase + expected != size)
    return Fail(path, lib.recordBase + expected > size ? "is truncated"
                                                       : "is damaged (bytes after the last record)");
  return TRUE;
}

BOOL ReadRecord(const CString& path, const OpenLibrary& lib, const Entry& e,
                std::vector<BYTE>& bytes) {
  bytes.resize(e.length);
  if (!ReadAt(lib.fd, bytes.data(), bytes.size(), lib.recordBase + e.offset))
    return Fail(path, "is truncated");
  if (Crc32(bytes.data(), bytes.size()) != e.crc)
    return Fail(path, "symbol \"" + e.name + "\" is damaged (checksum)");
  return TRUE;
}

std::vector<BYTE> WriteRecord(const CLibSymbol& symbol) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar.WriteObject(&symbol);
    // Closing flushes what the archive still buffers, so it must come before the file's data is
    // taken.
    ar.Close();
  }
  return file.Data();
}

BOOL ParseRecord(const CString& path, const Entry& e, const std::vector<BYTE>& bytes,
                 CLibSymbol& symbol) {
  try {
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive ar(&file, CArchive::load);
    // The record is read into a temporary symbol and swapped over only after the checks below, so
    // a failure leaves the caller's symbol as it was.
    std::unique_ptr<CObject> read(ar.ReadObject(RUNTIME_CLASS(CLibSymbol)));
    if (!read) return Fail(path, "symbol \"" + e.name + "\" is damaged (no symbol)");
    if (ar.BytesRemaining() != 0)
      return Fail(path, "symbol \"" + e.name + "\" is damaged (bytes after the symbol)");
    auto* s = static_cast<CLibSymbol*>(read.get());
    if (std::string_view(s->m_strName.GetString()) != e.name)
      return Fail(path, "symbol \"" + e.name + "\" is damaged (name differs from the index)");
    symbol.Swap(*s);
    return TRUE;
  } catch (const CException& ex) {
    return Fail(path, "symbol \"" + e.name + "\" is damaged (" + ex.what() + ")");
  } catch (const std::bad_alloc&) {
    return Fail(path, "symbol \"" + e.name + "\" is too large");
  }
}

// The records must come sorted by name and without duplicates, because the index is written in
// their order and OpenIndex refuses any other.
std::vector<BYTE> BuildFile(const std::vector<std::pair<std::string, std::vector<BYTE>>>& records) {
  std::vector<BYTE> index;
  DWORD offset = 0;
  for (const auto& [name, bytes] : records) {
    PutWord(index, WORD(name.size()));
    index.insert(index.end(), name.begin(), name.end());
    PutDword(index, offset);
    PutDword(index, DWORD(bytes.size()));
    PutDword(index, Crc32(bytes.data(), bytes.size()));
    offset += DWORD(bytes.size());
  }
  std::vector<BYTE> out;
  PutDword(out, VLLIB_MAGIC);
  PutWord(out, VLLIB_FORMAT_VERSION);
  PutWord(out, kOldestReader);
  PutDword(out, 0);
  PutDword(out, DWORD(records.size()));
  PutDword(out, DWORD(index.size()));
  // At this point out holds just the 20 header bytes that the checksum covers; the checksum itself
  // brings the header to 24.
  DWORD crc = Crc32(out.data(), out.size());
  crc = Crc32(index.data(), index.size(), crc);
  PutDword(out, crc);
  out.insert(out.end(), index.begin(), index.end());
  for (const auto& r : records) out.insert(out.end(), r.second.begin(), r.second.end());
  return out;
}

bool WriteAll(int fd, const BYTE* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= size_t(n);
  }
  return true;
}

// Writes the bytes to a temporary file beside the target and renames it
// over the target (a link is replaced by the file, its target untouched).
BOOL ReplaceFile(const CString& path, const std::vector<BYTE>& bytes, mode_t mode) {
  const std::filesystem::path target(path.GetString());
  // The temporary file lies in the target's folder because rename cannot cross file systems. Its
  // random ending holds no dot, so VlLibDll_ListActiveLibraries does not take it for a library.
  std::string tmpl = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return Fail(path, OsFault("cannot be written", errno));
  int error = 0;
  // mkstemp gives access to the owner alone, so the wanted mode is set here. The fsync comes
  // before the rename so that the target's name does not pass to data that has not reached the
  // disk.
  if (::fchmod(fd, mode) != 0 || !WriteAll(fd, bytes.data(), bytes.size()) || ::fsync(fd) != 0)
    error = errno ? errno : EIO;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(name.data(), path.GetString()) != 0) error = errno;
  if (error != 0) {
    ::unlink(name.data());
    return Fail(path, OsFault("cannot be written", error));
  }
  return TRUE;
}

// One mutex serves all libraries, so threads of this process write one at a time even when their
// files differ.
std::mutex& WriterMutex() {
  static std::mutex m;
  return m;
}

bool EndsWithLibExtension(const std::string& name) {
  static constexpr std::string_view ext = ".qslib";
  // The extension alone is not enough: A.QSLIB counts, since case is ignored, but a file named
  // just .qslib does not.
  if (name.size() <= ext.size()) return false;
  for (size_t i = 0; i < ext.size(); ++i) {
    char c = name[name.size() - ext.size() + i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != ext[i]) return false;
  }
  return true;
}

std::string WithSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

// An empty variable counts as unset. The result ends in a slash, which LinkShipped needs because
// it appends the file name directly.
std::string UserLibraryDir() {
  std::string base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::string(home) + "/.local/share";
  } else {
    base = "/tmp";
  }
  return base + "/Vorlant/Library/";
}

// Links each library of source that folder lacks.
void LinkShipped(const std::string& folder, const std::string& source) {
  std::error_code ec;
  if (source.empty() || !std::filesystem::is_directory(source, ec)) return;
  if (std::filesystem::equivalent(folder, source, ec)) return;
  CStringArray libs;
  if (!VlLibDll_ListActiveLibraries(libs, CString(source.c_str()))) return;
  for (INT_PTR i = 0; i < libs.GetSize(); ++i) {
    const std::filesystem::path from(libs.GetAt(i).GetString());
    const std::string to = folder + from.filename().string();
    struct stat st {};
    // lstat looks at the link itself, so a link whose target is gone still counts as present and
    // is left alone.
    if (::lstat(to.c_str(), &st) == 0 || errno != ENOENT) continue;
    ::symlink(std::filesystem::absolute(from, ec).c_str(), to.c_str());
  }
}

}  // namespace

CString VlLibDll_GetLastError() {
  return t_lastError;
}

CString VlLibDll_GetShippedLibraryPath() {
  std::error_code ec;
  const std::string exe = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  const std::string build = WithSlash(VL_BUILD_ROOT);
  // A program running from the build tree uses the tree's libraries; otherwise, or when its own
  // path cannot be read, the install folder is used.
  if (!ec && exe.compare(0, build.size(), build) == 0)
    return CString(WithSlash(VL_BUILD_LIBRARY_DIR).c_str());
  return CString(WithSlash(VL_INSTALL_LIBRARY_DIR).c_str());
}

CString VlLibDll_GetLibraryPath(const CString& defaultFolder) {
  const CString configured = VlGetProfileString("Directories", "Library path", "");
  // A configured path is returned as it stands, without creating the folder or linking anything
  // into it.
  if (!configured.IsEmpty()) return configured;
  const std::string folder = UserLibraryDir();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  static std::mutex mutex;
  static std::set<std::string> linked;
  std::lock_guard<std::mutex> lock(mutex);
  for (const std::string& source :
       {std::string(defaultFolder.GetString()), std::string(VlLibDll_GetShippedLibraryPath().GetString())}) {
    // Each pair of folder and source is handled once per process, as insert reports whether the
    // pair is new. A link deleted afterwards is not made again in the same run.
    if (source.empty() || !linked.insert(folder + '\n' + source).second) continue;
    LinkShipped(folder, WithSlash(source));
  }
  return CString(folder.c_str());
}

BOOL VlLibDll_ListActiveLibraries(CStringArray& paths, const CString& folder) {
  paths.RemoveAll();
  DIR* dir = ::opendir(folder.GetString());
  if (!dir) return Fail(folder, OsFault("folder cannot be listed", errno));
  std::vector<std::string> found;
  const std::string base = WithSlash(folder.GetString());
  while (const dirent* d = ::readdir(dir)) {
    const std::string name = d->d_name;
    if (!EndsWithLibExtension(name)) continue;
    struct stat st {};
    const std::string full = base + name;
    // stat follows links, so linked libraries are listed while links without a target drop out.
    if (::stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) found.push_back(full);
  }
  ::closedir(dir);
  std::sort(found.begin(), found.end());
  for (const auto& f : found) paths.Add(CString(f.c_str()));
  return TRUE;
}

BOOL VlLibDll_ListLibrary(const CString& path, CLibElementArray& elements) {
  elements.RemoveAll();
  OpenLibrary lib;
  if (!OpenIndex(path, lib)) return FALSE;
  elements.m_elements.reserve(lib.entries.size());
  for (const Entry& e : lib.entries) elements.Add(CString(e.name.c_str()));
  return TRUE;
}

BOOL VlLibDll_GetSymbol(const CString& path, const CString& name, CLibSymbol& symbol, int) {
  // Emptied before anything can fail, so on failure the caller holds an empty symbol and not the
  // previous one.
  symbol.RemoveAll();
  OpenLibrary lib;
  if (!OpenIndex(path, lib)) return FALSE;
  const std::string key = name.GetString();
  // Finds the first entry not below the key, which may be a different name or the end, hence the
  // check after it. Names compare by bytes, so case matters.
  const auto it = std::lower_bound(lib.entries.begin(), lib.entries.end(), key,
                                   [](const Entry& e, const std::string& k) { return e.name < k; });
  if (it == lib.entries.end() || it->name != key)
    return Fail(path, "holds no symbol \"" + key + "\"");
  std::vector<BYTE> bytes;
  if (!ReadRecord(path, lib, *it, bytes)) return FALSE;
  return ParseRecord(path, *it, bytes, symbol);
}

BOOL VlLibDll_AddLibrary(const CString& path) {
  // O_EXCL makes the check and the creation one step, so an existing library is never overwritten.
  const int fd = ::open(path.GetString(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0)
    return Fail(path, errno == EEXIST ? "already exists" : OsFault("cannot be made", errno));
  // Without records the file is the 24-byte header alone, which OpenIndex accepts as a library of
  // 0 symbols.
  const std::vector<BYTE> bytes = BuildFile({});
  int error = 0;
  if (!WriteAll(fd, bytes.data(), bytes.size()) || ::fsync(fd) != 0) error = errno ? errno : EIO;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    ::unlink(path.GetString());
    return Fail(path, OsFault("cannot be written", error));
  }
  return TRUE;
}

BOOL VlLibDll_AddSymbol(const CString& path, const CObArray& symbols) {
  // New records first, so a symbol that cannot be written changes nothing.
  std::map<std::string, std::vector<BYTE>> fresh;
  for (INT_PTR i = 0; i < symbols.GetSize(); ++i) {
    const auto* symbol = dynamic_cast<const CLibSymbol*>(symbols.GetAt(i));
    if (!symbol) return Fail(path, "was given something that is not a symbol");
    const std::string name = symbol->GetName().GetString();
    if (name.empty() || name.size() > kMaxName || name.find('\0') != std::string::npos)
      return Fail(path, "cannot hold a symbol named \"" + name + "\"");
    try {
      // If a name occurs twice in symbols, the later one wins. The map also keeps the names in the
      // byte order the index needs.
      fresh[name] = WriteRecord(*symbol);
    } catch (const CException& ex) {
      return Fail(path, "symbol \"" + name + "\" cannot be written (" + ex.what() + ")");
    }
    if (fresh[name].size() > kMaxRecord) return Fail(path, "symbol \"" + name + "\" is too large");
  }

  std::lock_guard<std::mutex> lock(WriterMutex());
  for (;;) {
    // Declared inside the loop so that each pass closes its descriptor and thereby gives up its
    // lock. On the last pass that happens only after ReplaceFile has renamed the new file into
    // place.
    OpenLibrary lib;
    mode_t mode = 0666;
    struct stat st {};
    if (::stat(path.GetString(), &st) != 0) {
      if (errno != ENOENT) return Fail(path, OsFault("cannot be read", errno));
      // The mask can only be read by setting it, so it is put back at once. It is applied by hand
      // because ReplaceFile sets the mode with fchmod, which ignores it: a mask of 022 gives 0644.
      const mode_t mask = ::umask(0);
      ::umask(mask);
      mode = 0666 & ~mask;
    } else {
      if (!OpenIndex(path, lib)) return FALSE;
      // Writers of other processes take turns on the file; one that finds
      // the file replaced while it waited starts over on the new one.
      if (::flock(lib.fd, LOCK_EX) != 0) return Fail(path, OsFault("cannot be locked", errno));
      // The lock belongs to the opened file and not to its path, so device and inode show whether
      // the path still leads to the locked file.
      struct stat now {}, opened {};
      if (::stat(path.GetString(), &now) != 0 || ::fstat(lib.fd, &opened) != 0 ||
          now.st_ino != opened.st_ino || now.st_dev != opened.st_dev)
        continue;
      // A library file is never changed in place, so the index read before
      // the lock is still the file's.
      mode = opened.st_mode & 07777;
    }
    std::vector<std::pair<std::string, std::vector<BYTE>>> records;
    records.reserve(lib.entries.size() + fresh.size());
    // Merges two sorted lists in one pass: A, C, E in the file and B, C, F in fresh give A, B, the
    // new C, E, F.
    auto next = fresh.begin();
    for (const Entry& e : lib.entries) {
      while (next != fresh.end() && next->first < e.name) {
        records.emplace_back(next->first, std::move(next->second));
        ++next;
      }
      // A record being replaced is not read, so a damaged symbol can be overwritten. One that is
      // kept must pass its checksum, or the call fails with the old file unchanged.
      if (next != fresh.end() && next->first == e.name) {
        records.emplace_back(next->first, std::move(next->second));
        ++next;
        continue;
      }
      std::vector<BYTE> bytes;
      if (!ReadRecord(path, lib, e, bytes)) return FALSE;
      records.emplace_back(e.name, std::move(bytes));
    }
    for (; next != fresh.end(); ++next) records.emplace_back(next->first, std::move(next->second));
    return ReplaceFile(path, BuildFile(records), mode);
  }
}
