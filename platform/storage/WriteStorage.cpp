/*
 * Builds a compound file with libgsf in a temporary file and puts it in the target's place by a
 * rename in Commit. The storage handles share one Root, which holds the file's state, and each
 * points at a Node, its directory in the library. A stream collects its bytes in memory and passes
 * them through its VlStreamSink in one go, so its content reaches the library only when
 * VlStreamSinkWrite runs. A failed write goes through Root::Fail, which gives up the whole file;
 * from then on CheckOpen refuses further work. A bad name or a damaged source of a copy throws
 * too, but leaves the file open.
 */
#include "platform/storage/WriteStorage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/storage/StorageError.h"
#include "platform/storage/StorageImpl.h"

using vl_storage::GRef;
using vl_storage::ThrowFileError;

namespace {
bool CloseOnce(GsfOutput* out);
}

// Shared by its handle, its parent's children and the sinks of its streams, so the library's
// directory stays open after the handle is gone, until CloseTree closes it.
struct CWriteStorage::Node {
  GRef<GsfOutfile> dir;  // reset once closed or abandoned
  CString path;
  std::vector<std::shared_ptr<Node>> children;
  // Filled when a child is created, not when it is written, so a repeated name is refused before
  // any bytes are collected for it.
  std::vector<std::string> names;  // children's names so far (UTF-8)
};

// The state leaves open once, for committed or abandoned, and never returns. After a commit the
// destructor's Abandon therefore does nothing.
struct CWriteStorage::Root {
  enum class State { open, committed, abandoned };

  CString target;
  // Empty when there is no file to remove: mkstemp failed, or the rename has moved it over the
  // target.
  std::string temp;
  std::FILE* fp = nullptr;
  GRef<GsfOutput> sink;
  std::shared_ptr<Node> top;
  State state = State::open;
  // Raised by CreateStream and lowered once per sink, by its write or its drop; Commit needs it at
  // zero.
  int openStreams = 0;

  ~Root() { Abandon(); }

  void CheckOpen(const CString& what) const {
    if (state == State::open) return;
    ThrowFileError(CFileException::genericException, 0, what,
                   "\"" + target + "\" is no longer being written (" + what + ").");
  }

  // Throws after giving up the whole file.
  [[noreturn]] void Fail(CFileException::Cause cause, int osError, const CString& message) {
    // The caller passes errno by value because the closing and unlinking done here may overwrite
    // it.
    Abandon();
    ThrowFileError(cause, osError, target, message);
  }

  // Drops everything written; the target stays as it was. Never throws.
  void Abandon() {
    if (state != State::open) return;
    // Set before anything is closed, so that a later call, such as the destructor's after Fail,
    // returns at once.
    state = State::abandoned;
    // The order matters: directories write into the sink when they close, and the sink writes into
    // fp.
    if (top) CloseTree(*top);
    if (sink) CloseOnce(sink.get());
    sink.reset();
    if (fp) std::fclose(fp);
    fp = nullptr;
    if (!temp.empty()) ::unlink(temp.c_str());
    vl_storage::TakeLastGsfMessage();
  }

  // Closes sub-storages before their parents, as the library needs.
  static bool CloseTree(Node& node) {
    bool ok = true;
    // The call stands left of && so that a failed child does not keep its siblings and parent from
    // being closed.
    for (auto& child : node.children) ok = CloseTree(*child) && ok;
    if (node.dir) ok = CloseOnce(GSF_OUTPUT(node.dir.get())) && ok;
    // A null dir marks the node as closed. When Commit's own CloseTree fails, Fail walks the tree
    // again and passes over these nodes.
    node.dir.reset();
    return ok;
  }
};

// Holds the root and the parent directory by shared pointer, so a stream may outlive the
// CWriteStorage that created it. finished lets either a write or a drop take effect, once.
struct VlStreamSink {
  std::shared_ptr<CWriteStorage::Root> root;
  std::shared_ptr<CWriteStorage::Node> parent;
  std::string name;  // UTF-8
  CString path;
  bool finished = false;
};

