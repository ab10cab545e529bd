// Recording where print jobs went.
#include "host/printer/job_report.h"

#include <cstdlib>
#include <string_view>

namespace corvan {

// Takes the record over from the environment, or clears it there.
PrintedJobs::PrintedJobs(bool run_goes_on) {
  const char* carried = std::getenv(kPrintedJobsVariable);
  if (!run_goes_on || carried == nullptr) {
    unsetenv(kPrintedJobsVariable);
    return;
  }
  std::string_view text = carried;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    if (end != 0) lines_.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

// Keeps the line and the environment's copy of the record.
void PrintedJobs::Add(const std::string& line) {
  lines_.push_back(line);
  std::string joined;
  for (const std::string& each : lines_) joined += each + "\n";
  setenv(kPrintedJobsVariable, joined.c_str(), 1);
}

// A new job has no name yet.
void ReportingPrinter::BeginJob() {
  job_name_.clear();
  target_->BeginJob();
}

// Keeps the job's name for its line.
void ReportingPrinter::NameJob(std::string_view what) {
  job_name_ = what;
  target_->NameJob(what);
}

// Ends the job; one that went whole to a place gets its line.
bool ReportingPrinter::EndJob() {
  const bool whole = target_->EndJob();
  const std::string place = target_->JobPlace();
  if (whole && !place.empty()) {
    printed_.Add("printed " + (job_name_.empty() ? std::string("a print job") : job_name_) +
                 " to " + place);
  }
  return whole;
}

// Wraps the target, if there is one.
std::unique_ptr<PrinterPort> ReportedJobs(std::unique_ptr<PrinterTarget> target,
                                          PrintedJobs& printed) {
  if (target == nullptr) return nullptr;
  return std::make_unique<ReportingPrinter>(std::move(target), printed);
}

}  // namespace corvan
