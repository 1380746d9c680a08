/*
 * Checks how the program registers itself with a Linux desktop: the quoting of its path in the
 * desktop entry, and the files written below a data folder. The quoting is compared path by path
 * with the exact text expected in the file. The registration test runs several calls on one folder
 * in a fixed order, since each call's count of written files depends on what the calls before it
 * left there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/DesktopIntegration.h"

namespace fs = std::filesystem;

namespace {

// A missing file gives an empty text, so the searches for expected lines fail with a normal test
// message.
std::string Read(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(DesktopIntegration, ExecArgumentsCannotAddArgumentsOrFieldCodes) {
  struct Case {
    const char* name;
    const char* path;
    const char* exec;  // as the entry file holds it
  };
  // Two layers of escaping meet here. Inside the quotes a quote, dollar, backtick or backslash
  // gets a backslash, and the entry file's own string rule then doubles each backslash. So one
  // backslash in the path ends as four, and a dollar as two backslashes and the dollar. A percent
  // sign is doubled so that it starts no field code, and a line break becomes a blank so that it
  // starts no new key.
  const Case cases[] = {
      {"plain", "/usr/bin/vorlant", "\"/usr/bin/vorlant\""},
      {"blanks", "/opt/my tools/vorlant", "\"/opt/my tools/vorlant\""},
      {"quote", "/opt/a\"b/vorlant", "\"/opt/a\\\\\"b/vorlant\""},
      {"dollar and backtick", "/opt/$x`y`/vorlant", "\"/opt/\\\\$x\\\\`y\\\\`/vorlant\""},
      {"backslash", "/opt/a\\b/vorlant", "\"/opt/a\\\\\\\\b/vorlant\""},
      {"field code", "/opt/100%f/vorlant", "\"/opt/100%%f/vorlant\""},
      {"line break", "/opt/a\nExec=evil/vorlant", "\"/opt/a Exec=evil/vorlant\""},
  };
  for (const Case& c : cases) EXPECT_EQ(VlDesktopExecArgument(c.path), c.exec) << c.name;
}

TEST(DesktopIntegration, FilesAreWrittenOnceAndRewrittenWhenTheProgramMoves) {
  const fs::path data = fs::path(VL_TEST_OUT_DIR) / "desktop-data";
  // The folder outlives a test run. Files left from an earlier run would count as unchanged, and
  // the first call would return less than 4.
  fs::remove_all(data);
  EXPECT_EQ(VlRegisterDesktopFiles(data.string(), "/opt/vorlant/bin/vorlant"), 4);
  const std::string entry = Read(data / "applications" / "vorlant.desktop");
  EXPECT_NE(entry.find("Exec=\"/opt/vorlant/bin/vorlant\" %f\n"), std::string::npos);
  EXPECT_NE(entry.find("MimeType=application/x-vorlant-design;\n"), std::string::npos);
  EXPECT_NE(entry.find("Icon=vorlant\n"), std::string::npos);
  const std::string mime = Read(data / "mime" / "packages" / "vorlant.xml");
  EXPECT_NE(mime.find("type=\"application/x-vorlant-design\""), std::string::npos);
  EXPECT_NE(mime.find("<comment>Vorlant Document</comment>"), std::string::npos);
  EXPECT_NE(mime.find("<glob pattern=\"*.qssch\"/>"), std::string::npos);
  // Without this attribute the pattern matches in any case, so *.qssch also covers files saved as
  // .QSSCH.
  EXPECT_EQ(mime.find("case-sensitive"), std::string::npos);
  EXPECT_TRUE(fs::exists(data / "icons" / "hicolor" / "scalable" / "apps" / "vorlant.svg"));

  // Unchanged: nothing written. Moved: only the entry.
  EXPECT_EQ(VlRegisterDesktopFiles(data.string(), "/opt/vorlant/bin/vorlant"), 0);
  // Of the written files just the desktop entry contains the program's path, hence a count of 1.
  EXPECT_EQ(VlRegisterDesktopFiles(data.string(), "/usr/local/bin/vorlant"), 1);
  // Nowhere to write: silent.
  EXPECT_EQ(VlRegisterDesktopFiles("/proc/no-such-folder", "/usr/bin/vorlant"), 0);
}

}  // namespace
