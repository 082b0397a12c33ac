#pragma once

#include <cstddef>
#include <string>

#include "records/attempt_record.h"
#include "records/record_store.h"

// An attempt whose program was killed, lost its power or its user's
// session stays written as running, in the state its last journal entry
// gave (erased, as a rule: the erase is the one step written before it
// happens). The next run on the same station closes it as interrupted, so
// that the history tells a technician which logger waits in its bootloader.

namespace kelvry {

// The result text of an attempt closed as interrupted.
inline constexpr std::string_view kInterruptedText = "The program ended before the attempt did.";

// The record as interrupted: its status, text and a newer revision.
TAttemptRecord interruptedAttempt(TAttemptRecord running);

// Closes the attempts of `station` in `store` whose process is gone;
// returns how many.
size_t closeInterruptedAttempts(IRecordStore& store, const std::string& station);

}  // namespace kelvry
