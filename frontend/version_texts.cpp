#include "frontend/version_texts.h"

#include "frontend/text_format.h"

namespace kelvry {

namespace {

std::string olderThan(std::optional<TFirmwareVersion> running, TFirmwareVersion image) {
  const std::string firmware = running ? " " + versionText(*running) : std::string();
  return "The image " + versionText(image) + " is older than the logger's firmware" + firmware;
}

}  // namespace

std::string versionText(TFirmwareVersion version) { return format("V%d.%.2d", version.majorPart, version.minorPart); }

std::string sameVersionLine(TFirmwareVersion running) {
  return "The logger already runs " + versionText(running) + "; the same version is installed again.";
}

std::string olderImageLine(TFirmwareVersion running, TFirmwareVersion image) {
  return olderThan(running, image) + "; it is installed as allowed.";
}

std::string leftAloneText(TFirmwareVersion running) {
  return "The logger already runs " + versionText(running) + "; it was not erased.";
}

std::string olderImageRefusedText(std::optional<TFirmwareVersion> running, TFirmwareVersion image,
                                  TPortChooser where) {
  const std::string advice = where == TPortChooser::Window
                                 ? "Start the update again and answer Yes to install the older firmware."
                                 : "Give --allow-older to install the older firmware.";
  return olderThan(running, image) + "; it was not installed and the logger was not erased. " + advice;
}

std::string olderImageQuestion(TFirmwareVersion running, TFirmwareVersion image) {
  return olderThan(running, image) + ".\r\nInstall the older firmware anyway?";
}

}  // namespace kelvry
