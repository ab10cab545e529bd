// The printer channel, PrintFile and the printer wait.
#include "docs/printer_channel.h"

#include <array>
#include <memory>

#include "docs/name_area.h"

namespace corvan {
namespace {

constexpr size_t kBlockBytes = 256;

// The printer of a program that has none: never ready, takes nothing.
class NoPrinter : public PrinterPort {
 public:
  void BeginJob() override {}
  bool NotReady() override { return true; }
  uint8_t Status() override { return kPrinterIoError; }
  bool Send(std::string_view bytes) override { return bytes.empty(); }
  void AbandonJob() override {}
  bool EndJob() override { return true; }
};

}  // namespace

// The program's printer, or the never-ready one.
PrinterPort& PrinterOf(Program& program) {
  static NoPrinter no_printer;
  return program.printer != nullptr ? *program.printer : no_printer;
}

// Starts the job and names it.
PrintJobScope::PrintJobScope(Program& program, std::string_view what)
    : printer_(PrinterOf(program)) {
  printer_.BeginJob();
  printer_.NameJob(what);
}

// Ends the job, however the print job returns, unless End did.
PrintJobScope::~PrintJobScope() {
  if (!ended_) printer_.EndJob();
}

// Ends the job now and tells whether the printer took all of it.
bool PrintJobScope::End() {
  if (ended_) return whole_;
  ended_ = true;
  whole_ = printer_.EndJob();
  return whole_;
}

// Sends the text as it is.
void PrinterText(Program& program, const std::string& text) { PrinterOf(program).Send(text); }

// Sends the text and the printer line end.
void PrinterLine(Program& program, const std::string& text) {
  PrinterPort& printer = PrinterOf(program);
  printer.Send(text);
  printer.Send("\r\n");
}

// Tests the printer once, then copies the file block by block.
void PrintFile(Program& program, const std::string& name, int16_t& status) {
  if (name.empty()) {
    status = 2;
    return;
  }
  NameArea name_area;
  const std::string_view file_name = CopyToNameArea(name, name_area);

  PrinterPort& printer = PrinterOf(program);
  if (printer.Status() & (kPrinterIoError | kPrinterOutOfPaper)) {
    status = kPrintStatusPrinterError;
    return;
  }
  FileError error;
  std::unique_ptr<OpenFile> file = program.files.Open(file_name, FileAccess::kRead, error);
  if (!file) {
    status = error.dos_code;
    return;
  }
  // A regular file is copied as far as it reached when the copy began
  // (what is added meanwhile is not part of it); anything else, which may
  // never end, as far as the stream bound.
  const bool regular = file->Regular();
  int64_t copy_limit = kMaxStreamCopyBytes;
  if (regular && !file->Size(copy_limit, error)) {
    FileError ignored;
    file->Close(ignored);
    status = error.dos_code;
    return;
  }
  std::array<uint8_t, kBlockBytes> block;
  int64_t offset = 0;
  for (;;) {
    size_t bytes_read = 0;
    if (!file->ReadAt(offset, block, bytes_read, error)) {
      FileError ignored;
      file->Close(ignored);
      status = error.dos_code;
      return;
    }
    if (offset + static_cast<int64_t>(bytes_read) > copy_limit) {
      if (!regular) {
        // A stream past its bound: the job is given up, its partial
        // printout taken back, and the copy fails as the printer's.
        FileError ignored;
        file->Close(ignored);
        printer.AbandonJob();
        status = kPrintStatusPrinterError;
        return;
      }
      bytes_read = static_cast<size_t>(copy_limit - offset);
    }
    if (bytes_read == 0) break;
    const bool taken =
        printer.Send(std::string_view(reinterpret_cast<const char*>(block.data()), bytes_read));
    // An endless file (a device, a FIFO kept full) must still give way to
    // Ctrl+C, SIGTERM and SIGHUP.
    program.console.HonourEndingSignals();
    // Once the printer has lost bytes the copy cannot succeed: stop rather
    // than read the rest of a file that may never end.
    if (!taken) break;
    offset += static_cast<int64_t>(bytes_read);
    if (bytes_read < block.size()) break;
  }
  FileError ignored;
  file->Close(ignored);
  // A target that lost bytes during the copy says so now, so that a
  // failed copy is never reported as printed.
  status = (printer.Status() & kPrinterIoError) ? kPrintStatusPrinterError : 0;
}

// Shows the not-ready notice in alternating colours until the printer is
// ready or 22 one-second waits have passed.
int16_t PrinterWait(Program& program) {
  Console& console = program.console;
  PrinterPort& printer = PrinterOf(program);
  int16_t wait_count = 0;
  console.ClearScreen();
  console.SetColour(program.Slot(7));
  int16_t blink_colour = program.Slot(4);
  for (;;) {
    console.Locate(16, 17);
    const bool not_ready = printer.NotReady();
    if (not_ready) {
      console.SetColour(blink_colour);
      console.PrintLine("Printer is not Ready !  -   Place Printer On Line     ");
    }
    if (!not_ready || wait_count > kPrinterWaitLimit + 1) return wait_count;
    console.SleepSeconds(1);
    ++wait_count;
    blink_colour = blink_colour == program.Slot(4) ? program.Slot(6) : program.Slot(4);
  }
}

}  // namespace corvan
