/*
 * Turns path text, the environment and the file system's answers into CString paths. The home
 * folder is read from HOME at each use, and both "~" expansion and the search for the documents
 * folder build on it. Nothing is cached, so a changed environment or working folder shows at the
 * next call. Lookups that fail raise no error; they fall back to a plainer answer.
 */
#include "platform/qsgen/PathHelpers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string Home() {
  const char* home = std::getenv("HOME");
  // An empty HOME counts as unset, so callers get a non-empty string either way.
  return home && *home ? home : "/";
}

std::string WithSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir.push_back('/');
  return dir;
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// XDG_DOCUMENTS_DIR="$HOME/Documents" from user-dirs.dirs; empty when the
// file or the line is missing or the value is not a usable path.
std::string DocumentsFromUserDirs() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::string file =
      (config && *config ? std::string(config) : Home() + "/.config") + "/user-dirs.dirs";
  std::ifstream in(file);
  std::string line;
  const std::string key = "XDG_DOCUMENTS_DIR=";
  while (std::getline(in, line)) {
    const size_t start = line.find_first_not_of(" \t");
    // Leading blanks are allowed; a commented line starts with '#' and so does not match.
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    std::string value = line.substr(start + key.size());
    // The first matching line decides: a malformed value ends the search, and later lines are not
    // tried.
    if (value.size() < 2 || value.front() != '"') return {};
    const size_t close = value.find('"', 1);
    if (close == std::string::npos) return {};
    value = value.substr(1, close - 1);
    // With HOME=/home/u, "$HOME/Documents" loses its first five characters and becomes
    // "/home/u/Documents".
    if (value.rfind("$HOME", 0) == 0) value = Home() + value.substr(5);
    // Only absolute paths count; "$HOME/" alone means the home folder.
    if (value.empty() || value.front() != '/') return {};
    return value;
  }
  return {};
}

}  // namespace

CString GetDir(const char* path) {
  const std::string p = path ? path : "";
  const size_t slash = p.rfind('/');
  return slash == std::string::npos ? CString() : CString(p.substr(0, slash + 1).c_str());
}

BOOL FileExists(const char* path) {
  struct stat st {};
  return path != nullptr && *path && ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

CString ExpandPath(const char* path) {
  std::string p = path ? path : "";
  // Only the tilde is dropped, so the slash after it joins the two parts. "~name/a" is not
  // expanded and counts as relative.
  if (p == "~" || p.rfind("~/", 0) == 0) p = Home() + p.substr(1);
  if (p.empty() || p.front() != '/') {
    std::vector<char> cwd(4096);
    if (::getcwd(cwd.data(), cwd.size()) != nullptr) p = WithSlash(cwd.data()) + p;
  }
  // Noted before the split, which drops empty parts and with them a final slash.
  const bool trailing = !p.empty() && p.back() == '/';
  std::vector<std::string> parts;
  size_t pos = 0;
  while (pos <= p.size()) {
    size_t next = p.find('/', pos);
    if (next == std::string::npos) next = p.size();
    const std::string part = p.substr(pos, next - pos);
    if (part == "..") {
      // ".." at the root is ignored: "/a/../../b/" empties the list at the first "..", stays empty
      // at the second and ends as "/b/".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    pos = next + 1;
  }
  std::string out;
  for (const std::string& part : parts) out += "/" + part;
  if (out.empty() || trailing) out.push_back('/');
  return CString(out.c_str());
}

CString GetUserDocumentsDir() {
  std::string dir = DocumentsFromUserDirs();
  if (dir.empty() || !IsDirectory(dir)) {
    dir = Home() + "/Documents";
    if (!IsDirectory(dir)) dir = Home();
  }
  return CString(WithSlash(dir).c_str());
}
