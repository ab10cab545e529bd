// Files in memory for tests and fuzz targets: a file service whose files
// are strings, found by name without regard to ASCII letter case, so that
// a test reads and writes no disk.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "ports/file_service.h"

namespace corvan::testing {

// Files in memory, found by name without regard to letter case.
class MemoryFiles : public FileService {
 public:
  // Puts a file with these bytes, in place of one of the same name.
  void Put(std::string_view name, std::string bytes);
  // The bytes of a file, or null when there is none.
  const std::string* Get(std::string_view name) const;

  std::unique_ptr<OpenFile> Open(std::string_view name, FileAccess access,
                                 FileError& error) override;

 private:
  std::map<std::string, std::string> files_;
};

}  // namespace corvan::testing
