#include "unwritable_path.h"

namespace kelvry::test {

// A file's read-only attribute stops every writer; a folder's stops none,
// so a folder is not offered here.
bool makeUnwritable(const std::filesystem::path& path) {
  if (std::filesystem::is_directory(path)) return false;
  using std::filesystem::perms;
  std::filesystem::permissions(path, perms::owner_write | perms::group_write | perms::others_write,
                               std::filesystem::perm_options::remove);
  return true;
}

void makeWritable(const std::filesystem::path& path) {
  std::error_code ignored;
  std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add,
                               ignored);
}

}  // namespace kelvry::test
