/*
 * Implements file access over stdio streams, the same interface over bytes in memory, line-wise
 * text, path helpers and a wildcard search. CFile opens a descriptor, wraps it in a stream and
 * turns errno values into CFileException; its reads and writes share m_lastOp, which tells when
 * the stream needs a seek between them. CMemFile keeps its position and readable range in a window
 * that must be rebuilt whenever the bytes move or more arrive. CFileFind takes a sorted snapshot
 * of matches in FindFile, and FindNextFile must then be called before the first entry can be read.
 */
#include "platform/mfc/File.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/mfc/Exceptions.h"

namespace {

// Several errno values fold into one cause, while the exception also keeps the original number.
// EINVAL has no case and would become genericException, so the seek and length checks name badSeek
// themselves.
CFileException::Cause CauseFromErrno(int err) {
  switch (err) {
    case 0:
      return CFileException::none;
    case ENOENT:
      return CFileException::fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return CFileException::badPath;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return CFileException::accessDenied;
    case EMFILE:
    case ENFILE:
      return CFileException::tooManyOpenFiles;
    case EBADF:
      return CFileException::invalidFile;
    case ENOSPC:
    case EDQUOT:
      return CFileException::diskFull;
    case EIO:
      return CFileException::hardIO;
    case ESPIPE:
    case EOVERFLOW:
      return CFileException::badSeek;
    default:
      return CFileException::genericException;
  }
}

[[noreturn]] void ThrowErrno(int err, const CString& fileName) {
  throw CFileException(CauseFromErrno(err), err, fileName);
}

// Both slashes count, so paths written with backslashes are split too.
bool IsSeparator(char ch) {
  return ch == '/' || ch == '\\';
}

int LastSeparator(const CString& path) {
  for (int i = path.GetLength() - 1; i >= 0; --i) {
    if (IsSeparator(path[i])) return i;
  }
  return -1;
}

}  // namespace

// ---------------------------------------------------------------- CFile

CFile::CFile(const char* fileName, UINT openFlags) {
  // Open reports through error instead of throwing, and leaves m_fp null on failure, so nothing
  // stays open when the constructor throws.
  CFileException error;
  if (!Open(fileName, openFlags, &error)) throw error;
}

// A failure to write out buffered bytes goes unreported here; call Close first to learn of it.
CFile::~CFile() {
  if (m_fp != nullptr) std::fclose(m_fp);
}

// Any file still open is closed first, without reporting errors. Of openFlags, only the two access
// bits, modeCreate and modeNoTruncate have an effect here.
BOOL CFile::Open(const char* fileName, UINT openFlags, CFileException* error) {
  if (m_fp != nullptr) Abort();
  m_strFileName = fileName ? fileName : "";
  if (m_strFileName.IsEmpty()) {
    if (error) *error = CFileException(CFileException::badPath, 0, m_strFileName);
    return FALSE;
  }

  int flags = 0;
  const char* mode = "rb";
  switch (openFlags & 0x3) {
    case modeWrite:
      flags = O_WRONLY;
      mode = "wb";  // fdopen never truncates; O_TRUNC decides that
      break;
    case modeReadWrite:
      flags = O_RDWR;
      mode = "r+b";
      break;
    default:
      flags = O_RDONLY;
      mode = "rb";
      break;
  }
  if (openFlags & modeCreate) {
    flags |= O_CREAT;
    if (!(openFlags & modeNoTruncate)) flags |= O_TRUNC;
  }
  flags |= O_CLOEXEC;

  const int fd = ::open(m_strFileName.GetString(), flags, 0666);
  if (fd < 0) {
    // Saved at once, because later library calls may change errno.
    const int err = errno;
    if (error) *error = CFileException(CauseFromErrno(err), err, m_strFileName);
    return FALSE;
  }
  struct stat st {};
  // The system lets a directory be opened for reading, so it is refused here, with the error that
  // opening it for writing would give.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    if (error) *error = CFileException(CFileException::accessDenied, EISDIR, m_strFileName);
    return FALSE;
  }
  m_fp = ::fdopen(fd, mode);
  // When fdopen fails it has not taken over the descriptor, which must then be closed here.
  if (m_fp == nullptr) {
    const int err = errno;
    ::close(fd);
    if (error) *error = CFileException(CauseFromErrno(err), err, m_strFileName);
    return FALSE;
  }
  m_lastOp = LastOp::none;
  return TRUE;
}

void CFile::Close() {
  if (m_fp == nullptr) return;
  std::FILE* fp = m_fp;
  // Cleared before fclose, which ends the stream even when it fails; otherwise the destructor
  // would close it a second time after the throw. Buffered writes may fail only at this point.
  m_fp = nullptr;
  if (std::fclose(fp) != 0) ThrowErrno(errno, m_strFileName);
}

