/*
 * Turns a tree of keys and typed values into text and back, and moves that text to and from one
 * file. Load replaces the tree with what Parse reads and Save writes what Format produces, so the
 * formatting and parsing helpers must change together. Find, Create and Remove work on the tree in
 * memory by path; nothing they do reaches the disk until Save. Load also sets the damage flag that
 * makes Save move the old file aside first. There is no locking here, so callers must serialise
 * access.
 */
#include "platform/registry/SettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/mfc/String.h"
#include "platform/registry/WinReg.h"

// A name that is the start of another sorts first, so "Disp" comes before "Display". Casing goes
// through the same VlToUpper as in VlNoCaseEqual, which keeps key lookup and value lookup on one
// rule.
bool VlNoCaseLess::operator()(const std::string& a, const std::string& b) const {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // The cast makes bytes from 0x80 up sort after ASCII; as signed chars they would be negative
    // and come first.
    const auto ca = static_cast<unsigned char>(VlToUpper(a[i]));
    const auto cb = static_cast<unsigned char>(VlToUpper(b[i]));
    if (ca != cb) return ca < cb;
  }
  return a.size() < b.size();
}

bool VlNoCaseEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (VlToUpper(a[i]) != VlToUpper(b[i])) return false;
  return true;
}

CRegNode* CRegNode::Child(const std::string& childName) const {
  auto it = children.find(childName);
  return it == children.end() ? nullptr : it->second.get();
}

// Indexing the map inserts an empty slot for a new name, so a null slot is the sign that the child
// did not exist. An existing child keeps its first spelling: adding "display" after "Display"
// returns the same node unchanged.
CRegNode& CRegNode::AddChild(const std::string& childName, bool* created) {
  auto& slot = children[childName];
  if (created) *created = !slot;
  if (!slot) {
    slot = std::make_unique<CRegNode>();
    slot->name = childName;
  }
  return *slot;
}

// The pointer leads into the values vector, so adding or deleting a value can invalidate it.
CRegValue* CRegNode::FindValue(std::string_view valueName) {
  for (CRegValue& v : values)
    if (VlNoCaseEqual(v.name, valueName)) return &v;
  return nullptr;
}

// Replacing a value keeps its place and its first spelling, so an update does not disturb the
// creation order; a new name goes to the end.
void CRegNode::SetValue(const std::string& valueName, DWORD type, std::vector<BYTE> data) {
  if (CRegValue* v = FindValue(valueName)) {
    v->type = type;
    v->data = std::move(data);
    return;
  }
  values.push_back(CRegValue{valueName, type, std::move(data)});
}

bool CRegNode::DeleteValue(std::string_view valueName) {
  for (auto it = values.begin(); it != values.end(); ++it) {
    if (VlNoCaseEqual(it->name, valueName)) {
      values.erase(it);
      return true;
    }
  }
  return false;
}

