// The Linux file services with files that could hold the program: a FIFO
// read with and without a writer (never blocking, reading what it holds),
// and a control file that another program keeps locked (a bounded wait,
// then a report that names the lock).
#include "host/system/posix_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "gtest/gtest.h"
#include "temp_folder.h"

namespace corvan {
namespace {

// Everything an open file gives from its start.
std::string ReadAll(OpenFile& file) {
  std::string text;
  std::array<uint8_t, 16> block;
  for (;;) {
    size_t got = 0;
    FileError error;
    EXPECT_TRUE(file.ReadAt(int64_t(text.size()), block, got, error)) << error.reason;
    if (got == 0) return text;
    text.append(reinterpret_cast<const char*>(block.data()), got);
  }
}

TEST(PosixFilesTest, AFifoReadsAsWhatItHolds) {
  testing::TempFolder folder;
  ASSERT_EQ(mkfifo("Corvan.Doc", 0600), 0);
  PosixFiles files;
  FileError error;

  // No writer: the open returns at once and the file is empty.
  std::unique_ptr<OpenFile> file = files.Open("corvan.doc", FileAccess::kRead, error);
  ASSERT_NE(file, nullptr) << error.reason;
  EXPECT_EQ(ReadAll(*file), "");

  // A writer that has put some lines in and stays: those lines, then the end.
  const int writer = open("Corvan.Doc", O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  const std::string lines = "First line of the documentation.\r\nSecond.\r\n";
  ASSERT_EQ(write(writer, lines.data(), lines.size()), ssize_t(lines.size()));
  EXPECT_EQ(ReadAll(*file), lines);
  close(writer);
}

TEST(PosixFilesTest, AnUpdateGivesUpOnALockHeldByAnotherProgram) {
  testing::TempFolder folder;
  const int holder = open("Corvan.ctl", O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);
  PosixFiles files(/*lock_wait_ms=*/200);
  FileError error;
  EXPECT_EQ(files.Open("Corvan.ctl", FileAccess::kUpdate, error), nullptr);
  EXPECT_EQ(error.reason, "locked by another program");

  // Reading needs no lock.
  EXPECT_NE(files.Open("Corvan.ctl", FileAccess::kRead, error), nullptr);
  close(holder);
  EXPECT_NE(files.Open("Corvan.ctl", FileAccess::kUpdate, error), nullptr) << error.reason;
}

}  // namespace
}  // namespace corvan
