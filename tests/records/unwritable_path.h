#pragma once

#include <filesystem>

// A file or folder that the tests' own user cannot write, also when the
// tests run as root (where file modes stop nothing): each platform makes
// one its own way (unwritable_path_posix.cpp, unwritable_path_windows.cpp).

namespace kelvry::test {

// False when this machine offers no way to make `path` unwritable for the
// tests' user; the case is then skipped.
bool makeUnwritable(const std::filesystem::path& path);

// Undoes makeUnwritable, so that the case's folder can be removed.
void makeWritable(const std::filesystem::path& path);

}  // namespace kelvry::test
