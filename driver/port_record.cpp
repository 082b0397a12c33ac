#include "driver/port_record.h"

#include "firmware/identity_names.h"
#include "frontend/job_notifications.h"
#include "frontend/text_format.h"
#include "frontend/version_texts.h"

namespace kelvry {

std::string loggerClassName(const TLoggerAnswer& answer) {
  std::string name;
  getClassName(answer.classWord, kUnknownNumber, name);
  return name;
}

std::string loggerVersion(const TLoggerAnswer& answer) { return versionText(versionOfWord(answer.versionWord)); }

std::string loggerText(const std::optional<TLoggerAnswer>& answer) {
  if (!answer) return {};
  return loggerClassName(*answer) + " " + loggerVersion(*answer);
}

std::string imageText(const TBl3FileHeader& h) {
  std::string name;
  std::string print;
  getClassName(h.tarvo_class, h.tarvo_print, name);
  getPrintName(h.tarvo_print, print);
  return format("%s V%d.%.2d %s", name.c_str(), h.tarvo_verH, h.tarvo_verL, print.c_str());
}

}  // namespace kelvry
