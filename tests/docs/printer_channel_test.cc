// The printer channel: PrintFile's name area, 256-byte blocks and status
// values against a recording printer, a read that fails part way, and the
// printer wait with its blinking notice and its limit of 22 waits.
#include "docs/printer_channel.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "docs_run.h"
#include "gtest/gtest.h"

namespace corvan {
namespace {

using corvan::testing::DocsRun;
using corvan::testing::ScreenRow;
using corvan::testing::WriteFile;

// Bytes 0, 1, 2, ... 255, 0, 1, ... of the given length.
std::string Counting(size_t length) {
  // Each byte is its index modulo 256; lengths of 300 and 512 give one full block plus 44 bytes,
  // and exactly two full 256-byte blocks.
  std::string bytes;
  for (size_t i = 0; i < length; ++i) bytes.push_back(static_cast<char>(i % 256));
  return bytes;
}

// A 100-character name opens the file named by its first 79 characters, and a zero byte ends the
// name at "Read.me". After a 10-character name, a 7-character one must not keep the old tail,
// which would spell "Sho.txttxt" and print "stale".
TEST(PrintFileTest, CopiesFilesAndReportsTheStatus) {
  const std::string name79(79, 'n');
  struct Case {
    std::string label;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> names;  // PrintFile is called with each in turn
    uint8_t printer_status;
    int16_t expected_status;  // after the last call
    std::string expected_bytes;
  };
  // An empty name gives 2 even with the printer out of paper. A missing file gives -1 when the
  // printer is out of paper, since the file is then not opened, but 2 when the printer is good.
  const std::vector<Case> cases = {
      {"empty name, printer out of paper", {}, {""}, kPrinterOutOfPaper, 2, ""},
      {"100-character name", {{name79, "long"}}, {name79 + std::string(21, 'x')}, 0, 0, "long"},
      {"zero byte inside the name",
       {{"Read.me", "readme"}},
       {std::string("Read.me\0.bak", 12)},
       0,
       0,
       "readme"},
      {"10- then 7-character name",
       {{"Longer.txt", "first "}, {"Sho.txt", "second"}, {"Sho.txttxt", "stale"}},
       {"Longer.txt", "Sho.txt"},
       0,
       0,
       "first second"},
      {"name matched without regard to case", {{"Read.me", "readme"}}, {"READ.ME"}, 0, 0, "readme"},
      {"empty file", {{"Empty.txt", ""}}, {"Empty.txt"}, 0, 0, ""},
      {"300 bytes", {{"a.prn", Counting(300)}}, {"a.prn"}, 0, 0, Counting(300)},
      {"512 bytes", {{"b.prn", Counting(512)}}, {"b.prn"}, 0, 0, Counting(512)},
      {"out of paper", {{"a.prn", "abc"}}, {"a.prn"}, kPrinterOutOfPaper, -1, ""},
      {"printer I/O error", {{"a.prn", "abc"}}, {"a.prn"}, kPrinterIoError, -1, ""},
      {"out of paper, file missing: not opened", {}, {"Gone.txt"}, kPrinterOutOfPaper, -1, ""},
      {"missing file", {}, {"Gone.txt"}, 0, 2, ""},
      {"other status bits are not looked at", {{"a.prn", "abc"}}, {"a.prn"}, 0xD7, 0, "abc"},
  };
  for (const Case& c : cases) {
    DocsRun run;
    for (const auto& [name, bytes] : c.files) WriteFile(name, bytes);
    run.printer.SetStatus(c.printer_status);
    // 99 is not a status any of these cases expects, so each check shows the call wrote the value.
    int16_t status = 99;
    for (const std::string& name : c.names) PrintFile(run.program, name, status);
    EXPECT_EQ(status, c.expected_status) << c.label;
    EXPECT_EQ(run.printer.bytes(), c.expected_bytes) << c.label;
  }
}

TEST(PrintFileTest, BytesLostDuringTheCopyAreAPrinterError) {
  DocsRun run;
  WriteFile("a.prn", Counting(300));
  // The printer fails 100 bytes into the first 256-byte block; status becomes -1 and exactly those
  // 100 bytes remain.
  run.printer.FailAfterBytes(100);
  int16_t status = 0;
  PrintFile(run.program, "a.prn", status);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(run.printer.bytes(), Counting(100));
}

TEST(PrintFileTest, AnEndlessFileStopsWhenThePrinterLosesBytes) {
  DocsRun run;
  // A name linked to /dev/zero never reaches end of file; the copy must stop where the printer
  // fails, after 1000 zero bytes, and report -1.
  std::filesystem::create_symlink("/dev/zero", "zero.doc");
  run.printer.FailAfterBytes(1000);
  int16_t status = 0;
  PrintFile(run.program, "zero.doc", status);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(run.printer.bytes(), std::string(1000, '\0'));
}

TEST(PrintFileTest, AFolderOfThatNameIsAnAccessError) {
  DocsRun run;
  // The lowercase name matches the folder without regard to case, and opening it as a file gives
  // status 5 with nothing sent.
  std::filesystem::create_directory("Corvan.Doc");
  int16_t status = 0;
  PrintFile(run.program, "corvan.doc", status);
  EXPECT_EQ(status, 5);
  EXPECT_EQ(run.printer.bytes(), "");
}

// A file whose reads fail after the first block, and that notes its close.
class FailingFile : public OpenFile {
 public:
  // Size claims 600 bytes so the copy asks for more than one block; only the read at offset 0
  // succeeds, and it fills the whole buffer with 'x'.
  explicit FailingFile(bool& closed) : closed_(closed) {}
  const std::string& name() const override { return name_; }
  bool Size(int64_t& size_bytes, FileError&) override { return size_bytes = 600, true; }
  bool Regular() const override { return true; }
  bool ReadAt(int64_t offset, std::span<uint8_t> buffer, size_t& bytes_read,
              FileError& error) override {
    // The comma expression stores code 31 in error and returns false for every read past the
    // first.
    if (offset > 0) return error = FileError{31, "device error"}, false;
    std::fill(buffer.begin(), buffer.end(), uint8_t{'x'});
    bytes_read = buffer.size();
    return true;
  }
  bool WriteAt(int64_t, std::span<const uint8_t>, FileError&) override { return false; }
  // The assignment yields true, so the close succeeds and also sets the caller's flag.
  bool Close(FileError&) override { return closed_ = true; }

