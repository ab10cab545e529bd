// The file services on Linux: files of the current folder, names matched
// without regard to ASCII letter case (an exact match wins, otherwise the
// first match in byte order), every file opened close-on-exec, and files
// opened for update held under an exclusive lock until closed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "util/file_service.h"

namespace corvan {

class PosixFiles : public FileService {
 public:
  std::unique_ptr<OpenFile> Open(std::string_view name, FileAccess access,
                                 FileError& error) override;
};

// The entry of names that name stands for, or empty when none matches.
std::string MatchName(std::string_view name, std::vector<std::string> names);

// The name in the current folder that name stands for (an exact match
// first, else one that differs in letter case only), or empty when none.
std::string FindInFolder(std::string_view name);

// The DOS error code reported for an errno value.
int16_t DosErrorCode(int error_number);

}  // namespace corvan
