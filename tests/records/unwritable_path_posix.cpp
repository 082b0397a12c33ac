#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/fs.h>
#endif

#include "unwritable_path.h"

namespace kelvry::test {

namespace {

namespace fs = std::filesystem;

constexpr auto kWrites = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;

// Root writes whatever the mode says; an immutable file or folder
// (chattr +i, which root may set on most Linux file systems) it cannot.
bool setImmutable([[maybe_unused]] const fs::path& path, [[maybe_unused]] bool on) {
#ifdef __linux__
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
  done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return done;
#else
  return false;
#endif
}

}  // namespace

bool makeUnwritable(const fs::path& path) {
  fs::permissions(path, kWrites, fs::perm_options::remove);
  return ::geteuid() != 0 || setImmutable(path, true);
}

void makeWritable(const fs::path& path) {
  if (::geteuid() == 0) setImmutable(path, false);
  std::error_code ignored;
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, ignored);
}

}  // namespace kelvry::test
