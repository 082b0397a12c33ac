#pragma once

#include <string>

// Lower case for identifiers that are ASCII by definition (USB vendor and
// product ids, device names): sysfs writes hex in lower case, the Windows
// device tree in upper case, and a comparison must not care. Not for text a
// person reads, whose letters may lie outside ASCII.

namespace kelvry {

std::string asciiLowerCase(std::string text);

}  // namespace kelvry