namespace {

// The library closes some outputs by itself (the compound file closes its
// sink); closing one twice is an error there.
bool CloseOnce(GsfOutput* out) {
  return gsf_output_is_closed(out) || gsf_output_close(out);
}

// An errno of 0, left when the library fails without a system error, ends up as hardIO like other
// unlisted values.
CFileException::Cause CauseOf(int e) {
  switch (e) {
    case ENOSPC:
    case EDQUOT:
      return CFileException::diskFull;
    case EACCES:
    case EPERM:
    case EROFS:
      return CFileException::accessDenied;
    case ENOENT:
    case ENOTDIR:
      return CFileException::badPath;
    default:
      return CFileException::hardIO;
  }
}

CString ErrnoText(int e) {
  return CString(std::strerror(e));
}

// Writes in pieces of at most 64 KB: 150000 bytes go out as 65536, 65536 and 18928. With size 0
// nothing is written and the result is true, which gives an empty stream.
bool WriteAll(GsfOutput* out, const guint8* data, size_t size) {
  constexpr size_t kChunk = 64 * 1024;
  for (size_t done = 0; done < size; done += kChunk)
    if (!gsf_output_write(out, std::min(kChunk, size - done), data + done)) return false;
  return true;
}

void CopyClassId(GsfInput* from, GsfOutfile* to) {
  guint8 id[16];
  if (GSF_IS_INFILE_MSOLE(from) && GSF_IS_OUTFILE_MSOLE(to) &&
      gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(from), id))
    gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(to), id);
}

// Copies every child of in into out. False on a read or write failure;
// *damaged tells a source that cannot be read from a failed write.
bool CopyTree(GsfInfile* in, GsfOutfile* out, int depth, bool* damaged) {
  // Bounds the recursion, as the nesting comes from the source file. CopyStorage starts at depth
  // 0, so 65 levels are copied and a deeper one counts as damage.
  if (depth > 64) {
    *damaged = true;
    return false;
  }
  const int n = gsf_infile_num_children(in);
  for (int i = 0; i < n; ++i) {
    const char* name = gsf_infile_name_by_index(in, i);
    GRef<GsfInput> child(gsf_infile_child_by_index(in, i));
    if (!child || !name) {
      *damaged = true;
      return false;
    }
    // The library answers -1 children for a stream and 0 for an empty storage, so >= 0 keeps an
    // empty storage a storage.
    const bool isDir =
        GSF_IS_INFILE(child.get()) && gsf_infile_num_children(GSF_INFILE(child.get())) >= 0;
    GRef<GsfOutput> target(gsf_outfile_new_child(out, name, isDir));
    // *damaged stays as it was, which makes the caller treat this as a failed write.
    if (!target) return false;
    bool ok;
    if (isDir) {
      CopyClassId(child.get(), GSF_OUTFILE(target.get()));
      ok = CopyTree(GSF_INFILE(child.get()), GSF_OUTFILE(target.get()), depth + 1, damaged);
    } else {
      ok = true;
      const gsf_off_t size = gsf_input_size(child.get());
      constexpr gsf_off_t kChunk = 64 * 1024;
      for (gsf_off_t done = 0; ok && done < size;) {
        const gsf_off_t len = std::min(kChunk, size - done);
        // With no buffer given, the library lends a pointer into its own, good only until the next
        // read, so the piece is written at once. The length is cut to what is left because a read
        // past the end fails as a whole.
        const guint8* p = gsf_input_read(child.get(), static_cast<size_t>(len), nullptr);
        if (!p) {
          *damaged = true;
          ok = false;
          break;
        }
        ok = gsf_output_write(target.get(), static_cast<size_t>(len), p);
        done += len;
      }
    }
    // Closed after a failed copy too; a close that fails makes the copy fail as well.
    ok = CloseOnce(target.get()) && ok;
    if (!ok) return false;
  }
  return true;
}

}  // namespace

void VlStreamSinkWrite(VlStreamSink& sink, const std::vector<BYTE>& data) {
  if (sink.finished) return;
  // Marked and counted before anything can throw, so a second Close or the destructor neither
  // writes again nor lowers the count twice.
  sink.finished = true;
  CWriteStorage::Root& root = *sink.root;
  --root.openStreams;
  root.CheckOpen(sink.path);
  if (!sink.parent->dir)
    root.Fail(CFileException::genericException, 0,
              "The storage of \"" + sink.path + "\" is closed.");
  // Cleared so that a failure which sets no errno is not reported with a stale one.
  errno = 0;
  GRef<GsfOutput> out(gsf_outfile_new_child(sink.parent->dir.get(), sink.name.c_str(), FALSE));
  bool ok = out && WriteAll(out.get(), data.data(), data.size());
  if (out) ok = CloseOnce(out.get()) && ok;
  if (!ok) {
    const int e = errno;
    root.Fail(CauseOf(e), e,
              "The stream \"" + sink.path + "\" could not be written: " + ErrnoText(e));
  }
}

void VlStreamSinkDrop(VlStreamSink& sink) {
  if (sink.finished) return;
  sink.finished = true;
  --sink.root->openStreams;
  // The name stays taken: the caller may not reuse it for another stream
  // after changing its mind, which keeps the rule simple.
}

