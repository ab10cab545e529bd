// The Linux file services with files that could hold the program: a FIFO
// read with and without a writer (never blocking, reading what it holds),
// and a control file that another program keeps locked (a bounded wait,
// then a report that names the lock).
#include "host/system/posix_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

// The kinds of lock another program may hold on a file.
enum class LockKind { kFlock, kFcntl, kLockf, kOfd };

// Another process that holds a lock of one kind on a file until it is
// told to let go.
class LockHolder {
 public:
  LockHolder(const char* path, LockKind kind) {
    int ready[2];
    if (pipe(ready) != 0 || pipe(release_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(release_[1]);
      const int fd = open(path, O_RDWR | O_CREAT, 0644);
      struct flock lock {};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      bool locked = false;
      switch (kind) {
        case LockKind::kFlock:
          locked = flock(fd, LOCK_EX) == 0;
          break;
        case LockKind::kFcntl:
          locked = fcntl(fd, F_SETLKW, &lock) == 0;
          break;
        case LockKind::kLockf:
          locked = lockf(fd, F_LOCK, 0) == 0;
          break;
        case LockKind::kOfd:
          locked = fcntl(fd, F_OFD_SETLKW, &lock) == 0;
          break;
      }
      const char byte = locked ? 'L' : 'x';
      [[maybe_unused]] ssize_t put = write(ready[1], &byte, 1);
      char ignored;
      [[maybe_unused]] ssize_t got = read(release_[0], &ignored, 1);  // until released
      _exit(0);
    }
    close(ready[1]);
    close(release_[0]);
    char byte = 0;
    locked_ = read(ready[0], &byte, 1) == 1 && byte == 'L';
    close(ready[0]);
  }
  ~LockHolder() { Release(); }

  bool locked() const { return locked_; }
  // Lets go of the lock: the process ends.
  void Release() {
    if (pid_ <= 0) return;
    close(release_[1]);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_[2] = {-1, -1};
  bool locked_ = false;
};

TEST(PosixFilesTest, AnUpdateWaitsForALockOfAnyKindThatAnotherProcessHolds) {
  const struct {
    const char* label;
    LockKind kind;
  } cases[] = {
      {"flock", LockKind::kFlock},
      {"fcntl record lock", LockKind::kFcntl},
      {"lockf", LockKind::kLockf},
      {"open file description lock", LockKind::kOfd},
  };
  for (const auto& c : cases) {
    testing::TempFolder folder;
    LockHolder holder("Corvan.ctl", c.kind);
    ASSERT_TRUE(holder.locked()) << c.label;
    PosixFiles files(/*lock_wait_ms=*/200);
    FileError error;
    EXPECT_EQ(files.Open("Corvan.ctl", FileAccess::kUpdate, error), nullptr) << c.label;
    EXPECT_EQ(error.reason, "locked by another program") << c.label;
    holder.Release();
    EXPECT_NE(files.Open("Corvan.ctl", FileAccess::kUpdate, error), nullptr)
        << c.label << ": " << error.reason;
  }
}

TEST(PosixFilesTest, AnUpdateKeepsOtherProgramsOutWithBothKindsOfLock) {
  testing::TempFolder folder;
  PosixFiles files;
  FileError error;
  std::unique_ptr<OpenFile> file = files.Open("Corvan.ctl", FileAccess::kUpdate, error);
  ASSERT_NE(file, nullptr) << error.reason;
  // Another open of the file (as another program has) finds both locks.
  const int other = open("Corvan.ctl", O_RDWR | O_CLOEXEC);
  ASSERT_GE(other, 0);
  EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  EXPECT_NE(fcntl(other, F_OFD_SETLK, &lock), 0);
  file.reset();
  EXPECT_EQ(fcntl(other, F_OFD_SETLK, &lock), 0) << "the lock outlived the file";
  close(other);
}

}  // namespace
}  // namespace corvan
