/*
 * Checks the channel by which a later start of the program passes its command line to the one
 * already running, over a local socket in the user's runtime folder. Each test points
 * XDG_RUNTIME_DIR at a new folder, so a real running program is not touched. The first channel
 * answers from the message loop of the test thread, so the later start runs on another thread
 * while this one keeps the loop going.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "platform/ui/SingleInstance.h"
#include "platform/ui/TestDriver.h"

namespace {

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vltest::EnsureApplication();
    // Socket paths are short: a folder of its own under the temporary one.
    char dir[] = "/tmp/vl-rt-XXXXXX";
    // mkdtemp writes the chosen name over the X characters, so dir has to be a writable array.
    ASSERT_NE(::mkdtemp(dir), nullptr);
    m_dir = dir;
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    // An unset variable is kept as an empty string, which TearDown takes as the sign to unset it
    // again.
    m_old = old ? old : "";
    ::setenv("XDG_RUNTIME_DIR", m_dir.c_str(), 1);
  }
  void TearDown() override {
    std::filesystem::remove_all(m_dir);
    if (m_old.empty())
      ::unsetenv("XDG_RUNTIME_DIR");
    else
      ::setenv("XDG_RUNTIME_DIR", m_old.c_str(), 1);
  }
  // A later start on another thread: it blocks until the first answers,
  // so this thread keeps the loop running meanwhile.
  static CSingleInstanceChannel::Claim SecondStart(const char* name, const CString& line) {
    // The name and the line are captured by value, so the thread works on its own copies.
    auto result = std::async(std::launch::async, [name, line] {
      CSingleInstanceChannel second(name);
      return second.ClaimOrHandOver(line, 3000);
    });
    // A wait of 0 ms only asks whether the thread is done; between questions the loop runs for 10
    // ms, which gives the first channel its chance to answer.
    while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
      vltest::PumpFor(10);
    return result.get();
  }

  std::filesystem::path m_dir;
  std::string m_old;
};

TEST_F(SingleInstanceTest, ASecondStartHandsItsCommandLineToTheFirst) {
  CSingleInstanceChannel first("vorlant");
  std::vector<std::string> got;
  // Set before the claim, so no line can arrive while there is no handler.
  first.SetHandler([&](const CString& line) { got.push_back(static_cast<const char*>(line)); });
  ASSERT_EQ(first.ClaimOrHandOver("", 1000), CSingleInstanceChannel::Claim::first);
  EXPECT_TRUE(first.IsListening());
  EXPECT_EQ(std::filesystem::path(static_cast<const char*>(first.GetSocketPath())).parent_path(), m_dir);
  struct stat st {};
  ASSERT_EQ(::stat(first.GetSocketPath(), &st), 0);
  // 077 covers all rights of the group and of others; none of them may be set.
  EXPECT_EQ(st.st_mode & 077, 0u) << "others may not connect";

  // The empty line matters too: a start without arguments must still reach the handler, as an
  // empty string.
  const char* lines[] = {"/home/u/My designs/amp \xC3\xA9.QSSCH", ""};
  for (const char* line : lines)
    EXPECT_EQ(SecondStart("vorlant", line), CSingleInstanceChannel::Claim::handedOver) << line;
  vltest::PumpUntilIdle();
  EXPECT_EQ(got, (std::vector<std::string>{lines[0], lines[1]}));
  // Another program name is another channel.
  CSingleInstanceChannel other("vorlant-other");
  // The first channel is still listening here, so this claim succeeds only because the name
  // differs.
  EXPECT_EQ(other.ClaimOrHandOver("x", 500), CSingleInstanceChannel::Claim::first);
}

TEST_F(SingleInstanceTest, ASocketNobodyAnswersOnIsTakenOver) {
  std::string path;
  {
    // Used only to learn the socket path; it makes no claim and is gone before the stale file is
    // made.
    CSingleInstanceChannel probe("vorlant");
    path = static_cast<const char*>(probe.GetSocketPath());
  }
  // What a killed program leaves: the socket file, nobody listening.
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // Copies at most one byte less than the field holds; the address was zeroed, so the path stays
  // terminated.
  std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
  ::close(fd);
  // Closing a bound socket does not remove its file, and that file is the leftover this test
  // needs.
  ASSERT_TRUE(std::filesystem::exists(path));

  CSingleInstanceChannel first("vorlant");
  std::string got;
  first.SetHandler([&](const CString& line) { got = static_cast<const char*>(line); });
  EXPECT_EQ(first.ClaimOrHandOver("", 1000), CSingleInstanceChannel::Claim::first);
  // Shows that the socket taken over really works: the next start reaches it like any other.
  EXPECT_EQ(SecondStart("vorlant", "/d/next.QSSCH"), CSingleInstanceChannel::Claim::handedOver);
  vltest::PumpUntilIdle();
  EXPECT_EQ(got, "/d/next.QSSCH");
}

TEST_F(SingleInstanceTest, AnOversizedCommandLineIsNotSent) {
  CSingleInstanceChannel first("vorlant");
  int calls = 0;
  first.SetHandler([&](const CString&) { ++calls; });
  ASSERT_EQ(first.ClaimOrHandOver("", 1000), CSingleInstanceChannel::Claim::first);
  // One byte over the limit, the smallest size that must be refused.
  std::string huge(CSingleInstanceChannel::kMaxMessage + 1, 'a');
  EXPECT_EQ(SecondStart("vorlant", CString(huge.c_str())), CSingleInstanceChannel::Claim::failed);
  vltest::PumpUntilIdle();
  EXPECT_EQ(calls, 0);
  // The refused line leaves the first channel as it was, still ready for later starts.
  EXPECT_TRUE(first.IsListening());
}

}  // namespace
