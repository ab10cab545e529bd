// The printer of a user who has chosen none: the system's default printer
// when CUPS has one that takes jobs (each job sent as PDF pages, as the
// cups target sends it), otherwise a PDF file per job in the printouts
// folder. The choice is made afresh as each job begins, so a printer set
// up during a run is used from its next job on, and CUPS is asked only
// when something is printed.
#pragma once

#include <memory>
#include <string>

#include "host/printer/printer_targets.h"

namespace corvan {

class DefaultPrinter : public PrinterTarget {
 public:
  explicit DefaultPrinter(std::string printouts_folder)
      : printouts_folder_(std::move(printouts_folder)) {}

  void BeginJob() override;
  void NameJob(std::string_view what) override;
  bool NotReady() override;
  uint8_t Status() override;
  bool Send(std::string_view bytes) override;
  void AbandonJob() override;
  bool EndJob() override;
  std::string JobPlace() const override;

  // True while the jobs go to the CUPS default queue.
  bool UsesCups() const { return uses_cups_; }

 private:
  // Chooses the target for the job about to begin.
  void Choose();

  std::string printouts_folder_;
  std::unique_ptr<PrinterTarget> target_;
  bool uses_cups_ = false;
};

}  // namespace corvan