void CFile::Abort() {
  if (m_fp == nullptr) return;
  std::fclose(m_fp);
  m_fp = nullptr;
}

// Uses m_fp unchecked, so CheckOpen has to come first. After opening or seeking, the state is none
// and either operation may follow directly.
void CFile::SwitchTo(LastOp op) {
  // A stdio stream needs a seek between a read and a following write (and
  // the other way round) on the same stream.
  if (m_lastOp != LastOp::none && m_lastOp != op) std::fseek(m_fp, 0, SEEK_CUR);
  m_lastOp = op;
}

void CFile::CheckOpen() const {
  if (m_fp == nullptr) throw CFileException(CFileException::invalidFile, 0, m_strFileName);
}

UINT CFile::Read(void* buf, UINT count) {
  CheckOpen();
  if (count == 0) return 0;
  SwitchTo(LastOp::read);
  const size_t n = std::fread(buf, 1, count, m_fp);
  // A short count without the error flag is just the end of the file and is returned as it is.
  if (n < count && std::ferror(m_fp)) {
    const int err = errno;
    std::clearerr(m_fp);
    // An errno of 0 would be reported as "No error occurred.", so EIO stands in for it.
    ThrowErrno(err ? err : EIO, m_strFileName);
  }
  return static_cast<UINT>(n);
}

void CFile::Write(const void* buf, UINT count) {
  CheckOpen();
  if (count == 0) return;
  SwitchTo(LastOp::write);
  const size_t n = std::fwrite(buf, 1, count, m_fp);
  if (n < count) {
    const int err = errno;
    std::clearerr(m_fp);
    ThrowErrno(err ? err : ENOSPC, m_strFileName);
  }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
  CheckOpen();
  const int whence = from == current ? SEEK_CUR : (from == end ? SEEK_END : SEEK_SET);
  if (from > end) throw CFileException(CFileException::badSeek, EINVAL, m_strFileName);
  if (::fseeko(m_fp, static_cast<off_t>(offset), whence) != 0) ThrowErrno(errno, m_strFileName);
  // The seek itself satisfies the stream's rule, so the next read or write needs no further one.
  m_lastOp = LastOp::none;
  return GetPosition();
}