// The last initializer reads the members, not the parameters, which are already moved from. It
// relies on m_isRoot being declared last, and on Create setting top before it builds the root
// handle.
CWriteStorage::CWriteStorage(std::shared_ptr<Root> root, std::shared_ptr<Node> node)
    : m_root(std::move(root)), m_node(std::move(node)), m_isRoot(m_root->top == m_node) {}

CWriteStorage::~CWriteStorage() {
  // Called outright because an open stream may still keep the Root alive. The handle of a
  // sub-storage ends without closing its directory; that is left to CloseTree.
  if (m_isRoot) m_root->Abandon();
}

std::unique_ptr<CWriteStorage> CWriteStorage::Create(const char* path) {
  vl_storage::EnsureGsf();
  const CString target(path);
  if (!path || !*path)
    ThrowFileError(CFileException::badPath, 0, target, "No file name was given.");
  struct stat st {};
  // Checked here since the rename over a folder would otherwise fail only in Commit, after all the
  // writing.
  if (::stat(path, &st) == 0 && S_ISDIR(st.st_mode))
    ThrowFileError(CFileException::accessDenied, EISDIR, target,
                   "\"" + target + "\" is a folder and cannot be written as a file.");
  auto root = std::make_shared<Root>();
  root->target = target;
  // The temporary file sits beside the target so that the final rename
  // stays within one file system.
  root->temp = std::string(path) + ".XXXXXX";
  // Replaces the X's in place, so temp holds the real name afterwards.
  const int fd = ::mkstemp(root->temp.data());
  if (fd < 0) {
    const int e = errno;
    // No file was made, so the name is cleared and the state set to abandoned; the Root's
    // destructor then has nothing to undo.
    root->temp.clear();
    root->state = Root::State::abandoned;
    ThrowFileError(CauseOf(e), e, target, "\"" + target + "\" cannot be written: " + ErrnoText(e));
  }
  root->fp = ::fdopen(fd, "wb");
  if (!root->fp) {
    const int e = errno;
    ::close(fd);
    root->Fail(CauseOf(e), e, "\"" + target + "\" cannot be written: " + ErrnoText(e));
  }
  GError* err = nullptr;
  // TRUE keeps fp open when the sink is closed: Commit still has to flush, sync and set
  // permissions through it.
  root->sink = GRef<GsfOutput>(gsf_output_stdio_new_FILE(root->temp.c_str(), root->fp, TRUE));
  GsfOutfile* top = root->sink ? gsf_outfile_msole_new(root->sink.get()) : nullptr;
  if (!top) {
    vl_storage::TakeErrorText(err);
    root->Fail(CFileException::genericException, 0,
               "\"" + target + "\" cannot be written as a compound file.");
  }
  root->top = std::make_shared<Node>();
  root->top->dir = GRef<GsfOutfile>(top);
  root->top->path = target;
  return std::unique_ptr<CWriteStorage>(new CWriteStorage(root, root->top));
}

const CString& CWriteStorage::GetPath() const {
  return m_node->path;
}

void CWriteStorage::SetClassId(const VlClsid& clsid) {
  m_root->CheckOpen(m_node->path);
  BYTE bytes[16];
  clsid.ToBytes(bytes);
  if (!m_node->dir || !gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(m_node->dir.get()), bytes))
    ThrowFileError(CFileException::genericException, 0, m_node->path,
                   "The class of \"" + m_node->path + "\" cannot be set.");
}

void CWriteStorage::CheckName(const char* name) {
  const CString path = m_node->path + "/" + CString(name);
  m_root->CheckOpen(path);
  const size_t len = name ? std::strlen(name) : 0;
  // The length counts bytes of the name as passed in: 31 pass, 32 are refused.
  if (len == 0 || len > 31 || std::strpbrk(name, "/\\:!") != nullptr)
    ThrowFileError(CFileException::badPath, 0, path,
                   "\"" + CString(name) + "\" is not a valid name inside a compound file.");
  const std::string utf8 = CString(name).ToUtf8();
  // Folds only A to Z: "Data" and "DATA" clash, while letters outside ASCII must match exactly.
  for (const std::string& used : m_node->names)
    if (g_ascii_strcasecmp(used.c_str(), utf8.c_str()) == 0)
      ThrowFileError(CFileException::badPath, 0, path, "\"" + path + "\" is written twice.");
  m_node->names.push_back(utf8);
}

// Only reserves the name; the library's child is made in VlStreamSinkWrite. Several streams can
// thus be open at once, and they enter the file in the order they are closed.
std::unique_ptr<CStorageStream> CWriteStorage::CreateStream(const char* name) {
  CheckName(name);
  auto sink = std::make_shared<VlStreamSink>();
  sink->root = m_root;
  sink->parent = m_node;
  sink->name = CString(name).ToUtf8();
  sink->path = m_node->path + "/" + CString(name);
  ++m_root->openStreams;
  return std::unique_ptr<CStorageStream>(new CStorageStream(sink, sink->path));
}

