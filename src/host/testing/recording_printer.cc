// Recording what is printed, for tests.
#include "host/testing/recording_printer.h"

#include <algorithm>

namespace corvan {

// Opens a new job's record.
void RecordingPrinter::BeginJob() {
  jobs_.emplace_back();
  abandoned_ = false;
}

// Counts down the checks that find the printer not ready.
bool RecordingPrinter::NotReady() {
  ++ready_checks_;
  if (not_ready_checks_ == 0) return false;
  if (not_ready_checks_ > 0) --not_ready_checks_;
  return true;
}

// Keeps the bytes with the current job, up to the failure point.
bool RecordingPrinter::Send(std::string_view bytes) {
  if (abandoned_) return false;
  if (jobs_.empty()) jobs_.emplace_back();
  const size_t room = fail_after_bytes_ - std::min(fail_after_bytes_, bytes_sent_);
  if (bytes.size() > room) status_ |= kPrinterIoError;
  jobs_.back().append(bytes.substr(0, std::min(room, bytes.size())));
  bytes_sent_ += bytes.size();
  return bytes_sent_ <= fail_after_bytes_;
}

// Counts the job given up; it keeps the bytes it had, for tests to see.
void RecordingPrinter::AbandonJob() {
  ++jobs_abandoned_;
  abandoned_ = true;
}

// Counts the job's end; it was whole unless bytes were lost or it was
// given up.
bool RecordingPrinter::EndJob() {
  ++jobs_ended_;
  return bytes_sent_ <= fail_after_bytes_ && !abandoned_;
}

// Joins the jobs.
std::string RecordingPrinter::bytes() const {
  std::string all;
  for (const std::string& job : jobs_) all += job;
  return all;
}

}  // namespace corvan
