#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "records/store_file_fault.h"

namespace kelvry {

namespace {

// Reserved in every folder, with any extension: CON, PRN, AUX, NUL, COM0-9
// and LPT0-9 (and their superscript digits, which Windows reserves too).
bool isReservedName(std::string stem) {
  while (!stem.empty() && (stem.back() == ' ' || stem.back() == '.')) stem.pop_back();
  std::ranges::transform(stem, stem.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL" || stem == "CONIN$" || stem == "CONOUT$")
    return true;
  if (stem.size() < 4 || (stem.substr(0, 3) != "COM" && stem.substr(0, 3) != "LPT")) return false;
  const std::string digit = stem.substr(3);
  return (digit.size() == 1 && std::isdigit(static_cast<unsigned char>(digit[0]))) || digit == "\xC2\xB9" ||
         digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

}  // namespace

bool namesDevice(const std::filesystem::path& path) {
  const std::wstring text = path.native();
  // \\.\COM3, \\.\PhysicalDrive0, \\?\GLOBALROOT\...: the device namespace.
  if (text.starts_with(L"\\\\.\\") || text.starts_with(L"//./") || text.starts_with(L"\\\\?\\GLOBALROOT")) return true;
  const std::u8string utf8 = path.filename().u8string();
  const std::string name(utf8.begin(), utf8.end());
  return isReservedName(name.substr(0, name.find('.')));
}

}  // namespace kelvry
