// The bytes of a print job gathered into large writes. A job arrives in
// small pieces (its text lines, the 256-byte blocks of a file copy); the
// printer targets hand them on kGatherBytes at a time, and the rest when
// the job ends, so that a long printout costs a few system calls instead
// of one per piece. The writer is the target's own (a file descriptor, a
// CUPS connection): it takes all the bytes it is given or fails.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace corvan {

// How many bytes a target gathers before it writes them.
inline constexpr size_t kGatherBytes = 128 * 1024;

class ByteGather {
 public:
  // Writes all of the bytes; false when any of them could not be written.
  using Writer = std::function<bool(std::string_view bytes)>;

  explicit ByteGather(size_t batch_bytes = kGatherBytes) : batch_bytes_(batch_bytes) {}

  // Takes the bytes, writing out what has gathered once it fills a batch;
  // false when that write failed (the bytes gathered are then dropped).
  // Bytes that fit are only appended (the common case, kept inline).
  template <typename Write>
  bool Add(std::string_view bytes, Write&& write) {
    if (pending_.size() + bytes.size() < batch_bytes_ && !pending_.empty()) {
      pending_.append(bytes);
      return true;
    }
    return AddSlowly(bytes, Writer(std::forward<Write>(write)));
  }
  // Writes out whatever has gathered; false when that write failed.
  bool Flush(const Writer& write);
  // Forgets the bytes gathered, for a job that is given up.
  void Drop() { pending_.clear(); }
  // How many bytes wait for the next write.
  size_t pending_bytes() const { return pending_.size(); }

 private:
  // Add for an empty gather, or for bytes that fill the batch.
  bool AddSlowly(std::string_view bytes, const Writer& write);

  size_t batch_bytes_;
  std::string pending_;
};

}  // namespace corvan
