// The printer targets on Linux that realise printer port 1, chosen by
// CORVAN_PRINTER or the settings file: capture files in a folder (one new
// file per print job), a file or printer device that every job is appended
// to, a CUPS queue that takes one job per print job, or PDF pages
// (pdf_printer.h); without a choice, the default (default_printer.h).
#pragma once

#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/printer/job_state.h"
#include "host/settings/printer_setting.h"
#include "host/settings/settings_file.h"
#include "ports/printer_port.h"

namespace corvan {

// A printer target that can say where its jobs went.
class PrinterTarget : public PrinterPort {
 public:
  // Where the job that ended last went: a file's path, or a CUPS queue and
  // job ("the CUPS queue Office as job Office-12"); empty when it printed
  // nothing there.
  virtual std::string JobPlace() const = 0;
};

// The local time now, for the names of capture files.
std::tm LocalTimeNow();

// The name of a job's file in a printouts folder: LPT1-YYYYMMDD-HHMMSS,
// with -N from the second attempt on, then the extension (".prn").
std::string PrintoutFileName(const std::tm& time, int attempt, std::string_view extension);

// True when the printouts folder cannot take new files; it is made first
// when missing.
bool FolderNotReady(const std::string& folder);

// Each job becomes a new file LPT1-YYYYMMDD-HHMMSS.prn (with -N when that
// exists) in the folder, made when the job's first byte comes; the folder
// is created when missing. A job that fails (given up, or lost bytes)
// leaves no file: a part of a printout is none.
class CapturePrinter : public PrinterTarget {
 public:
  explicit CapturePrinter(std::string folder, std::function<std::tm()> now = LocalTimeNow);
  ~CapturePrinter() override;

  void BeginJob() override;
  bool NotReady() override;
  uint8_t Status() override;
  bool Send(std::string_view bytes) override;
  void AbandonJob() override;
  bool EndJob() override;
  std::string JobPlace() const override { return job_place_; }

 private:
  // Creates the job's capture file; false when it cannot be made.
  bool CreateCaptureFile();

  std::string folder_;
  std::function<std::tm()> now_;
  std::string path_;  // the job's file, once made
  int fd_ = -1;
  JobState job_;
  std::string job_place_;
};

// Every job is appended to the file; a printer device's status (LPGETSTATUS)
// feeds the ready, error and paper checks. A job that fails is cut off a
// plain file again, back to its length before the job; what went to a
// device or a FIFO is on its way to the printer and cannot be called back.
class FilePrinter : public PrinterTarget {
 public:
  explicit FilePrinter(std::string path) : path_(std::move(path)) {}
  ~FilePrinter() override;

  void BeginJob() override;
  bool NotReady() override;
  uint8_t Status() override;
  bool Send(std::string_view bytes) override;
  void AbandonJob() override;
  bool EndJob() override;
  std::string JobPlace() const override { return job_place_; }

 private:
  // Opens the file for appending if it is not open; false on failure.
  bool OpenTarget();
  // The status byte of a printer device, 0 for a plain file.
  uint8_t DeviceStatus(bool& selected) const;

  std::string path_;
  int fd_ = -1;
  int64_t job_start_bytes_ = -1;  // a plain file's length before the job's bytes
  JobState job_;
  std::string job_place_;
};

// The document format of a CUPS job: the printer's own bytes, or a PDF.
enum class CupsFormat { kRaw, kPdf };

// One job per print job on the named CUPS queue, or the default queue when
// the name is empty, created when the job's first byte comes; the bytes
// are sent as they come, as one document of the given format. libcups is
// reached through the CUPS module, loaded on first use; without it the
// queue is never ready.
class CupsPrinter : public PrinterTarget {
 public:
  explicit CupsPrinter(std::string queue, CupsFormat format = CupsFormat::kRaw)
      : queue_(std::move(queue)), format_(format) {}
  ~CupsPrinter() override;

  void BeginJob() override;
  bool NotReady() override;
  uint8_t Status() override;
  bool Send(std::string_view bytes) override;
  void AbandonJob() override;
  bool EndJob() override;
  std::string JobPlace() const override { return job_place_; }

 private:
  // The queue's name when it exists, is not stopped and accepts jobs;
  // empty otherwise (also when the scheduler is down).
  std::string UsableQueue();
  // Connects and creates the job; false on failure.
  bool StartJob();

  std::string queue_;
  CupsFormat format_;
  std::string job_queue_;
  void* connection_ = nullptr;  // the job's own, through the CUPS module
  int job_id_ = 0;
  JobState job_;
  std::string job_place_;
};

// The target a printer value names: "dir:PATH" (PATH empty: the printouts
// folder), "file:PATH", "pdf:" or "pdf:PATH" (PDF files), "cups" or
// "cups:QUEUE" (PDF jobs), "cups-raw" or "cups-raw:QUEUE" (raw jobs), and
// the default for nullptr; nullptr for any other value, which leaves the
// program without a printer (never ready).
std::unique_ptr<PrinterTarget> MakePrinterTarget(
    const char* value, const std::filesystem::path& printouts = "printouts");

// The target the program prints on: CORVAN_PRINTER (a relative path taken
// from the current folder), else the settings file's printer, else the
// default; printouts without a folder of their own go to PrintoutsFolder.
// A CORVAN_PRINTER that names no printer leaves the program without one,
// and adds a warning.
std::unique_ptr<PrinterTarget> ChosenPrinterTarget(const Settings& settings,
                                                   std::vector<std::string>& warnings);

}  // namespace corvan