 private:
  std::string name_ = "Bad.doc";
  bool& closed_;
};

class FailingFiles : public FileService {
 public:
  // Every open, whatever its name or access, gets a new FailingFile tied to the same closed flag.
  std::unique_ptr<OpenFile> Open(std::string_view, FileAccess, FileError&) override {
    return std::make_unique<FailingFile>(closed);
  }
  bool closed = false;
};

// The read's error code 31 becomes the status, the file is still closed after the failure, and the
// block read before it has gone to the printer.
TEST(PrintFileTest, AReadThatFailsPartWayClosesTheFileAndReportsItsCode) {
  DocsRun run;
  FailingFiles files;
  Program program(run.console, files);
  program.printer = &run.printer;
  int16_t status = 0;
  PrintFile(program, "Bad.doc", status);
  EXPECT_EQ(status, 31);
  EXPECT_TRUE(files.closed);
  EXPECT_EQ(run.printer.bytes(), std::string(256, 'x')) << "the first block went out";
}

// A source of 'z' bytes that holds `available` of them (-1: never ends),
// a regular file of `size_bytes` or a stream; a regular file holding more
// than its size has grown since it was opened.
class SourceFile : public OpenFile {
 public:
  // The reported size and the bytes that can be read are set apart, so a regular file can hold
  // more than its size, as one that grew after opening would.
  SourceFile(bool regular, int64_t size_bytes, int64_t available)
      : regular_(regular), size_bytes_(size_bytes), available_(available) {}
  const std::string& name() const override { return name_; }
  bool Size(int64_t& size_bytes, FileError&) override { return size_bytes = size_bytes_, true; }
  bool Regular() const override { return regular_; }
  bool ReadAt(int64_t offset, std::span<uint8_t> buffer, size_t& bytes_read, FileError&) override {
    // Bytes left are available minus offset, or a full buffer when available is -1, clamped to the
    // buffer. For example, with available 300 and a 256-byte buffer, a read at offset 256 yields
    // 44 and one at 512 yields 0.
    const int64_t left = available_ < 0 ? int64_t(buffer.size()) : available_ - offset;
    bytes_read = static_cast<size_t>(std::clamp<int64_t>(left, 0, int64_t(buffer.size())));
    std::fill_n(buffer.begin(), bytes_read, uint8_t{'z'});
    return true;
  }
  bool WriteAt(int64_t, std::span<const uint8_t>, FileError&) override { return false; }
  bool Close(FileError&) override { return true; }

 private:
  std::string name_ = "source";
  bool regular_;
  int64_t size_bytes_;
  int64_t available_;
};

class SourceFiles : public FileService {
 public:
  SourceFiles(bool regular, int64_t size_bytes, int64_t available)
      : regular_(regular), size_bytes_(size_bytes), available_(available) {}
  std::unique_ptr<OpenFile> Open(std::string_view, FileAccess, FileError&) override {
    return std::make_unique<SourceFile>(regular_, size_bytes_, available_);
  }

