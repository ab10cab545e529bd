// Gathering a print job's pieces into large writes.
#include "host/printer/byte_gather.h"

namespace corvan {

// Appends, and writes a full batch in one go; a piece as large as a batch
// goes out on its own once the bytes before it have.
bool ByteGather::AddSlowly(std::string_view bytes, const Writer& write) {
  if (pending_.size() + bytes.size() < batch_bytes_) {
    if (pending_.capacity() < batch_bytes_) pending_.reserve(batch_bytes_);
    pending_.append(bytes);
    return true;
  }
  if (bytes.size() >= batch_bytes_) return Flush(write) && write(bytes);
  pending_.append(bytes);
  return Flush(write);
}

// Hands everything gathered to the writer.
bool ByteGather::Flush(const Writer& write) {
  if (pending_.empty()) return true;
  const bool written = write(pending_);
  pending_.clear();
  return written;
}

}  // namespace corvan
