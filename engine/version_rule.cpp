#include "engine/version_rule.h"

namespace kelvry {

TFirmwareVersion versionOfWord(uint16_t word) { return {word >> 8, word & 0xFF}; }

uint16_t wordOfVersion(TFirmwareVersion version) {
  return static_cast<uint16_t>(((version.majorPart & 0xFF) << 8) | (version.minorPart & 0xFF));
}

TVersionStep versionStep(std::optional<TFirmwareVersion> running, TFirmwareVersion image) {
  if (!running) return TVersionStep::Unknown;
  if (image > *running) return TVersionStep::Newer;
  return image == *running ? TVersionStep::Same : TVersionStep::Older;
}

TVersionVerdict versionVerdict(std::optional<TFirmwareVersion> running, TFirmwareVersion image,
                               TVersionAllowances allowed) {
  switch (versionStep(running, image)) {
    case TVersionStep::Newer:
    case TVersionStep::Unknown: return TVersionVerdict::Install;
    case TVersionStep::Same:
      return allowed.sameVersion == TSameVersion::Update ? TVersionVerdict::Install : TVersionVerdict::LeaveAlone;
    case TVersionStep::Older:
      switch (allowed.olderImage) {
        case TOlderImage::Allow: return TVersionVerdict::Install;
        case TOlderImage::Ask: return TVersionVerdict::Ask;
        case TOlderImage::Refuse: break;
      }
      break;
  }
  return TVersionVerdict::Refuse;
}

}  // namespace kelvry