// Unlike a stream, the directory is created in the library at once, and a failure there abandons
// the whole file.
std::unique_ptr<CWriteStorage> CWriteStorage::CreateStorage(const char* name) {
  CheckName(name);
  auto node = std::make_shared<Node>();
  node->path = m_node->path + "/" + CString(name);
  GsfOutput* dir = gsf_outfile_new_child(m_node->dir.get(), CString(name).ToUtf8().c_str(), TRUE);
  if (!dir)
    m_root->Fail(CFileException::genericException, 0,
                 "The storage \"" + node->path + "\" cannot be created.");
  node->dir = GRef<GsfOutfile>(GSF_OUTFILE(dir));
  // Puts the node where CloseTree finds it, so that it is closed before its parent.
  m_node->children.push_back(node);
  return std::unique_ptr<CWriteStorage>(new CWriteStorage(m_root, node));
}

void CWriteStorage::CopyStorage(const CReadStorage& source, const char* name) {
  const vl_storage::GsfReadScope scope;
  // The copy reads the source's infile directly, so the threads reading streams from it have to
  // end first.
  source.m_impl->readers->JoinAll();
  std::unique_ptr<CWriteStorage> copy = CreateStorage(name);
  GsfInfile* in = source.m_impl->infile.get();
  GsfOutfile* out = copy->m_node->dir.get();
  CopyClassId(GSF_INPUT(in), out);
  bool damaged = false;
  errno = 0;
  if (!CopyTree(in, out, 0, &damaged)) {
    const int e = errno;
    // What was copied so far stays in the new file, and its name stays taken.
    if (damaged) {
      // The file being written is still sound (the copy is just short), so
      // the caller may go on and report the damaged item alone.
      vl_storage::ThrowDamaged("The storage \"" + source.GetPath() +
                               "\" cannot be read completely, the file is damaged.");
    }
    m_root->Fail(
        CauseOf(e), e,
        "The storage \"" + copy->m_node->path + "\" could not be written: " + ErrnoText(e));
  }
}

void CWriteStorage::Commit() {
  if (!m_isRoot)
    ThrowFileError(CFileException::genericException, 0, m_node->path,
                   "Only the whole file can be committed.");
  Root& r = *m_root;
  r.CheckOpen(r.target);
  if (r.openStreams > 0)
    r.Fail(CFileException::genericException, 0,
           "\"" + r.target + "\" was not written: a stream is still open.");
  errno = 0;
  // Closing the directories makes the library write the compound file's own tables, so the sink
  // may be closed only after them.
  bool ok = Root::CloseTree(*r.top);
  ok = CloseOnce(r.sink.get()) && ok;
  r.sink.reset();
  if (!ok) {
    const int e = errno;
    r.Fail(CauseOf(e), e, "\"" + r.target + "\" could not be written: " + ErrnoText(e));
  }
  // Keep the target's permissions; a new file gets the usual ones.
  struct stat st {};
  mode_t mode;
  if (::stat(r.target, &st) == 0) {
    // mkstemp creates the file readable by its owner alone, hence the explicit mode. For a new
    // target, a umask of 022 gives 0666 & ~022 = 0644.
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  const int fd = ::fileno(r.fp);
  // fflush hands the buffered bytes to the system and fsync puts them on disk. Both come before
  // the rename, so the target's name does not move to content that is still unwritten.
  const bool flushed = std::fflush(r.fp) == 0 && ::fsync(fd) == 0;
  int e = errno;
  ::fchmod(fd, mode);
  const bool closed = std::fclose(r.fp) == 0;
  // fclose ends the FILE even when it fails; left set, Abandon would close it a second time.
  r.fp = nullptr;
  if (!flushed || !closed) {
    if (flushed) e = errno;
    r.Fail(CauseOf(e), e, "\"" + r.target + "\" could not be written: " + ErrnoText(e));
  }
  if (std::rename(r.temp.c_str(), r.target) != 0) {
    e = errno;
    r.Fail(CauseOf(e), e, "\"" + r.target + "\" could not be replaced: " + ErrnoText(e));
  }
  // From here on the target is the new file, so nothing below throws and Abandon has nothing left
  // to remove.
  r.temp.clear();
  r.state = Root::State::committed;
  // Make the rename itself durable.
  const std::string target = r.target.str();
  const size_t slash = target.rfind('/');
  // "a.x" gives ".", "/a.x" gives "/" and "/d/a.x" gives "/d".
  const std::string dir = slash == std::string::npos ? "." : target.substr(0, slash ? slash : 1);
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}
