#include "records/store_file_fault.h"

namespace kelvry {

// A POSIX device is a file of its own kind, which storeFileFault sees.
bool namesDevice(const std::filesystem::path& /*path*/) { return false; }

}  // namespace kelvry