 private:
  bool regular_;
  int64_t size_bytes_;
  int64_t available_;
};

// What a copy takes from each kind of source: a regular file as far as it
// reached when the copy began, a stream up to the bound; a stream past the
// bound gives the job up as the printer's error.
TEST(PrintFileTest, ACopyTakesNoMoreThanItsSourceHeldOrTheStreamBound) {
  // A regular file stops at the size it reported, however much more is readable. A stream copies
  // until a read comes back empty, up to kBound bytes; one byte more sends kBound bytes, gives -1
  // and abandons the job.
  constexpr int64_t kBound = kMaxStreamCopyBytes;
  struct Case {
    const char* source;
    bool regular;
    int64_t size_bytes;
    int64_t available;
    int16_t status;
    int64_t bytes_sent;
    int abandoned;
  };
  const std::vector<Case> cases = {
      {"a regular file", true, 1000, 1000, 0, 1000, 0},
      {"a regular file that grows during the copy", true, 1000, 50000, 0, 1000, 0},
      {"a regular file that grows without end", true, 300, -1, 0, 300, 0},
      {"a short stream", false, 0, 5000, 0, 5000, 0},
      {"a stream of exactly the bound", false, 0, kBound, 0, kBound, 0},
      {"a stream one byte past the bound", false, 0, kBound + 1, -1, kBound, 1},
      {"an endless stream (/dev/zero)", false, 0, -1, -1, kBound, 1},
  };
  for (const Case& c : cases) {
    DocsRun run;
    SourceFiles files(c.regular, c.size_bytes, c.available);
    Program program(run.console, files);
    program.printer = &run.printer;
    // The job is begun here so the test can see PrintFile abandon it; EndJob then returns true
    // only for a job that was not abandoned.
    run.printer.BeginJob();
    // 7 is not an expected status, so each case shows PrintFile set one.
    int16_t status = 7;
    PrintFile(program, "source", status);
    EXPECT_EQ(status, c.status) << c.source;
    EXPECT_EQ(int64_t(run.printer.bytes().size()), c.bytes_sent) << c.source;
    EXPECT_EQ(run.printer.jobs_abandoned(), c.abandoned) << c.source;
    EXPECT_EQ(run.printer.EndJob(), c.abandoned == 0) << c.source;
  }
}

TEST(PrinterWaitTest, AReadyPrinterIsNotWaitedFor) {
  DocsRun run;
  run.console.PrintText("earlier screen");
  // A ready printer costs no wait: 0 is returned and nothing pauses. The screen is still cleared
  // of earlier text, the colour set to Slot(7) and the cursor left at row 16, column 17, where the
  // notice text begins.
  EXPECT_EQ(PrinterWait(run.program), 0);
  EXPECT_TRUE(run.host.pauses_ms().empty());
  EXPECT_EQ(corvan::testing::TrimmedScreen(run.console.screen()), "");
  EXPECT_EQ(run.console.colour(), run.program.Slot(7));
  EXPECT_EQ(run.console.screen().cursor_row(), 16);
  EXPECT_EQ(run.console.screen().cursor_column(), 17);
}

TEST(PrinterWaitTest, BlinksTheNoticeWhileThePrinterIsNotReady) {
  DocsRun run;
  // The first two checks find the printer not ready. PrinterWait pauses 1000 ms after each, and
  // the third check finds it ready, so it returns the wait count 2.
  run.printer.SetNotReadyChecks(2);
  EXPECT_EQ(PrinterWait(run.program), 2);
  EXPECT_EQ(run.host.pauses_ms(), (std::vector<int>{1000, 1000}));
  EXPECT_EQ(run.printer.ready_checks(), 3);
  const Screen& screen = run.console.screen();
  EXPECT_EQ(ScreenRow(screen, 16),
            "                Printer is not Ready !  -   Place Printer On Line");
  // The notice's colour varies from pass to pass: Slot(6) after two passes, Slot(4) after all 22.
  EXPECT_EQ(screen.At(16, 17).attribute, run.program.Slot(6)) << "the second pass's colour";
}

TEST(PrinterWaitTest, GivesUpAfter22Waits) {
  DocsRun run;
  run.printer.SetNotReadyChecks(-1);
  // A printer that is never ready ends the wait after 22 one-second pauses, and the count 22 is
  // returned.
  EXPECT_EQ(PrinterWait(run.program), 22);
  EXPECT_EQ(run.host.pauses_ms(), std::vector<int>(22, 1000));
  EXPECT_EQ(run.console.screen().At(16, 17).attribute, run.program.Slot(4));
}

TEST(PrinterWaitTest, AProgramWithoutAPrinterIsNeverReady) {
  DocsRun run;
  // With no printer, every check counts as not ready, and PrintFile reports -1 even though Read.me
  // exists.
  run.program.printer = nullptr;
  EXPECT_EQ(PrinterWait(run.program), 22);
  int16_t status = 0;
  WriteFile("Read.me", "text");
  PrintFile(run.program, "Read.me", status);
  EXPECT_EQ(status, -1);
}

}  // namespace
}  // namespace corvan
