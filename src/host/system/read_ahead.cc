// Reading ahead for small reads in sequence.
#include "host/system/read_ahead.h"

#include <algorithm>
#include <cstring>

namespace corvan {

// Copies what the block holds of the bytes asked for, then reads the rest:
// a large rest straight into the buffer, a small one through the next
// block, until the buffer is full or the file ends.
bool ReadAhead::ReadSlowly(int64_t offset, std::span<uint8_t> buffer, size_t& bytes_read,
                           FileError& error, const Reader& read) {
  bytes_read = 0;
  while (bytes_read < buffer.size()) {
    const int64_t at = offset + static_cast<int64_t>(bytes_read);
    const int64_t block_end = block_offset_ + static_cast<int64_t>(block_bytes_);
    if (at >= block_offset_ && at < block_end) {
      const size_t from = static_cast<size_t>(at - block_offset_);
      const size_t count = std::min(buffer.size() - bytes_read, block_bytes_ - from);
      std::memcpy(buffer.data() + bytes_read, block_.data() + from, count);
      bytes_read += count;
      continue;
    }
    block_offset_ = at;
    block_bytes_ = 0;
    const std::span<uint8_t> rest = buffer.subspan(bytes_read);
    size_t got = 0;
    if (rest.size() >= capacity_ / 4) {
      if (!read(at, rest, got, error)) return false;
      bytes_read += got;
      break;  // the reader filled the rest, or the file ended
    }
    block_.resize(capacity_);
    if (!read(at, block_, got, error)) return false;
    block_bytes_ = got;
    if (got == 0) break;  // the end of the file
  }
  return true;
}

}  // namespace corvan
