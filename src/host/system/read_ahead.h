// Small reads of a file in sequence, served from one large block read
// ahead: a copy that takes a file 256 bytes at a time costs one system
// call per kReadAheadBytes instead of one per piece. Reads behave as
// OpenFile::ReadAt promises: up to the bytes asked for at the offset, fewer
// only where the file ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "ports/file_service.h"

namespace corvan {

// How much is read ahead at a time.
inline constexpr size_t kReadAheadBytes = 128 * 1024;

class ReadAhead {
 public:
  // Reads up to into.size() bytes at offset, fewer only at the end.
  using Reader = std::function<bool(int64_t offset, std::span<uint8_t> into, size_t& bytes_read,
                                    FileError& error)>;

  explicit ReadAhead(size_t block_bytes = kReadAheadBytes) : capacity_(block_bytes) {}

  // Reads as Reader does, from the block where it holds the bytes asked
  // for, else after reading the next block; what a large read (a quarter
  // block or more) wants beyond the block goes straight to the reader.
  template <typename Read>
  bool ReadAt(int64_t offset, std::span<uint8_t> buffer, size_t& bytes_read, FileError& error,
              Read&& read) {
    // The common case, kept inline: the block holds all the bytes asked for.
    if (offset >= block_offset_ && offset + static_cast<int64_t>(buffer.size()) <=
                                       block_offset_ + static_cast<int64_t>(block_bytes_)) {
      std::memcpy(buffer.data(), block_.data() + (offset - block_offset_), buffer.size());
      bytes_read = buffer.size();
      return true;
    }
    return ReadSlowly(offset, buffer, bytes_read, error, Reader(std::forward<Read>(read)));
  }

 private:
  // ReadAt when the block does not hold all the bytes asked for.
  bool ReadSlowly(int64_t offset, std::span<uint8_t> buffer, size_t& bytes_read, FileError& error,
                  const Reader& read);

  size_t capacity_;
  std::vector<uint8_t> block_;
  int64_t block_offset_ = 0;
  size_t block_bytes_ = 0;
};

}  // namespace corvan
