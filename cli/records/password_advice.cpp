#include "cli/records/password_advice.h"

#include "driver/program_name.h"
#include "records/password_mask.h"
#include "records/store_location.h"

namespace kelvry::cli {

void adviseAgainstPasswordInAddress(const std::string& location, std::ostream& err) {
  if (parseStoreLocation(location).engine != TStoreEngine::PostgreSQL || !hasPassword(location)) return;
  err << kCliPrefix
      << "--records: the password in the address is seen by other users and kept in the shell's history; put it "
         "in the password file (~/.pgpass, on Windows %APPDATA%\\postgresql\\pgpass.conf), a service file or "
         "PGPASSWORD instead\n";
}

}  // namespace kelvry::cli
