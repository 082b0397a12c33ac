#include "records/store_file_fault.h"

namespace kelvry {

std::optional<std::string> storeFileFault(const std::filesystem::path& path) {
  if (namesDevice(path)) return "it names a device, not a file";
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (status.type() == std::filesystem::file_type::not_found || std::filesystem::is_regular_file(status))
    return std::nullopt;
  if (std::filesystem::is_directory(status)) return "it is a folder, not a file";
  if (error) return "it cannot be looked at (" + error.message() + ")";
  return "it is a device or a pipe, not a regular file";
}

}  // namespace kelvry
