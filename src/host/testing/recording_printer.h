// A printer for tests: it keeps every byte sent, job by job, and reports
// whatever readiness and status byte the test sets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ports/printer_port.h"

namespace corvan {

class RecordingPrinter : public PrinterPort {
 public:
  void BeginJob() override;
  bool NotReady() override;
  uint8_t Status() override { return abandoned_ ? status_ | kPrinterIoError : status_; }
  bool Send(std::string_view bytes) override;
  void AbandonJob() override;
  bool EndJob() override;

  // Makes the printer not ready for the next checks (-1: for every check).
  void SetNotReadyChecks(int checks) { not_ready_checks_ = checks; }
  // Sets the status byte.
  void SetStatus(uint8_t status) { status_ = status; }
  // Loses every byte after the first count and reports an I/O error from
  // then on, as a target whose writes fail.
  void FailAfterBytes(size_t count) { fail_after_bytes_ = count; }

  // The bytes of each job begun, in order.
  const std::vector<std::string>& jobs() const { return jobs_; }
  // All bytes sent, in order.
  std::string bytes() const;
  int ready_checks() const { return ready_checks_; }
  int jobs_ended() const { return jobs_ended_; }
  int jobs_abandoned() const { return jobs_abandoned_; }

 private:
  std::vector<std::string> jobs_;
  int not_ready_checks_ = 0;
  int ready_checks_ = 0;
  int jobs_ended_ = 0;
  int jobs_abandoned_ = 0;
  bool abandoned_ = false;  // the job in progress was given up
  uint8_t status_ = 0;
  size_t fail_after_bytes_ = SIZE_MAX;
  size_t bytes_sent_ = 0;
};

}  // namespace corvan
