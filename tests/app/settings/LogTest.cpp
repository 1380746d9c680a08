/*
 * Checks the two logs against real files in a temporary folder that the fixture creates for each
 * test and removes afterwards. A test opens a log, writes through it and reads the file back with
 * Contents, often while the log is still open, which shows that nothing waits in a buffer.
 * CTraceLog differs from CTextLog in the banner it appends on opening. The last test also touches
 * the process-wide trace log and an environment variable, and puts both back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/settings/TextLog.h"
#include "app/settings/TraceLog.h"

namespace {

namespace fs = std::filesystem;

// One line break, 40 dashes, the 9 characters of the text, 50 dashes and a final line break: 1 +
// 40 + 9 + 50 + 1 = 101.
const std::string kBanner = "\n" + std::string(40, '-') + "New Start" + std::string(50, '-') + "\n";

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() /
            ("vl_log_" + std::to_string(getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }

  std::string Path(const char* name) const { return (m_dir / name).string(); }
  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path m_dir;
};

TEST_F(LogTest, BannerIs101CharactersAndEveryOpenAppendsOne) {
  ASSERT_EQ(kBanner.size(), 101u);
  const std::string path = Path("Quorlog.log");
  { std::ofstream(path) << "older lines\n"; }
  CTraceLog log;
  EXPECT_FALSE(log.IsOpen());
  ASSERT_TRUE(log.Open(path.c_str()));
  EXPECT_TRUE(log.IsOpen());
  EXPECT_EQ(Contents(path), "older lines\n" + kBanner);  // flushed at once
  log.Close();
  EXPECT_FALSE(log.IsOpen());
  ASSERT_TRUE(log.Open(path.c_str()));
  EXPECT_EQ(Contents(path), "older lines\n" + kBanner + kBanner);
}

TEST_F(LogTest, LinesAreFormattedAndOnDiskBeforeWriteReturns) {
  const std::string path = Path("trace.log");
  CTraceLog log;
  ASSERT_TRUE(log.Open(path.c_str()));
  EXPECT_TRUE(log.Write("\n*Start wire place"));
  EXPECT_TRUE(log.Write("      The points where : Grip (%d, %d), Place (%d, %d), Rotation : %d:", 1,
                        -2, 300, 400, 5));
  EXPECT_TRUE(log.Write("   %s", "Wire (0, 0) - (25, 0)"));
  // The log is still open here, so lines held back until Close would be missing from the file.
  EXPECT_EQ(Contents(path), kBanner +
                                "\n*Start wire place\n"
                                "      The points where : Grip (1, -2), Place (300, 400), "
                                "Rotation : 5:\n"
                                "   Wire (0, 0) - (25, 0)\n");
}

TEST_F(LogTest, LongLineIsCutTo511CharactersAndItsLineBreak) {
  struct Case {
    size_t length;
    size_t written;
  };
  // The limit applies to the text alone and the line break follows the cut: 511 characters fit
  // whole, 512 lose one, and the longest file is 512 bytes.
  const Case cases[] = {{510, 510}, {511, 511}, {512, 511}, {600, 511}, {100000, 511}};
  for (const Case& c : cases) {
    const std::string path = Path("long.log");
    // Opening appends, so the line of the previous case would otherwise still be in the file.
    fs::remove(path);
    CTextLog log;
    ASSERT_TRUE(log.Open(path.c_str()));
    const std::string text(c.length, 'x');
    EXPECT_TRUE(log.WriteLine("%s", text.c_str()));
    EXPECT_EQ(Contents(path), std::string(c.written, 'x') + "\n") << c.length;
  }
}

TEST_F(LogTest, WritingWhileClosedDoesNothing) {
  const std::string path = Path("closed.log");
  { std::ofstream(path) << "kept\n"; }
  CTraceLog trace;
  EXPECT_FALSE(trace.Write("line %d", 1));
  CTextLog text;
  EXPECT_FALSE(text.WriteLine("line %d", 1));
  EXPECT_FALSE(text.Clear());
  ASSERT_TRUE(text.Open(path.c_str()));
  text.Close();
  EXPECT_FALSE(text.WriteLine("after close"));
  EXPECT_EQ(Contents(path), "kept\n");  // the text log writes no banner
}

TEST_F(LogTest, ClearEmptiesTheFileWithoutBannerAndStaysOpen) {
  const std::string path = Path("clear.log");
  CTraceLog log;
  ASSERT_TRUE(log.Open(path.c_str()));
  log.Write("first");
  EXPECT_TRUE(log.Clear());
  EXPECT_TRUE(log.IsOpen());
  // Clearing also removes the banner from Open, and the next write has to start at the beginning
  // of the file.
  EXPECT_EQ(Contents(path), "");
  log.Write("second");
  EXPECT_EQ(Contents(path), "second\n");
  EXPECT_EQ(log.GetPath(), path.c_str());
}

TEST_F(LogTest, FailedOpenLeavesTheLogClosed) {
  CTraceLog log;
  EXPECT_FALSE(log.Open(Path("missing-folder/trace.log").c_str()));
  EXPECT_FALSE(log.IsOpen());
  EXPECT_FALSE(log.Write("nothing"));
  EXPECT_FALSE(log.Clear());
}

TEST_F(LogTest, AFullDiskClosesTheLogInsteadOfThrowing) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  CTextLog text;
  // This Linux device can be opened like a file, but each write to it fails as if the disk were
  // full. The failure therefore shows up on the first line, not in Open.
  ASSERT_TRUE(text.Open("/dev/full"));
  EXPECT_NO_THROW(EXPECT_FALSE(text.WriteLine("lost")));
  EXPECT_FALSE(text.IsOpen());
  CTraceLog trace;  // the banner cannot be written either
  EXPECT_NO_THROW(EXPECT_FALSE(trace.Open("/dev/full")));
  EXPECT_FALSE(trace.IsOpen());
}

TEST_F(LogTest, GlobalTraceLogLivesInTheUserDataFolder) {
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied because the pointer from getenv may no longer be valid after setenv.
  const std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", m_dir.c_str(), 1);
  EXPECT_EQ(CTraceLog::DefaultPath(), (m_dir / "Vorlant" / "Quorlog.log").string().c_str());
  // SetUp created just m_dir, so DefaultPath itself must have made this folder.
  EXPECT_TRUE(fs::is_directory(m_dir / "Vorlant"));
  if (old)
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");

  CTraceLog* log = GetTraceLog();
  EXPECT_EQ(log, GetTraceLog());
  // Holds as long as tests that opened the global log earlier in this process have closed it
  // again.
  EXPECT_FALSE(log->IsOpen());  // closed until asked for
  log->SetOrigin(CPoint(100, -50));
  EXPECT_EQ(log->GetOrigin(), CPoint(100, -50));
  // The object outlives this test, so its origin goes back to zero for the next user.
  log->SetOrigin(CPoint());
}

}  // namespace
