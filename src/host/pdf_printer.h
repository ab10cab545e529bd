// The printer targets that print PDF pages: a folder that receives one new
// PDF per print job, and a CUPS queue that receives each job as one PDF.
// A job's bytes are laid out as the printer would lay out its pages on the
// system's paper; the PDF is brought up to date whenever the job's status
// is asked for, so that a PDF that cannot be made or kept shows as an I/O
// error while the job still runs.
#pragma once

#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "docs/printer_port.h"
#include "host/paper_size.h"
#include "host/printer_targets.h"
#include "print/job_pages.h"
#include "print/sheet_layout.h"

namespace corvan {

// Each job becomes a new file LPT1-YYYYMMDD-HHMMSS.pdf (with -N when that
// exists) in the folder, named for the time of the job's first byte. The
// PDF is written under a hidden temporary name and takes its own name only
// when the job ends whole; a job that prints no page leaves no file.
class PdfPrinter : public PrinterPort {
 public:
  explicit PdfPrinter(std::string folder, std::function<std::tm()> now = LocalTimeNow,
                      SheetLayout sheet = SystemSheet());
  ~PdfPrinter() override;

  void BeginJob() override;
  bool NotReady() override;
  uint8_t Status() override;
  void Send(std::string_view bytes) override;
  void EndJob() override;

 private:
  // Writes the job's pages into its temporary file when they have changed
  // since last written; false on failure.
  bool UpdateTemporaryFile();
  // Gives the temporary file the job's name, never replacing a file.
  bool Publish();
  // Closes the temporary file and removes it if it is still there.
  void DiscardTemporaryFile();

  std::string folder_;
  std::function<std::tm()> now_;
  SheetLayout sheet_;
  JobPages job_;
  std::tm first_byte_time_{};
  std::vector<PrintedPage> written_pages_;
  std::FILE* temporary_ = nullptr;
  std::string temporary_path_;
  bool failed_ = false;
};

// Each job goes to the named CUPS queue (the default queue when the name is
// empty) as one PDF document, sent when the job ends; until then every
// status check makes the PDF and asks whether the queue takes jobs.
class CupsPdfPrinter : public PrinterPort {
 public:
  explicit CupsPdfPrinter(std::string queue, SheetLayout sheet = SystemSheet());

  void BeginJob() override;
  bool NotReady() override;
  uint8_t Status() override;
  void Send(std::string_view bytes) override;
  void EndJob() override;

 private:
  // Makes the PDF of the job's pages when they have changed since it was
  // last made; false on failure.
  bool Render();

  CupsPrinter queue_;
  SheetLayout sheet_;
  JobPages job_;
  std::vector<PrintedPage> rendered_pages_;
  std::string pdf_;
  bool failed_ = false;
};

}  // namespace corvan
