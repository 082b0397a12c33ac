#include "serial/serialcomm_ports.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "text/ascii_case.h"

namespace kelvry {

namespace {

constexpr std::array<std::string_view, 2> kUsbDevicePrefixes = {"\\device\\vcp", "\\device\\usbser"};

bool isUsbVirtualComDevice(const std::string& deviceName) {
  const std::string lower = asciiLowerCase(deviceName);
  return std::any_of(kUsbDevicePrefixes.begin(), kUsbDevicePrefixes.end(),
                     [&](std::string_view prefix) { return lower.starts_with(prefix); });
}

}  // namespace

std::vector<std::string> usbVirtualComPorts(const std::vector<TSerialCommValue>& values) {
  std::vector<std::string> ports;
  for (const TSerialCommValue& value : values) {
    if (isUsbVirtualComDevice(value.deviceName)) ports.push_back(value.portName);
  }
  return ports;
}

}  // namespace kelvry
