#pragma once

#include <filesystem>
#include <optional>
#include <string>

// A records file is a regular file or the name of a new one. A device, a
// pipe or a folder named as a store would have SQLite write its journal
// beside it (/dev/null-journal) or fail with words about transactions; on
// Windows the reserved device names (NUL, CON, COM1, \\.\COM3) name no
// file in any folder. Which names are devices is each platform's
// (device_name_posix.cpp, device_name_windows.cpp).

namespace kelvry {

// Why the path cannot be a records file, or nothing when it can.
std::optional<std::string> storeFileFault(const std::filesystem::path& path);

// Whether the platform reads the path as a device whatever the folders
// hold (Windows' reserved names); false on POSIX, where a device is a file
// of its own kind.
bool namesDevice(const std::filesystem::path& path);

}  // namespace kelvry