namespace {

const char kHex[] = "0123456789abcdef";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void AppendHexByte(std::string& out, BYTE b) {
  out += kHex[b >> 4];
  out += kHex[b & 15];
}

// A backslash separates path components, so one inside a name is written %5c, and '%' itself
// becomes %25 so that SplitKeyPath can undo the escaping.
std::string EscapeKeyName(const std::string& name) {
  std::string out;
  for (char c : name) {
    const auto b = static_cast<BYTE>(c);
    if (b < 0x20 || b >= 0x7F || c == '%' || c == '[' || c == ']' || c == '\\') {
      out += '%';
      AppendHexByte(out, b);
    } else {
      out += c;
    }
  }
  return out;
}

// A newline becomes \x0a, which keeps a value on one line; Parse depends on that because it splits
// the text at line ends first.
std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    const auto b = static_cast<BYTE>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20 || b >= 0x7F) {
      out += "\\x";
      AppendHexByte(out, b);
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

// The readable forms are used when they give back the same type and bytes; other data falls
// through to a hex list with the type. A REG_SZ holding just 'A' without its NUL becomes
// hex(1):41, and a REG_DWORD that is not four bytes long starts with hex(4):.
std::string FormatData(const CRegValue& v) {
  const std::vector<BYTE>& d = v.data;
  if (v.type == REG_DWORD && d.size() == 4) {
    // Data are little-endian: bytes 01 02 00 00 give 0x201, written dword:00000201.
    const DWORD x = d[0] | (DWORD{d[1]} << 8) | (DWORD{d[2]} << 16) | (DWORD{d[3]} << 24);
    char buf[16];
    std::snprintf(buf, sizeof buf, "dword:%08x", x);
    return buf;
  }
  // A text with exactly its terminating NUL reads best quoted.
  if (v.type == REG_SZ && !d.empty() && d.back() == 0 &&
      std::memchr(d.data(), 0, d.size() - 1) == nullptr)
    return Quote(std::string(d.begin(), d.end() - 1));
  std::string out;
  if (v.type == REG_BINARY) {
    out = "hex:";
  } else {
    char buf[24];
    std::snprintf(buf, sizeof buf, "hex(%x):", v.type);
    out = buf;
  }
  for (size_t i = 0; i < d.size(); ++i) {
    if (i) out += ',';
    AppendHexByte(out, d[i]);
  }
  return out;
}

// Writes a key before its children. A key below the root gets its header even without values, or
// an empty key would be lost on the next load; the root appears, as "[]", when it has values of
// its own.
void FormatNode(const CRegNode& node, const std::string& path, std::string& out) {
  if (!path.empty() || !node.values.empty()) {
    out += '[';
    out += path;
    out += "]\n";
    for (const CRegValue& v : node.values) {
      out += v.name.empty() ? std::string("@") : Quote(v.name);
      out += '=';
      out += FormatData(v);
      out += '\n';
    }
    out += '\n';
  }
  for (const auto& [name, child] : node.children) {
    const std::string escaped = EscapeKeyName(child->name);
    FormatNode(*child, path.empty() ? escaped : path + '\\' + escaped, out);
  }
}

// Reads a quoted text at text[pos] (pos on the opening quote); pos ends
// after the closing quote.
bool ParseQuoted(std::string_view text, size_t& pos, std::string& out) {
  if (pos >= text.size() || text[pos] != '"') return false;
  ++pos;
  out.clear();
  while (pos < text.size()) {
    const char c = text[pos++];
    if (c == '"') return true;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (pos >= text.size()) return false;
    const char e = text[pos++];
    if (e == '"' || e == '\\') {
      out += e;
    } else if (e == 'x') {
      if (pos + 2 > text.size()) return false;
      const int hi = HexDigit(text[pos]), lo = HexDigit(text[pos + 1]);
      if (hi < 0 || lo < 0) return false;
      out += static_cast<char>(hi * 16 + lo);
      pos += 2;
    } else {
      return false;
    }
  }
  return false;
}

// Empty text is accepted, so "hex:" is a value without data. Pairs need a single comma between
// them, and a trailing one, as in "01,", is an error.
bool ParseHexList(std::string_view text, std::vector<BYTE>& out) {
  out.clear();
  size_t pos = 0;
  while (pos < text.size()) {
    if (pos + 2 > text.size()) return false;
    const int hi = HexDigit(text[pos]), lo = HexDigit(text[pos + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<BYTE>(hi * 16 + lo));
    pos += 2;
    if (pos == text.size()) break;
    if (text[pos] != ',' || pos + 1 == text.size()) return false;
    ++pos;
  }
  return true;
}

bool ParseData(std::string_view text, DWORD& type, std::vector<BYTE>& data) {
  if (!text.empty() && text[0] == '"') {
    size_t pos = 0;
    std::string s;
    if (!ParseQuoted(text, pos, s) || pos != text.size()) return false;
    type = REG_SZ;
    data.assign(s.begin(), s.end());
    // Puts back the terminating NUL that FormatData leaves out of the quoted form.
    data.push_back(0);
    return true;
  }
  if (text.substr(0, 6) == "dword:") {
    const std::string_view digits = text.substr(6);
    // Exactly eight digits are required, so x fills its 32 bits and cannot overflow.
    if (digits.size() != 8) return false;
    DWORD x = 0;
    for (char c : digits) {
      const int h = HexDigit(c);
      if (h < 0) return false;
      x = x * 16 + static_cast<DWORD>(h);
    }
    type = REG_DWORD;
    data = {static_cast<BYTE>(x), static_cast<BYTE>(x >> 8), static_cast<BYTE>(x >> 16),
            static_cast<BYTE>(x >> 24)};
    return true;
  }
  if (text.substr(0, 4) == "hex:") {
    type = REG_BINARY;
    return ParseHexList(text.substr(4), data);
  }
  if (text.substr(0, 4) == "hex(") {
    const size_t close = text.find("):");
    // The digits start at index 4, after "hex(". A close at 4 means there are none, and a close at
    // 12 allows eight, the most a DWORD holds.
    if (close == std::string_view::npos || close == 4 || close > 12) return false;
    DWORD t = 0;
    for (char c : text.substr(4, close - 4)) {
      const int h = HexDigit(c);
      if (h < 0) return false;
      t = t * 16 + static_cast<DWORD>(h);
    }
    type = t;
    return ParseHexList(text.substr(close + 2), data);
  }
  return false;
}

// Decodes %HH while splitting at plain backslashes, so "a%5cb\c" gives the two components "a\b"
// and "c". An empty component is an error, also one left by a trailing backslash.
bool SplitKeyPath(std::string_view path, std::vector<std::string>& out) {
  out.clear();
  std::string part;
  // Runs one step past the end so that the last component is stored by the same branch as the
  // others.
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '\\') {
      if (part.empty()) {
        if (i == path.size() && out.empty()) return true;  // "[]": the root
        return false;
      }
      out.push_back(std::move(part));
      part.clear();
      continue;
    }
    if (path[i] == '%') {
      if (i + 2 >= path.size()) return false;
      const int hi = HexDigit(path[i + 1]), lo = HexDigit(path[i + 2]);
      if (hi < 0 || lo < 0) return false;
      part += static_cast<char>(hi * 16 + lo);
      i += 2;
      continue;
    }
    part += path[i];
  }
  return true;
}

}  // namespace

