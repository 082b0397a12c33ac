#include <unistd.h>

#include <fstream>
#include <sstream>

#include "records/process_token.h"

namespace kelvry {

namespace {

// The 22nd field of /proc/<pid>/stat: when the process started, in clock
// ticks since boot; empty for a process that has ended, also one that
// waits as a zombie for its parent to collect it (state Z or X, field 3).
// The command's name (field 2) may hold spaces and parentheses, so the
// fields are counted from its closing parenthesis.
std::string startTicks(const std::string& pid) {
  std::ifstream file("/proc/" + pid + "/stat");
  std::string stat;
  if (!std::getline(file, stat)) return {};
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return {};
  std::istringstream rest(stat.substr(close + 1));
  std::string field;
  for (int index = 3; index <= 22 && rest >> field; ++index) {
    if (index == 3 && (field == "Z" || field == "X")) return {};
    if (index == 22) return field;
  }
  return {};
}

}  // namespace

std::string thisProcessToken() {
  const std::string pid = std::to_string(::getpid());
  return pid + ":" + startTicks(pid);
}

bool processIsGone(const std::string& token) {
  const size_t colon = token.find(':');
  if (colon == std::string::npos || colon == 0) return true;
  const std::string pid = token.substr(0, colon);
  if (pid.find_first_not_of("0123456789") != std::string::npos) return true;
  const std::string started = startTicks(pid);
  return started.empty() || started != token.substr(colon + 1);
}

}  // namespace kelvry
