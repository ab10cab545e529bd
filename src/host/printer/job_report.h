// The record of where a run's print jobs went, for the lines the program
// writes when the run ends ("printed the documentation to
// /home/u/Documents/Corvan/LPT1-20261213-072352.pdf"). The record lives in
// the environment as well (CORVAN_PRINTED), so that it outlasts the
// switches to the main module and back within one run.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/printer/printer_targets.h"
#include "ports/printer_port.h"

namespace corvan {

// The variable that carries the record across program switches.
inline constexpr char kPrintedJobsVariable[] = "CORVAN_PRINTED";

// One line per job that reached its place, the oldest first.
class PrintedJobs {
 public:
  // A run that began before this program was started (it was switched
  // to) goes on with the record in the environment; a new run starts an
  // empty one.
  explicit PrintedJobs(bool run_goes_on);

  // Adds a line, to the environment as well.
  void Add(const std::string& line);

  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

// Stands in front of a target and adds a line for each job that ended
// whole and went somewhere, naming the job as it was named.
class ReportingPrinter : public PrinterPort {
 public:
  ReportingPrinter(std::unique_ptr<PrinterTarget> target, PrintedJobs& printed)
      : target_(std::move(target)), printed_(printed) {}

  void BeginJob() override;
  void NameJob(std::string_view what) override;
  bool NotReady() override { return target_->NotReady(); }
  uint8_t Status() override { return target_->Status(); }
  bool Send(std::string_view bytes) override { return target_->Send(bytes); }
  void AbandonJob() override { target_->AbandonJob(); }
  bool EndJob() override;

 private:
  std::unique_ptr<PrinterTarget> target_;
  PrintedJobs& printed_;
  std::string job_name_;
};

// The target with its jobs recorded in printed; nullptr for no target.
std::unique_ptr<PrinterPort> ReportedJobs(std::unique_ptr<PrinterTarget> target,
                                          PrintedJobs& printed);

}  // namespace corvan