std::string CSettingsStore::Format(const CRegNode& root) {
  std::string out = "; Vorlant settings store. Keep the format when editing by hand.\n\n";
  FormatNode(root, std::string(), out);
  return out;
}

// Stops at the first fault. Root is added to, not cleared, so a fresh read needs an empty tree. A
// repeated key header returns to the same node and a repeated value name replaces the earlier
// data, so in a hand-edited file the last entry wins.
bool CSettingsStore::Parse(std::string_view text, CRegNode& root, std::string* error) {
  auto fail = [&](int line, const char* why) {
    if (error) *error = "line " + std::to_string(line) + ": " + why;
    return false;
  };
  CRegNode* current = nullptr;
  int lineNo = 0;
  size_t pos = 0;
  std::vector<std::string> path;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    // Accepts files saved with CRLF line ends.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      if (line.back() != ']') return fail(lineNo, "unterminated key name");
      // A lone "[" was refused by the check above, so the line has at least two characters and the
      // length cannot wrap.
      if (!SplitKeyPath(line.substr(1, line.size() - 2), path)) return fail(lineNo, "bad key name");
      current = &root;
      // Parents are made on the way, so a header may name a deep key whose parents have no header.
      for (const std::string& part : path) current = &current->AddChild(part);
      continue;
    }
    if (!current) return fail(lineNo, "value outside a key");
    std::string name;
    size_t p = 0;
    // '@' leaves the name empty, which is how the default value is stored.
    if (line[0] == '@') {
      p = 1;
    } else if (!ParseQuoted(line, p, name)) {
      return fail(lineNo, "bad value name");
    }
    if (p >= line.size() || line[p] != '=') return fail(lineNo, "missing '='");
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!ParseData(line.substr(p + 1), type, data)) return fail(lineNo, "bad value data");
    current->SetValue(name, type, std::move(data));
  }
  return true;
}

CSettingsStore::CSettingsStore(std::string path, bool readOnly)
    : m_path(std::move(path)), m_readOnly(readOnly) {}

void CSettingsStore::Load(std::string* warning) {
  m_root = CRegNode();
  m_damaged = false;
  // Without a path the store stays empty and works in memory; Save refuses it.
  if (m_path.empty()) return;
  std::FILE* f = std::fopen(m_path.c_str(), "rb");
  if (!f) {
    if (errno != ENOENT && errno != ENOTDIR && warning)
      *warning = "cannot read the settings store " + m_path + ": " + std::strerror(errno);
    return;
  }
  std::string text;
  char buf[8192];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  const bool readError = std::ferror(f) != 0;
  std::fclose(f);
  std::string why;
  // Format escapes NUL bytes, so a raw one shows that the file is not in this format.
  if (readError) {
    why = "read error";
  } else if (text.find('\0') != std::string::npos) {
    why = "binary data in a text file";
  } else if (Parse(text, m_root, &why)) {
    return;
  }
  // Parse may have filled part of the tree before the fault; half-read settings must not be used.
  m_root = CRegNode();
  m_damaged = true;
  if (warning)
    *warning = "the settings store " + m_path + " is damaged (" + why +
               "); its settings are not used and the file is kept as " + m_path + ".damaged";
}

