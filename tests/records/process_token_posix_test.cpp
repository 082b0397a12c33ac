// A process that was killed and waits as a zombie for its parent to
// collect it has ended: its attempts are interrupted, whatever /proc still
// shows of it.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "records/process_token.h"

namespace kelvry {
namespace {

char processState(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(file, stat);
  const size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}

TEST(ProcessToken, ThisProcessIsThereAndAZombieIsGone) {
  EXPECT_FALSE(processIsGone(thisProcessToken()));
  for (const char* token : {"", "4711", ":", "abc:1", "4194305:1"}) EXPECT_TRUE(processIsGone(token)) << token;

  std::array<int, 2> pipe{};
  ASSERT_EQ(::pipe(pipe.data()), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::string token = thisProcessToken();
    (void)!::write(pipe[1], token.data(), token.size());
    ::_exit(0);
  }
  ::close(pipe[1]);
  std::array<char, 64> buffer{};
  const ssize_t read = ::read(pipe[0], buffer.data(), buffer.size());
  ::close(pipe[0]);
  ASSERT_GT(read, 0);
  const std::string token(buffer.data(), static_cast<size_t>(read));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (processState(child) != 'Z' && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(processState(child), 'Z');
  EXPECT_TRUE(processIsGone(token)) << token;
  ::waitpid(child, nullptr, 0);
  EXPECT_TRUE(processIsGone(token)) << token;
}

}  // namespace
}  // namespace kelvry
