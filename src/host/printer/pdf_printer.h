// The printer targets that print PDF pages: a folder that receives one new
// PDF per print job, and a CUPS queue that receives each job as one PDF.
// A job's bytes are kept until the job ends, then laid out as the printer
// would lay out its pages on the system's paper and drawn as a PDF; a PDF
// that cannot be made, kept or sent makes the job's end report a failure.
// A job's bounds: kMaxPdfJobBytes bytes kept, and the page layout's own
// (pages and rows of marks); past any of them the job fails and makes no
// PDF.
#pragma once

#include <cstddef>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "host/printer/job_state.h"
#include "host/printer/paper_size.h"
#include "host/printer/printer_targets.h"
#include "ports/printer_port.h"
#include "print/page_layout.h"
#include "print/sheet_layout.h"

namespace corvan {

// Each job becomes a new file LPT1-YYYYMMDD-HHMMSS.pdf (with -N when that
// exists) in the folder, named for the time of the job's first byte. The
// PDF is written when the job ends, under a hidden temporary name, and
// takes its own name only once it is whole on the disk; a job that prints
// no page, or fails, leaves no file.
class PdfPrinter : public PrinterTarget {
 public:
  explicit PdfPrinter(std::string folder, std::function<std::tm()> now = LocalTimeNow,
                      SheetLayout sheet = SystemSheet());

  void BeginJob() override;
  bool NotReady() override;
  uint8_t Status() override;
  bool Send(std::string_view bytes) override;
  void AbandonJob() override;
  bool EndJob() override;
  std::string JobPlace() const override { return job_place_; }

 private:
  // Writes the pages through a temporary file and gives it the job's name;
  // false on failure, with nothing left behind.
  bool WriteJobFile(const std::vector<PrintedPage>& pages);
  // Gives the temporary file the job's name, never replacing a file.
  bool Publish(const std::string& temporary_path);

  std::string folder_;
  std::function<std::tm()> now_;
  SheetLayout sheet_;
  JobState job_;
  std::tm first_byte_time_{};
  std::string job_place_;  // the PDF of the last job that printed
};

// Each job goes to the named CUPS queue (the default queue when the name is
// empty) as one PDF document, sent when the job ends; a job that prints no
// page sends nothing.
class CupsPdfPrinter : public PrinterTarget {
 public:
  explicit CupsPdfPrinter(std::string queue, SheetLayout sheet = SystemSheet());

  void BeginJob() override;
  bool NotReady() override;
  uint8_t Status() override;
  bool Send(std::string_view bytes) override;
  void AbandonJob() override;
  bool EndJob() override;
  std::string JobPlace() const override { return queue_.JobPlace(); }

 private:
  CupsPrinter queue_;
  SheetLayout sheet_;
  JobState job_;
};

}  // namespace corvan
