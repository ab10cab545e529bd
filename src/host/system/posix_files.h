// The file services on Linux: files of the current folder, names matched
// without regard to ASCII letter case (an exact match wins, otherwise the
// first match in byte order), every file opened close-on-exec and without
// blocking (a FIFO reads as what it holds), and files opened for update held
// under an exclusive lock (flock and a record lock) until closed; a lock of
// either kind that another program holds is waited for a few seconds at
// most.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "ports/file_service.h"

namespace corvan {

// How long an update waits for a lock that another program holds.
inline constexpr int kDefaultLockWaitMs = 3000;

class PosixFiles : public FileService {
 public:
  explicit PosixFiles(int lock_wait_ms = kDefaultLockWaitMs) : lock_wait_ms_(lock_wait_ms) {}

  std::unique_ptr<OpenFile> Open(std::string_view name, FileAccess access,
                                 FileError& error) override;

 private:
  int lock_wait_ms_;
};

// The names of the entries of folder; error tells why it could not be read
// (the names read until then are kept).
std::vector<std::string> NamesIn(const std::filesystem::path& folder, std::error_code& error);

// The entry of names that name stands for, or empty when none matches.
std::string MatchName(std::string_view name, std::vector<std::string> names);

// The name in the current folder that name stands for (an exact match
// first, else one that differs in letter case only), or empty when none.
std::string FindInFolder(std::string_view name);

// The DOS error code reported for an errno value.
int16_t DosErrorCode(int error_number);

}  // namespace corvan
