#pragma once

// Why a store is opened: to keep records (an update), where it must take
// writes and is made when new, or to read them (--history), where a store
// that is not there is a mistyped name rather than one to create.

namespace kelvry {

enum class TStoreAccess { Write, Read };

}  // namespace kelvry
