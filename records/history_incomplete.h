#pragma once

#include "records/record_store_error.h"

// A history that could be read only in part: a server that did not answer,
// while this bench's queue for it did. The rows handed out before it was
// thrown are true but not the whole answer, and a front end must say so.

namespace kelvry {

class THistoryIncomplete : public TRecordStoreError {
 public:
  using TRecordStoreError::TRecordStoreError;
};

}  // namespace kelvry
