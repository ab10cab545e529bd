// What every printer target knows of the job in progress: whether it has
// failed (a byte lost, the job given up, or its end not reached), and, for
// the targets that print whole pages when the job ends, the bytes kept so
// far, up to the bound of one job. A failed job keeps no bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace corvan {

// The most bytes one job keeps for its pages (well over a thousand full
// pages); a job that sends more, such as an endless documentation file,
// fails instead of taking all memory.
constexpr size_t kMaxPdfJobBytes = size_t{16} << 20;

class JobState {
 public:
  // A new job: no failure, no bytes.
  void Begin() {
    failed_ = false;
    bytes_.clear();
  }
  // The job has failed; its bytes are dropped.
  void Fail() {
    failed_ = true;
    bytes_.clear();
  }
  bool failed() const { return failed_; }
  // Keeps bytes for the job's end; fails the job past kMaxPdfJobBytes.
  // False once the job has failed.
  bool Keep(std::string_view bytes) {
    if (failed_) return false;
    if (bytes.size() > kMaxPdfJobBytes - bytes_.size()) {
      Fail();
      return false;
    }
    bytes_.append(bytes);
    return true;
  }
  // The bytes kept so far.
  const std::string& bytes() const { return bytes_; }
  // Hands the bytes kept over, leaving none.
  std::string TakeBytes() { return std::exchange(bytes_, {}); }

 private:
  bool failed_ = false;
  std::string bytes_;
};

}  // namespace corvan
