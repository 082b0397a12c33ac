#include <windows.h>

#include <charconv>
#include <cstdint>

#include "records/process_token.h"

namespace kelvry {

namespace {

// The process's creation time in 100 ns steps since 1601; 0 when the
// process cannot be asked (gone, or not ours to ask).
uint64_t creationTime(HANDLE process) {
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
  return (uint64_t{created.dwHighDateTime} << 32) | created.dwLowDateTime;
}

}  // namespace

std::string thisProcessToken() {
  return std::to_string(GetCurrentProcessId()) + ":" + std::to_string(creationTime(GetCurrentProcess()));
}

bool processIsGone(const std::string& token) {
  const size_t colon = token.find(':');
  if (colon == std::string::npos) return true;
  DWORD pid = 0;
  uint64_t started = 0;
  const char* text = token.data();
  if (std::from_chars(text, text + colon, pid).ec != std::errc() ||
      std::from_chars(text + colon + 1, text + token.size(), started).ec != std::errc())
    return true;
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  // Another user's process cannot be opened: it is there.
  if (!process) return GetLastError() != ERROR_ACCESS_DENIED;
  DWORD exitCode = 0;
  const bool running = GetExitCodeProcess(process, &exitCode) && exitCode == STILL_ACTIVE;
  const bool same = creationTime(process) == started;
  CloseHandle(process);
  return !running || !same;
}

}  // namespace kelvry