// The order of steps matters: the new text is complete and flushed under a temporary name before
// the rename puts it at m_path, so no half-written text appears there. The fail helper reads
// errno, so it must still hold the cause when fail is called.
bool CSettingsStore::Save(std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what + " " + m_path + ": " + std::strerror(errno);
    return false;
  };
  if (m_readOnly || m_path.empty()) {
    // No system call has failed here, so errno is set by hand for the message.
    errno = EACCES;
    return fail("cannot write");
  }
  // Create the folder chain (0700: settings are the user's own).
  for (size_t slash = m_path.find('/', 1); slash != std::string::npos;
       slash = m_path.find('/', slash + 1)) {
    // The search starts at index 1 to pass a leading '/': "/a/b/f" makes "/a", then "/a/b". The
    // file name has no slash after it and is left alone.
    const std::string dir = m_path.substr(0, slash);
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return fail("cannot create folder for");
  }
  if (m_damaged) {
    // Keep the unreadable file for the user instead of overwriting it.
    const std::string aside = m_path + ".damaged";
    // ENOENT means the damaged file has gone since Load, so there is nothing to keep.
    if (std::rename(m_path.c_str(), aside.c_str()) != 0 && errno != ENOENT)
      return fail("cannot move aside the damaged");
    // Cleared after the move, or the next save would rename the new file over the one kept for the
    // user.
    m_damaged = false;
  }
  const std::string text = Format(m_root);
  // The same folder means the same file system, where rename replaces the old file in one step.
  // mkstemp fills in the X characters of temp itself.
  std::string temp = m_path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return fail("cannot create a temporary file for");
  bool ok = ::fchmod(fd, 0600) == 0;
  // One write may take just part of the text, so done advances by what was accepted; an
  // interrupted call is repeated.
  for (size_t done = 0; ok && done < text.size();) {
    const ssize_t w = ::write(fd, text.data() + done, text.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0)
      ok = false;
    else
      done += static_cast<size_t>(w);
  }
  // Without this flush before the rename, a crash could leave the final name on a file whose data
  // never reached the disk.
  ok = ok && ::fsync(fd) == 0;
  // Taken before close, which may change errno.
  const int savedErrno = errno;
  ok = (::close(fd) == 0) && ok;
  if (ok && std::rename(temp.c_str(), m_path.c_str()) == 0) {
    const std::string dir =
        m_path.substr(0, m_path.rfind('/') == std::string::npos ? 0 : m_path.rfind('/'));
    // Flushing the folder makes the rename itself last through a crash. The new file is already in
    // place, so a folder that cannot be opened is not reported.
    const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
    return true;
  }
  if (!ok) errno = savedErrno;
  // unlink may change errno, and fail still needs the first cause.
  const int e = errno;
  ::unlink(temp.c_str());
  errno = e;
  return fail("cannot write");
}

// An empty path gives the root.
CRegNode* CSettingsStore::Find(const std::vector<std::string>& path) {
  CRegNode* node = &m_root;
  for (const std::string& part : path) {
    node = node->Child(part);
    if (!node) return nullptr;
  }
  return node;
}

// Makes missing parents too; created turns true when at least one component was new, as for "A\B"
// where A was already there.
CRegNode* CSettingsStore::Create(const std::vector<std::string>& path, bool* created) {
  CRegNode* node = &m_root;
  bool any = false;
  for (const std::string& part : path) {
    bool made = false;
    node = &node->AddChild(part, &made);
    any = any || made;
  }
  if (created) *created = any;
  return node;
}

// Erasing the entry frees the whole subtree below it. Refusing a key that still has sub-keys is
// left to the caller, as RegDeleteKey does.
bool CSettingsStore::Remove(const std::vector<std::string>& path) {
  if (path.empty()) return false;
  CRegNode* parent = Find(std::vector<std::string>(path.begin(), path.end() - 1));
  if (!parent) return false;
  return parent->children.erase(path.back()) > 0;
}
