/*
 * Builds the files that register the program with a freedesktop.org desktop and has helper
 * programs refresh the desktop's caches. Registration writes the icons, then the desktop entry,
 * then the mime package. Each goes through WriteIfChanged, whose result drives the count and, for
 * the last two, whether a cache tool runs. The data folder and the executable's path are worked
 * out by separate functions and passed in by the caller; if either is empty, nothing is written.
 */
#include "app/DesktopIntegration.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "resources/Resource.h"
#include "resources/UiTables.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as empty text, so it differs from any non-empty text and gets
// written again.
std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// TRUE when the file was written.
bool WriteIfChanged(const fs::path& path, const std::string& text) {
  std::error_code error;
  if (fs::exists(path, error) && ReadWhole(path) == text) return false;
  // The error_code form does not throw on a file system error. A folder that could not be made
  // shows up below as a stream that fails to open, and the answer is false.
  fs::create_directories(path.parent_path(), error);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return static_cast<bool>(out);
}

// Runs a helper found on PATH with one argument, without a shell and
// with its output dropped; nothing when it is not installed.
void RunQuietly(const char* program, const std::string& arg) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The redirections apply in the child only; this process keeps its own output.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // argv wants writable char pointers, so local copies supply the storage.
  std::string name = program;
  std::string argument = arg;
  char* argv[] = {name.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program, &actions, nullptr, argv, environ) == 0) {
    int status = 0;
    // Waiting reaps the child, so no zombie is left; its exit status is not looked at.
    waitpid(pid, &status, 0);
  }
  posix_spawn_file_actions_destroy(&actions);
}

const char* PictureSvg(UINT id) {
  const VlPicture* picture = VlFindPicture(id);
  // Empty text rather than null, because the callers turn the result into a std::string.
  return picture != nullptr ? picture->svg : "";
}

}  // namespace

std::string VlDesktopDataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // An unset, empty or relative value is passed over in favour of the home folder.
  if (xdg != nullptr && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "/tmp") + "/.local/share";
}

std::string VlRunningExecutable() {
  std::error_code error;
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  // VlRegisterDesktopFiles takes the empty path as a reason to do nothing.
  return error ? std::string() : exe.string();
}

// Quoting must come before the entry file's escaping, since the backslashes it adds need doubling
// too. For example a$b%c first becomes "a\$b%c" and then "a\\$b%%c".
std::string VlDesktopExecArgument(const std::string& arg) {
  std::string quoted = "\"";
  for (char c : arg) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  std::string escaped;
  for (char c : quoted) {
    if (c == '\\')
      escaped += "\\\\";
    else if (c == '%')
      escaped += "%%";
    else if (c == '\n' || c == '\r' || c == '\t')
      escaped += ' ';  // a value is one line
    else
      escaped += c;
  }
  return escaped;
}

int VlRegisterDesktopFiles(const std::string& dataHome, const std::string& executable) {
  if (dataHome.empty() || executable.empty()) return 0;
  int written = 0;
  // An exception ends the sequence where it arises; files written before it stay in place and stay
  // counted.
  try {
    const fs::path data(dataHome);
    const fs::path icons = data / "icons" / "hicolor" / "scalable";
    if (WriteIfChanged(icons / "apps" / "vorlant.svg", PictureSvg(IDI_MAINFRAME))) ++written;
    if (WriteIfChanged(icons / "mimetypes" / "application-x-vorlant-design.svg",
                       PictureSvg(IDI_DESIGN)))
      ++written;

    // The %f is added outside the escaped path, so it remains a field code that the desktop
    // replaces with the file to open.
    const std::string entry =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Vorlant\n"
        "GenericName=Schematic editor\n"
        "Comment=Draw and edit schematic designs\n"
        "Exec=" + VlDesktopExecArgument(executable) + " %f\n"
        "Icon=vorlant\n"
        "Terminal=false\n"
        "MimeType=application/x-vorlant-design;\n"
        "Categories=Graphics;Engineering;\n";
    const fs::path applications = data / "applications";
    if (WriteIfChanged(applications / "vorlant.desktop", entry)) {
      ++written;
      RunQuietly("update-desktop-database", applications.string());
    }

    // A glob without case-sensitive="true" matches in any case.
    const std::string mime =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"application/x-vorlant-design\">\n"
        "    <comment>Vorlant Document</comment>\n"
        "    <icon name=\"application-x-vorlant-design\"/>\n"
        "    <glob pattern=\"*.qssch\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n";
    // The package file lies in a subfolder, but the tool takes the mime folder above it.
    const fs::path mimeRoot = data / "mime";
    if (WriteIfChanged(mimeRoot / "packages" / "vorlant.xml", mime)) {
      ++written;
      RunQuietly("update-mime-database", mimeRoot.string());
    }
  } catch (...) {
  }
  return written;
}