ULONGLONG CFile::GetPosition() const {
  CheckOpen();
  const off_t pos = ::ftello(m_fp);
  if (pos < 0) ThrowErrno(errno, m_strFileName);
  return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetLength() const {
  CheckOpen();
  // Bytes still in the stream's buffer are not part of the size fstat reports until they are
  // flushed.
  std::fflush(m_fp);
  struct stat st {};
  if (::fstat(::fileno(m_fp), &st) != 0) ThrowErrno(errno, m_strFileName);
  return static_cast<ULONGLONG>(st.st_size);
}

void CFile::SetLength(ULONGLONG newLength) {
  CheckOpen();
  // Flushed before the cut, or buffered bytes could be written later and lengthen the file again.
  if (std::fflush(m_fp) != 0) ThrowErrno(errno, m_strFileName);
  // Checked before the cast, which could not represent a larger value.
  if (newLength > static_cast<ULONGLONG>(std::numeric_limits<off_t>::max()))
    throw CFileException(CFileException::badSeek, EINVAL, m_strFileName);
  if (::ftruncate(::fileno(m_fp), static_cast<off_t>(newLength)) != 0)
    ThrowErrno(errno, m_strFileName);
}

void CFile::Flush() {
  if (m_fp == nullptr) return;
  if (std::fflush(m_fp) != 0) ThrowErrno(errno, m_strFileName);
}

CString CFile::GetFileName() const {
  return VlPathFileName(m_strFileName);
}

BOOL CFile::IsOpen() const {
  return m_fp != nullptr;
}

void CFile::Rename(const char* oldName, const char* newName) {
  if (std::rename(oldName ? oldName : "", newName ? newName : "") != 0)
    ThrowErrno(errno, CString(oldName));
}

void CFile::Remove(const char* fileName) {
  if (::unlink(fileName ? fileName : "") != 0) ThrowErrno(errno, CString(fileName));
}

// ---------------------------------------------------------------- CMemFile

CMemFile::CMemFile(const BYTE* data, UINT size) {
  if (data != nullptr && size > 0) m_data.assign(data, data + size);
  UseData(0);
}

// Must run after every change of m_data, since a resize may move the bytes and leave m_bytes and
// the window dangling. SetPos comes last because it builds the window from the other fields.
void CMemFile::UseData(size_t pos) {
  m_bytes = m_data.data();
  m_size = m_data.size();
  m_filled = m_size;
  SetPos(pos);
}

// The caller's buffer must outlive its use here, as only the pointer is kept. Emptying m_data lets
// Detach tell this case apart.
void CMemFile::ReadArriving(const BYTE* bytes, size_t size, size_t filled) {
  m_data.clear();
  m_bytes = bytes;
  m_size = size;
  m_filled = std::min(filled, size);
  SetPos(0);
}

void CMemFile::Arrive(size_t count) {
  const size_t pos = Pos();
  // Comparing count with the bytes left avoids overflow in pos + count. With size 100 and position
  // 40, a count of 80 gives 100 and a count of 10 gives 50.
  const size_t upTo = pos >= m_size || count >= m_size - pos ? m_size : pos + count;
  if (upTo > m_filled) {
    m_filled = FillTo(upTo);
    // Rebuilds the window so that its end takes in the bytes that have just arrived.
    SetPos(pos);
  }
}

UINT CMemFile::Read(void* buf, UINT count) {
  const size_t pos = Pos();
  if (pos >= m_size || count == 0) return 0;
  // May wait for bytes or throw; afterwards m_filled covers the request or reaches the end of the
  // data.
  Want(count);
  const size_t n = std::min<size_t>(count, m_filled - pos);
  std::memcpy(buf, m_bytes + pos, n);
  SetPos(pos + n);
  return static_cast<UINT>(n);
}

void CMemFile::Write(const void* buf, UINT count) {
  if (count == 0) return;
  const size_t endPos = Pos() + count;
  // Grows only when the write passes the end; overwriting in the middle keeps the length.
  if (endPos > m_data.size()) m_data.resize(endPos);
  std::memcpy(m_data.data() + (endPos - count), buf, count);
  UseData(endPos);
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from) {
  LONGLONG base = 0;
  if (from == current) {
    base = static_cast<LONGLONG>(Pos());
  } else if (from == end) {
    // Measured from the full length, including bytes that have not arrived yet.
    base = static_cast<LONGLONG>(m_size);
  } else if (from != begin) {
    throw CFileException(CFileException::badSeek, EINVAL);
  }
  // Overflow-safe: base is at most the buffer size.
  if ((offset < 0 && -offset > base) ||
      (offset > 0 && offset > std::numeric_limits<LONGLONG>::max() - base))
    throw CFileException(CFileException::badSeek, EINVAL);
  // Seeking past the end is allowed; the next write fills the gap with zeros.
  SetPos(static_cast<size_t>(base + offset));
  return Pos();
}

void CMemFile::SetLength(ULONGLONG newLength) {
  if (newLength > m_data.max_size()) AfxThrowMemoryException();
  const size_t pos = Pos();
  m_data.resize(static_cast<size_t>(newLength));
  // A position beyond a shortened end is pulled back: at 10, a new length of 4 moves it to 4.
  UseData(std::min(pos, m_data.size()));
}

std::vector<BYTE> CMemFile::Detach() {
  std::vector<BYTE> out;
  // Bytes outside m_data belong to the caller, so they are awaited and copied; the file's own are
  // moved out. Either way the file ends up empty.
  if (m_bytes != m_data.data()) {
    ArriveAll();
    out.assign(m_bytes, m_bytes + m_size);
  } else {
    out = std::move(m_data);
  }
  m_data.clear();
  UseData(0);
  return out;
}

// ---------------------------------------------------------------- CStdioFile

BOOL CStdioFile::ReadString(CString& line) {
  CheckOpen();
  SwitchTo(LastOp::read);
  std::string text;
  int ch = 0;
  bool any = false;
  while ((ch = std::fgetc(m_fp)) != EOF) {
    any = true;
    if (ch == '\n') break;
    text += static_cast<char>(ch);
  }
  if (ch == EOF && std::ferror(m_fp)) {
    const int err = errno;
    std::clearerr(m_fp);
    ThrowErrno(err ? err : EIO, m_strFileName);
  }
  // Only a read that meets the end at once returns FALSE; an empty line, or a last line without a
  // break, returns TRUE.
  if (!any) {
    line.Empty();
    return FALSE;
  }
  if (!text.empty() && text.back() == '\r') text.pop_back();
  line = CString(std::move(text));
  return TRUE;
}

void CStdioFile::WriteString(const char* text) {
  if (text == nullptr) return;
  Write(text, static_cast<UINT>(std::strlen(text)));
}

// ---------------------------------------------------------------- paths

BOOL VlFileExists(const char* path) {
  struct stat st {};
  // Follows symbolic links and accepts regular files only, so a directory gives FALSE.
  return path != nullptr && ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

BOOL VlDirectoryExists(const char* path) {
  struct stat st {};
  return path != nullptr && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

CString VlPathJoin(const char* dir, const char* name) {
  CString d(dir);
  const CString n(name);
  if (d.IsEmpty()) return n;
  if (n.IsEmpty()) return d;
  if (IsSeparator(n[0])) return n;  // an absolute name stands alone
  if (!IsSeparator(d[d.GetLength() - 1])) d += '/';
  return d + n;
}

CString VlPathDirectory(const char* path) {
  const CString p(path);
  const int sep = LastSeparator(p);
  // "a/b.txt" gives "a", and a bare name gives an empty string.
  if (sep < 0) return CString();
  if (sep == 0) return CString("/");  // the root keeps its separator
  return p.Left(sep);
}

CString VlPathFileName(const char* path) {
  const CString p(path);
  // Without a separator the index is -1, so Mid starts at 0 and keeps the whole name.
  return p.Mid(LastSeparator(p) + 1);
}

CString VlPathExtension(const char* path) {
  // Searching the name alone keeps a dot in a directory from counting: "a.b/c" has no extension.
  const CString name = VlPathFileName(path);
  const int dot = name.ReverseFind('.');
  if (dot <= 0) return CString();  // none, or a dot file such as ".profile"
  return name.Mid(dot);
}

CString VlPathWithoutExtension(const char* path) {
  const CString p(path);
  const CString ext = VlPathExtension(path);
  // Only the last extension goes: "d/a.tar.gz" becomes "d/a.tar".
  return p.Left(p.GetLength() - ext.GetLength());
}

// ---------------------------------------------------------------- CFileFind

BOOL CFileFind::FindFile(const char* pattern) {
  Close();
  CString pat(pattern ? pattern : "*");
  if (pat.IsEmpty()) pat = "*";
  CString dir = VlPathDirectory(pat);
  const CString mask = VlPathFileName(pat);
  // The current directory is listed for a bare pattern, but dir stays empty so that results carry
  // no "./" prefix.
  const CString listDir = dir.IsEmpty() ? CString(".") : dir;

  DIR* d = ::opendir(listDir.GetString());
  if (d == nullptr) return FALSE;
  std::vector<std::pair<CString, bool>> found;
  while (const dirent* e = ::readdir(d)) {
    const char* name = e->d_name;
    // The framework matches names without regard to case.
    if (::fnmatch(mask.GetString(), name, FNM_CASEFOLD) != 0) continue;
    const CString full = dir.IsEmpty() ? CString(name) : VlPathJoin(dir, name);
    found.emplace_back(full, VlDirectoryExists(full) != FALSE);
  }
  ::closedir(d);
  // Name order as the user sees it: without regard to case, then by bytes so
  // that the order is the same on every run.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    const int r = a.first.CompareNoCase(b.first);
    return r != 0 ? r < 0 : a.first < b.first;
  });
  for (auto& [path, isDir] : found) {
    m_paths.push_back(path);
    m_dirs.push_back(isDir);
  }
  m_index = -1;
  return m_paths.empty() ? FALSE : TRUE;
}

// Moves first, then tells whether more follow, so the entry must be handled even on FALSE. With
// two matches the calls return TRUE, then FALSE on the second.
BOOL CFileFind::FindNextFile() {
  if (m_paths.empty()) return FALSE;
  if (m_index + 1 < static_cast<int>(m_paths.size())) ++m_index;
  return m_index + 1 < static_cast<int>(m_paths.size()) ? TRUE : FALSE;
}

CString CFileFind::GetFilePath() const {
  if (m_index < 0 || m_index >= static_cast<int>(m_paths.size())) return CString();
  return m_paths[static_cast<size_t>(m_index)];
}

CString CFileFind::GetFileName() const {
  return VlPathFileName(GetFilePath());
}

CString CFileFind::GetFileTitle() const {
  return VlPathWithoutExtension(GetFileName());
}

BOOL CFileFind::IsDirectory() const {
  if (m_index < 0 || m_index >= static_cast<int>(m_dirs.size())) return FALSE;
  return m_dirs[static_cast<size_t>(m_index)] ? TRUE : FALSE;
}

// The pattern "*" also matches these two directory entries, so callers walking a tree need this
// test to skip them.
BOOL CFileFind::IsDots() const {
  const CString name = GetFileName();
  return IsDirectory() && (name == "." || name == "..");
}

void CFileFind::Close() {
  m_paths.clear();
  m_dirs.clear();
  m_index = -1;
}
