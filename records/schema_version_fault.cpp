#include "records/schema_version_fault.h"

#include "records/schema_steps.h"

namespace kelvry {

std::optional<std::string> schemaVersionFault(int64_t version) {
  if (version > currentSchemaVersion())
    return "it was written by a newer version of this program (schema " + std::to_string(version) +
           ", this one knows " + std::to_string(currentSchemaVersion()) + ")";
  if (version < 0)
    return "its schema version " + std::to_string(version) + " is none this program ever wrote";
  return std::nullopt;
}

}  // namespace kelvry
