/*
 * Works out both folders anew on each call, from environment variables first and fallbacks after,
 * and passes the results through WithSeparator so that a caller can append a file name directly.
 */
#include "app/settings/ProgramFolders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {
// "/opt/vl" becomes "/opt/vl/", "/opt/vl/" stays, and an empty path becomes "/".
CString WithSeparator(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return CString(std::move(dir));
}
}  // namespace

CString VlProgramDir() {
  if (const char* dir = std::getenv("VL_PROGRAM_DIR"); dir && *dir) return WithSeparator(dir);
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  // Without a readable link to the executable, the current directory stands in.
  if (error) return WithSeparator(std::filesystem::current_path(error).string());
  return WithSeparator(exe.parent_path().string());
}

CString VlUserDataDir() {
  std::string base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::string(home) + "/.local/share";
  } else {
    base = "/tmp";
  }
  const std::string dir = base + "/Vorlant";
  std::error_code error;
  std::filesystem::create_directories(dir, error);  // a failure shows when the file is opened
  return WithSeparator(dir);
}
