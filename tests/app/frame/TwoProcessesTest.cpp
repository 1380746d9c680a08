// The real program twice: a second start hands its design to the first and
// ends at once; a first one that was killed does not stop the next start.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/SingleInstance.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

fs::path Program() {
  return fs::path(VL_TEST_OUT_DIR).parent_path() / "vorlant";
}

pid_t Start(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {Program().string()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw;
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, raw[0], nullptr, nullptr, raw.data(), environ) != 0) return -1;
  return pid;
}

// The exit status once the process ended within ms, else -1 (still runs).
int WaitFor(pid_t pid, int ms) {
  for (int waited = 0; waited < ms; waited += 50) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return -1;
}

bool WaitForSocket(const fs::path& socket, int ms) {
  for (int waited = 0; waited < ms; waited += 50) {
    if (fs::exists(socket)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

void Kill(pid_t pid) {
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
}

TEST(TwoProcesses, TheSecondHandsOverAndAKilledFirstIsNoObstacle) {
  if (!fs::exists(Program())) GTEST_SKIP() << "the program is not built";
  const std::string sample = std::string(VL_TEST_DATA_DIR) + "/sample_tree.QSSCH";
  const fs::path socket(CSingleInstanceChannel("vorlant").GetSocketPath().GetString());
  fs::remove(socket);

  const pid_t first = Start({});
  ASSERT_GT(first, 0);
  ASSERT_TRUE(WaitForSocket(socket, 30000));
  // The second ends at once, with success, without a window of its own.
  const pid_t second = Start({sample});
  ASSERT_GT(second, 0);
  EXPECT_EQ(WaitFor(second, 30000), 0);
  EXPECT_EQ(WaitFor(first, 200), -1) << "the first one keeps running";

  // Killed, its socket stays behind; the next start takes it over.
  Kill(first);
  const pid_t third = Start({sample});
  ASSERT_GT(third, 0);
  EXPECT_EQ(WaitFor(third, 4000), -1) << "the next start runs on its own";
  Kill(third);
}

}  // namespace
