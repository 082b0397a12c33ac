#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

// How long bytes take on a serial line at a baud rate: each byte travels as
// a start bit, 8 data bits and a stop bit. The virtual logger paces its
// replies by it, on a pseudo-terminal and in memory alike, so that a host
// meets a real line's timing. No baud rate (0) is no pacing.

namespace kelvry::sim {

inline constexpr int kBitsPerByte = 10;

inline std::chrono::microseconds wireTime(size_t bytes, int baud) {
  if (baud <= 0) return std::chrono::microseconds(0);
  return std::chrono::microseconds(static_cast<int64_t>(bytes) * kBitsPerByte * 1'000'000 / baud);
}

}  // namespace kelvry::sim
