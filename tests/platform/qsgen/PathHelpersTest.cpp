// The framework module's path helpers and the design manager's observer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/qsgen/DesignManager.h"
#include "platform/qsgen/PathHelpers.h"

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for the scope; the old value comes back.
class EnvScope {
 public:
  // The old value is copied into a string because setenv may invalidate the pointer getenv
  // returned. The name is kept as a bare pointer and must outlive the scope.
  EnvScope(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    // Tells a variable that was unset from one that was set but empty, so the destructor knows
    // whether to restore or remove it. It has to be read before setenv.
    m_had = std::getenv(name) != nullptr;
    ::setenv(name, value.c_str(), 1);
  }
  ~EnvScope() {
    if (m_had)
      ::setenv(m_name, m_old.c_str(), 1);
    else
      ::unsetenv(m_name);
  }

 private:
  const char* m_name;
  std::string m_old;
  bool m_had = false;
};

// Wipes the folder on each call, so asking again for the same name gives an empty one and nothing
// is left over from an earlier run.
fs::path Scratch(const char* name) {
  const fs::path dir = fs::path(VL_TEST_OUT_DIR) / "path-helpers" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

TEST(PathHelpers, GetDirKeepsTheTrailingSeparator) {
  struct Case {
    const char* path;
    const char* dir;
  };
  // The cut comes after the last slash: "/a.b/c" gives "/a.b/" whatever dots the folder has, and a
  // bare file name gives an empty string.
  const Case cases[] = {
      {"/a/b/board.QSSCH", "/a/b/"}, {"/board", "/"},   {"board.QSSCH", ""},
      {"/a.b/c", "/a.b/"},           {"/a/b/", "/a/b/"}, {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_STREQ(GetDir(c.path).GetString(), c.dir);
  }
  EXPECT_STREQ(GetDir(nullptr).GetString(), "");
}

TEST(PathHelpers, ExpandPathResolvesHomeWorkingFolderAndDots) {
  const fs::path dir = Scratch("expand");
  const EnvScope home("HOME", dir.string());
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  const std::string here = cwd;
  struct Case {
    const char* name;
    const char* path;
    std::string expanded;
  };
  // In "/a/./b/../c" the single dot vanishes and the double dot takes "b" away, leaving "/a/c";
  // above the root there is nothing to take, so "/../a" is "/a". The designs folder is not
  // created, so the expansion may not depend on the path existing.
  const Case cases[] = {
      {"home", "~/designs/a.QSSCH", dir.string() + "/designs/a.QSSCH"},
      {"home alone", "~", dir.string()},
      {"relative", "x/y.QSSCH", here + "/x/y.QSSCH"},
      {"dots", "/a/./b/../c", "/a/c"},
      {"above the root", "/../a", "/a"},
      {"trailing separator kept", "/a/b/", "/a/b/"},
      {"root", "/", "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(ExpandPath(c.path).GetString(), c.expanded.c_str());
  }
}

TEST(PathHelpers, FileExistsOnlyForFiles) {
  const fs::path dir = Scratch("exists");
  // The unnamed stream closes at the end of the statement, so the file is complete before it is
  // tested.
  std::ofstream(dir / "a.txt") << "a";
  fs::create_symlink(dir / "a.txt", dir / "link");
  // Creating a link does not require its target, so this one points at nothing. A link is judged
  // by what it leads to: the first counts as a file, this one does not.
  fs::create_symlink(dir / "gone", dir / "dangling");
  EXPECT_TRUE(FileExists((dir / "a.txt").c_str()));
  EXPECT_TRUE(FileExists((dir / "link").c_str()));
  EXPECT_FALSE(FileExists((dir / "dangling").c_str()));
  EXPECT_FALSE(FileExists(dir.c_str()));
  EXPECT_FALSE(FileExists((dir / "missing").c_str()));
  EXPECT_FALSE(FileExists(""));
  EXPECT_FALSE(FileExists(nullptr));
}

TEST(PathHelpers, DocumentsFolderFromTheUserDirsFileElseDocumentsElseHome) {
  struct Case {
    const char* name;
    const char* userDirsLine;  // null: no user-dirs file
    bool makeNamed;            // the folder the line names exists
    bool makeDocuments;        // ~/Documents exists
    const char* expected;      // below the home folder
  };
  // The third case creates the folder and still expects Documents, so it is the missing $HOME in
  // the value that rules it out, not a missing folder.
  const Case cases[] = {
      {"named by the user-dirs file", "XDG_DOCUMENTS_DIR=\"$HOME/Papiere\"", true, true,
       "Papiere/"},
      {"named folder missing", "XDG_DOCUMENTS_DIR=\"$HOME/Papiere\"", false, true, "Documents/"},
      {"relative value ignored", "XDG_DOCUMENTS_DIR=\"Papiere\"", true, true, "Documents/"},
      {"no user-dirs file", nullptr, false, true, "Documents/"},
      {"nothing: the home folder", nullptr, false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path home = Scratch("documents");
    const EnvScope homeVar("HOME", home.string());
    // Set as well as HOME, since a value from the surrounding environment could lead to another
    // user-dirs file. Both variables are restored at the end of each turn.
    const EnvScope config("XDG_CONFIG_HOME", (home / ".config").string());
    fs::create_directories(home / ".config");
    if (c.userDirsLine != nullptr)
      std::ofstream(home / ".config" / "user-dirs.dirs")
          << "# written by xdg-user-dirs-update\n"
          << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
          << c.userDirsLine << "\n";
    if (c.makeNamed) fs::create_directories(home / "Papiere");
    if (c.makeDocuments) fs::create_directories(home / "Documents");
    // The slash is added here even when the expected part is empty, so the home folder too must
    // come back with a trailing separator.
    EXPECT_STREQ(GetUserDocumentsDir().GetString(), (home.string() + "/" + c.expected).c_str());
  }
}

TEST(DesignManager, EntriesReachTheObserverWithTheirPath) {
  std::vector<std::pair<int, std::string>> seen;
  // The observer refers to the local vector, so it has to be replaced before the test returns. The
  // previous one is kept to be put back at the end.
  CDesignManager::Observer before = CDesignManager::SetObserver(
      [&](int code, const CString& path) { seen.emplace_back(code, path.GetString()); });
  CDesignManager("/d/a.QSSCH").AddLogEntry(CDesignManager::kOpened);
  CDesignManager("/d/b.QSSCH").AddLogEntry(CDesignManager::kRenaming);
  CDesignManager(nullptr).AddLogEntry(CDesignManager::kSaved);
  // The codes are written as numbers on purpose of the comparison: kOpened must be 1, kRenaming 23
  // and kSaved 2. A null path arrives as an empty string.
  const std::vector<std::pair<int, std::string>> expected = {
      {1, "/d/a.QSSCH"}, {23, "/d/b.QSSCH"}, {2, ""}};
  EXPECT_EQ(seen, expected);
  // Without an observer the entries go nowhere, and nothing breaks.
  CDesignManager::SetObserver(nullptr);
  CDesignManager("/d/c.QSSCH").AddLogEntry(CDesignManager::kPrinted);
  EXPECT_EQ(seen.size(), 3u);
  CDesignManager::SetObserver(std::move(before));
}

}  // namespace
