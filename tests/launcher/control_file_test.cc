// The control file: creation with defaults, the date and text stamped into
// an existing record with every other byte kept, files of odd lengths, the
// name found without regard to case, the lock, whole-record writes, the
// screen mode setting changed alone (as the main module does), and the
// report when the file cannot be used (run through the real program).
#include "launcher/control_file.h"

#include <fcntl.h>
#include <grp.h>
#include <pty.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <thread>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "host/system/posix_files.h"
#include "temp_folder.h"

namespace corvan {
namespace {

using Bytes = std::vector<uint8_t>;
using corvan::testing::TempFolder;

// Exercises UpdateControlFile, StoreScreenMode and MatchName on an 81-byte control record. It
// holds a 12-byte name, a 10-byte date, nine little-endian 16-bit numbers (seven colour slots, the
// screen mode, a reserved value) and 41 bytes of text, at offsets 0, 12, 22 and 40. TempFolder
// tests compare real files byte by byte. RecordingFiles replaces the file service to capture each
// write or fail a step on purpose. The last test runs the built program as an ordinary user inside
// a pseudo-terminal. kToday is the date stamped at bytes 12-22.
constexpr char kToday[] = "03-07-1989";
// It is exactly 41 characters long, so it fills the text field at bytes 40-81 with nothing to pad
// or cut.
constexpr char kText[] = "Text for the main module, 41 chars long..";

Bytes ReadBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  // Reads the whole file; a missing file gives an empty vector.
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& name, const Bytes& bytes) {
  // Creates or truncates the file; an empty vector leaves an empty file.
  std::ofstream out(name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

Bytes Ascii(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes Slice(const Bytes& bytes, size_t from, size_t to) {
  // The range is half-open, [from, to), so Slice(b, 12, 22) is the 10 date bytes.
  return Bytes(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(to));
}

// A record as another program could have left it.
Bytes ForeignRecord() {
  // The leading space is part of the 12-byte name. The parts add up to 12 + 10 + 9 * 2 + 41 = 81
  // bytes, exactly one record.
  Bytes bytes = Ascii(" MYFUNDS.DAT");
  const Bytes date = Ascii("12-31-1999");
  bytes.insert(bytes.end(), date.begin(), date.end());
  // Each value is stored low byte first, so -2 becomes 0xFE, 0xFF. The eighth value, 9, lands in
  // the screen mode and the ninth, -2, in the reserved field, as the checks below expect.
  for (int16_t value : {4, 2, 3, 14, 12, 11, 15, 9, -2}) {
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
  }
  const Bytes old_text = Ascii("an older text that the main module wrote.");
  bytes.insert(bytes.end(), old_text.begin(), old_text.end());
  return bytes;
}

// Uses real files in the current folder. The same record can be passed twice to act as a second
// start.
std::optional<std::string> Update(ControlRecord& record) {
  PosixFiles files;
  return UpdateControlFile(files, kToday, kText, record);
}

TEST(ControlFileTest, NewFileGetsTheDefaultRecordByteForByte) {
  // A missing file and an empty one must give the same result.
  for (bool empty_file_exists : {false, true}) {
    TempFolder folder;
    if (empty_file_exists) WriteBytes("Corvan.ctl", {});
    ControlRecord record;
    ASSERT_EQ(Update(record), std::nullopt);

    Bytes expected = Ascii("SAMPLE.DAT  03-07-1989");
    // These are the defaults: slots 9 through 15, then screen mode 0 and reserved 0, each as two
    // little-endian bytes.
    const Bytes numbers = {0x09, 0,    0x0A, 0,    0x0B, 0, 0x0C, 0, 0x0D,
                           0,    0x0E, 0,    0x0F, 0,    0, 0,    0, 0};
    expected.insert(expected.end(), numbers.begin(), numbers.end());
    const Bytes text = Ascii(kText);
    expected.insert(expected.end(), text.begin(), text.end());
    EXPECT_EQ(ReadBytes("Corvan.ctl"), expected) << "empty file existed: " << empty_file_exists;
    // The default name is padded with two spaces to fill the 12-byte field.
    EXPECT_EQ(record.activeFile, "SAMPLE.DAT  ");
    EXPECT_EQ(record.colourSlots, (std::array<int16_t, 7>{9, 10, 11, 12, 13, 14, 15}));
  }
}

TEST(ControlFileTest, ExistingRecordKeepsAllButDateAndText) {
  TempFolder folder;
  const Bytes before = ForeignRecord();
  WriteBytes("Corvan.ctl", before);
  ControlRecord record;
  ASSERT_EQ(Update(record), std::nullopt);

  const Bytes after = ReadBytes("Corvan.ctl");
  // The foreign record is already 81 bytes, so the file keeps its size and only the date and text
  // ranges change.
  ASSERT_EQ(after.size(), 81u);
  EXPECT_EQ(Slice(after, 0, 12), Slice(before, 0, 12));
  EXPECT_EQ(Slice(after, 12, 22), Ascii(kToday));
  EXPECT_EQ(Slice(after, 22, 40), Slice(before, 22, 40));
  EXPECT_EQ(Slice(after, 40, 81), Ascii(kText));
  EXPECT_EQ(record.activeFile, " MYFUNDS.DAT");
  EXPECT_EQ(record.colourSlots, (std::array<int16_t, 7>{4, 2, 3, 14, 12, 11, 15}));
  EXPECT_EQ(record.screenMode, 9);
  EXPECT_EQ(record.reserved, -2);
  // Encoding the record that was read must reproduce the file exactly, so reading and encoding
  // lose no field.
  const ControlRecordBytes in_memory = EncodeControlRecord(record);
  EXPECT_EQ(Bytes(in_memory.begin(), in_memory.end()), after) << "memory and file must agree";
}

TEST(ControlFileTest, BytesBeyondTheFirstRecordAreNeverTouched) {
  TempFolder folder;
  Bytes before = ForeignRecord();
  // The 81-byte tail must survive, which shows the update writes only the first 81 bytes.
  for (int i = 0; i < 81; ++i) before.push_back(static_cast<uint8_t>(200 + i % 50));
  WriteBytes("Corvan.ctl", before);
  ControlRecord record;
  ASSERT_EQ(Update(record), std::nullopt);
  const Bytes after = ReadBytes("Corvan.ctl");
  ASSERT_EQ(after.size(), 162u);
  EXPECT_EQ(Slice(after, 81, 162), Slice(before, 81, 162));
}

TEST(ControlFileTest, ShortFileKeepsItsBytesAndTakesDefaultsForTheRest) {
  TempFolder folder;
  // These 23 bytes hold the name, the date and one byte at offset 22, the low byte of the first
  // slot. The missing bytes come from the defaults: the slot becomes 4 (low byte 4 from the file,
  // high byte 0 from the default 9), screenMode becomes 0, and the file is filled out to 81 bytes.
  WriteBytes("Corvan.ctl", Ascii("MINE.DAT    01-01-2000\x04"));
  ControlRecord record;
  ASSERT_EQ(Update(record), std::nullopt);
  const Bytes after = ReadBytes("Corvan.ctl");
  ASSERT_EQ(after.size(), 81u);
  EXPECT_EQ(record.activeFile, "MINE.DAT    ");
  // The file's own date is replaced by today's even when it is short.
  EXPECT_EQ(record.lastRunDate, kToday);
  // The first slot's low byte came from the file, its high byte from the defaults.
  EXPECT_EQ(record.colourSlots, (std::array<int16_t, 7>{4, 10, 11, 12, 13, 14, 15}));
  EXPECT_EQ(record.screenMode, 0);
}

TEST(ControlFileTest, SecondStartOnTheSameDayChangesNothing) {
  TempFolder folder;
  WriteBytes("Corvan.ctl", ForeignRecord());
  ControlRecord record;
  ASSERT_EQ(Update(record), std::nullopt);
  const Bytes first = ReadBytes("Corvan.ctl");
  // The second run stamps the same date and text, so the file must stay byte-identical.
  ASSERT_EQ(Update(record), std::nullopt);
  EXPECT_EQ(ReadBytes("Corvan.ctl"), first);
}

TEST(ControlFileTest, NameIsMatchedWithoutRegardToCase) {
  TempFolder folder;
  // Only an upper-case file exists; the update must use it rather than create "Corvan.ctl" beside
  // it.
  WriteBytes("CORVAN.CTL", ForeignRecord());
  ControlRecord record;
  ASSERT_EQ(Update(record), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists("Corvan.ctl"));
  EXPECT_EQ(Slice(ReadBytes("CORVAN.CTL"), 12, 22), Ascii(kToday));
}

TEST(ControlFileTest, MatchNamePrefersTheExactSpellingThenByteOrder) {
  struct Case {
    std::vector<std::string> names;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {{"corvan.ctl", "Corvan.ctl", "CORVAN.CTL"}, "Corvan.ctl"},
      {{"corvan.ctl", "CORVAN.CTL"}, "CORVAN.CTL"},  // 'C' sorts before 'c'
      {{"corvan.ctlx", "other"}, ""},
      {{}, ""},
  };
  // The exact spelling wins. Otherwise the candidate first in byte order wins, since 'C' is 0x43
  // and 'c' is 0x63. A longer name that only begins with the target is no match, and no match
  // gives "".
  for (const Case& c : cases) EXPECT_EQ(MatchName("Corvan.ctl", c.names), c.expected);
}

TEST(ControlFileTest, UpdateWaitsWhileAnotherRunHoldsTheLock) {
  TempFolder folder;
  WriteBytes("Corvan.ctl", ForeignRecord());
  const int holder = open("Corvan.ctl", O_RDWR);
  // flock locks belong to the open file description, so the update's own open contends with this
  // one even inside the same process.
  ASSERT_EQ(flock(holder, LOCK_EX), 0);

  std::atomic<bool> done = false;
  std::thread update([&] {
    ControlRecord record;
    EXPECT_EQ(Update(record), std::nullopt);
    done = true;
  });
  // 200 ms gives an update that did not wait a chance to finish. The date still being the old one
  // shows nothing was written meanwhile.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(done) << "the update went ahead while the file was locked";
  EXPECT_EQ(Slice(ReadBytes("Corvan.ctl"), 12, 22), Ascii("12-31-1999"));
  // Unlocking lets the blocked update go ahead, and join waits for it before its result is
  // checked.
  flock(holder, LOCK_UN);
  close(holder);
  update.join();
  EXPECT_TRUE(done);
  EXPECT_EQ(Slice(ReadBytes("Corvan.ctl"), 12, 22), Ascii(kToday));
}

// Records every write and can be told to fail at one of the steps.
class RecordingFiles : public FileService {
 public:
  struct Write {
    int64_t offset;
    size_t size;
  };
  // This is the reported file length. Writes raise it to at least 81, as a real file grows after a
  // whole-record write.
  int64_t size_bytes = 0;
  bool fail_open = false;
  bool fail_write = false;
  std::vector<Write> writes;

  // The name and access are ignored. Every open succeeds unless fail_open is set, and each returns
  // a new File bound to this object.
  std::unique_ptr<OpenFile> Open(std::string_view, FileAccess, FileError& error) override {
    if (fail_open) {
      error = FileError{5, "Permission denied"};
      return nullptr;
    }
    return std::make_unique<File>(*this);
  }

 private:
  class File : public OpenFile {
   public:
    explicit File(RecordingFiles& owner) : owner_(owner) {}
    const std::string& name() const override { return name_; }
    bool Size(int64_t& size_bytes, FileError&) override {
      size_bytes = owner_.size_bytes;
      return true;
    }
    bool Regular() const override { return true; }
    // Reports as many bytes as both the buffer and the size allow, ignores the offset, and leaves
    // the buffer's contents as they were.
    bool ReadAt(int64_t, std::span<uint8_t> buffer, size_t& bytes_read, FileError&) override {
      bytes_read = std::min<size_t>(buffer.size(), static_cast<size_t>(owner_.size_bytes));
      return true;
    }
    bool WriteAt(int64_t offset, std::span<const uint8_t> bytes, FileError& error) override {
      // A failure returns before anything is recorded, so a failed write leaves writes unchanged.
      if (owner_.fail_write) {
        error = FileError{31, "No space left on device"};
        return false;
      }
      owner_.writes.push_back({offset, bytes.size()});
      owner_.size_bytes = std::max<int64_t>(owner_.size_bytes, 81);
      return true;
    }
    bool Close(FileError&) override { return true; }

   private:
    RecordingFiles& owner_;
    std::string name_ = "Corvan.ctl";
  };
};

TEST(ControlFileTest, EveryWriteIsOneWholeRecordAtTheStart) {
  // 0 and 30 are an empty and a short file, 81 exactly one record, and 162 a record with a tail.
  // In each case every write must be a single 81-byte write at offset 0.
  for (int64_t size_bytes : {0, 30, 81, 162}) {
    RecordingFiles files;
    files.size_bytes = size_bytes;
    ControlRecord record;
    ASSERT_EQ(UpdateControlFile(files, kToday, kText, record), std::nullopt);
    ASSERT_FALSE(files.writes.empty());
    for (const auto& write : files.writes) {
      EXPECT_EQ(write.offset, 0);
      EXPECT_EQ(write.size, 81u);
    }
  }
}

TEST(StoreScreenModeTest, ChangesTheTwoScreenModeBytesAlone) {
  struct Case {
    int16_t mode;
    Bytes stored;  // bytes 36-37
  };
  // -300 as a 16-bit two's complement value is 65236, which is 0xFED4, stored low byte first as
  // 0xD4, 0xFE.
  const std::vector<Case> cases = {{9, {9, 0}}, {2, {2, 0}}, {0, {0, 0}}, {-300, {0xD4, 0xFE}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    TempFolder folder;
    Bytes before = ForeignRecord();
    // Twenty trailing bytes, 250 down to 231, show that bytes past the record survive and the size
    // does not change.
    for (int i = 0; i < 20; ++i) before.push_back(static_cast<uint8_t>(250 - i));
    // The mixed-case name shows that StoreScreenMode also finds the file by the case-blind match.
    WriteBytes("cORVAN.CTL", before);
    PosixFiles files;
    ASSERT_EQ(StoreScreenMode(files, c.mode), std::nullopt);
    const Bytes after = ReadBytes("cORVAN.CTL");
    ASSERT_EQ(after.size(), before.size());
    Bytes expected = before;
    expected[36] = c.stored[0];
    expected[37] = c.stored[1];
    EXPECT_EQ(after, expected);
  }
}

TEST(StoreScreenModeTest, WritesOneWholeRecordAndLeavesAShortFileAlone) {
  for (int64_t size_bytes : {81, 162}) {
    RecordingFiles files;
    files.size_bytes = size_bytes;
    ASSERT_EQ(StoreScreenMode(files, 9), std::nullopt);
    ASSERT_EQ(files.writes.size(), 1u);
    EXPECT_EQ(files.writes[0].offset, 0);
    EXPECT_EQ(files.writes[0].size, 81u);
  }
  // A file shorter than 81 bytes has no screen-mode field to change. StoreScreenMode reports this
  // and writes nothing, instead of filling the file out.
  for (int64_t size_bytes : {0, 30}) {
    RecordingFiles files;
    files.size_bytes = size_bytes;
    EXPECT_EQ(StoreScreenMode(files, 9), "Corvan.ctl: no whole record to change");
    EXPECT_TRUE(files.writes.empty());
  }
  RecordingFiles full_disk;
  full_disk.size_bytes = 81;
  full_disk.fail_write = true;
  // A failed write names the file, the step and the service's message.
  EXPECT_EQ(StoreScreenMode(full_disk, 2), "Corvan.ctl: cannot write: No space left on device");
}

TEST(ControlFileTest, FailuresAreReportedNamingTheFileAndReason) {
  RecordingFiles cannot_open;
  cannot_open.fail_open = true;
  RecordingFiles cannot_write;
  cannot_write.size_bytes = 81;
  cannot_write.fail_write = true;
  ControlRecord record;
  EXPECT_EQ(UpdateControlFile(cannot_open, kToday, kText, record),
            "Corvan.ctl: cannot open: Permission denied");
  EXPECT_EQ(UpdateControlFile(cannot_write, kToday, kText, record),
            "Corvan.ctl: cannot write: No space left on device");
}

// Runs the program in the current folder in a pseudo-terminal of its own,
// as an ordinary user even when the tests run as root, and collects what
// reached the terminal, what it printed on stderr and its exit status.
struct ProgramRun {
  // Stays -1 until waitpid fills it.
  int exit_status = -1;
  std::string out;
  std::string err;
};

std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
  return text;
}

// The user and group id the program runs as when the tests run as root.
constexpr uid_t kNobody = 65534;

// The program's build folder may be closed to other users, so the run uses
// a copy of the program that the ordinary user can reach.
ProgramRun RunProgramUnprivileged() {
  TempFolder copy_folder;
  // Mode 0755 lets the unprivileged user enter the folder and run the copy.
  chmod(copy_folder.path().c_str(), 0755);
  const std::filesystem::path program = copy_folder.path() / "corvan";
  std::filesystem::copy_file(CORVAN_BINARY, program);
  // The child inherits this working folder, so the program starts in the folder previous()
  // returns, not beside its copy.
  std::filesystem::current_path(copy_folder.previous());
  int terminal = -1, terminal_side = -1;
  EXPECT_EQ(openpty(&terminal, &terminal_side, nullptr, nullptr, nullptr), 0);
  int err_pipe[2];
  EXPECT_EQ(pipe(err_pipe), 0);
  const pid_t child = fork();
  if (child == 0) {
    // setsid starts a new session, so TIOCSCTTY can make the pty the child's controlling terminal.
    setsid();
    ioctl(terminal_side, TIOCSCTTY, 0);
    dup2(terminal_side, STDIN_FILENO);
    dup2(terminal_side, STDOUT_FILENO);
    dup2(err_pipe[1], STDERR_FILENO);
    setenv("TERM", "xterm-256color", 1);
    // Supplementary groups and the group id are dropped before the user id, because once the
    // process is no longer root it can no longer change them. Exit codes 120 and 121 tell a failed
    // drop or a failed exec apart from the program's own status.
    if (geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
      _exit(120);
    }
    execl(program.c_str(), "corvan", static_cast<char*>(nullptr));
    _exit(121);
  }
  // The parent closes its copies of the slave and of the pipe's write end; otherwise the reads
  // below would never see the end of the output.
  close(terminal_side);
  close(err_pipe[1]);
  ProgramRun run;
  // stderr is read first; it ends only once the program has exited and its copy of the write end
  // is closed.
  run.err = ReadAll(err_pipe[0]);
  run.out = ReadAll(terminal);  // up to EIO once the program has gone
  close(terminal);
  close(err_pipe[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // A signal is reported as 1000 plus its number, so it can never look like an exit status such as
  // 1.
  run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
  return run;
}

// Hands a path to the ordinary user the program runs as.
void GiveToUser(const std::filesystem::path& path) {
  // Without root the running user already owns the path, so nothing is changed.
  if (geteuid() == 0) {
    ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
  }
}

TEST(ControlFileTest, UnusableFileEndsTheProgramWithOneLineAndNoScreen) {
  struct Case {
    std::string name;
    std::function<void(const std::filesystem::path&)> prepare;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"read-only file",
       [](const std::filesystem::path& folder) {
         WriteBytes("Corvan.ctl", ForeignRecord());
         GiveToUser("Corvan.ctl");
         // Mode 0444 stops the owner from opening the file for writing. Running the program as a
         // non-root user makes this hold even when the tests run as root.
         chmod("Corvan.ctl", 0444);
         GiveToUser(folder);
       },
       "Permission denied"},
      {"read-only folder without the file",
       [](const std::filesystem::path& folder) {
         GiveToUser(folder);
         // Mode 0555 keeps the missing file from being created in the folder.
         chmod(folder.c_str(), 0555);
       },
       "Permission denied"},
      {"folder named like the file",
       [](const std::filesystem::path& folder) {
         // A folder with the file's name makes the open fail with "Is a directory".
         std::filesystem::create_directory("Corvan.ctl");
         GiveToUser(folder);
       },
       "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    // Mode 0755 lets the ordinary user enter the case's folder.
    chmod(folder.path().c_str(), 0755);
    c.prepare(folder.path());
    // Kept to show later that a failed run left an existing file untouched.
    const Bytes before =
        std::filesystem::is_regular_file("Corvan.ctl") ? ReadBytes("Corvan.ctl") : Bytes{};

    const ProgramRun run = RunProgramUnprivileged();
    // Exit status 1 and nothing on the terminal mean the program stops before drawing any screen.
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.out, "") << "nothing may reach the screen";
    EXPECT_THAT(run.err,
                ::testing::MatchesRegex("corvan: Corvan\\.ctl: cannot open: " + c.reason + "\n"));
    if (!before.empty()) {
      EXPECT_EQ(ReadBytes("Corvan.ctl"), before);
    }
  }
}

}  // namespace
}  // namespace corvan
