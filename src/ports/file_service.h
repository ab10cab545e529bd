// The file services the program uses, as an interface: files in the current
// folder, found by name without regard to letter case, read and written at
// byte offsets. A failure comes back as a DOS error code and a reason that
// can be shown to the user; nothing is thrown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace corvan {

struct FileError {
  // 2 not found, 3 bad path, 4 too many open files, 5 access denied, 31 other.
  int16_t dos_code = 0;
  std::string reason;
};

enum class FileAccess {
  kRead,    // read only; the file must exist
  kUpdate,  // read and write, created empty when missing, locked exclusively
};

class OpenFile {
 public:
  // Closes the file if Close was not called.
  virtual ~OpenFile() = default;
  // The name as it stands in the folder.
  virtual const std::string& name() const = 0;
  virtual bool Size(int64_t& size_bytes, FileError& error) = 0;
  // True for a regular file, whose length Size tells; false for anything
  // read as a stream (a device, a FIFO), which may never end.
  virtual bool Regular() const = 0;
  // Reads up to buffer.size() bytes at offset; fewer at the end of the file.
  virtual bool ReadAt(int64_t offset, std::span<uint8_t> buffer, size_t& bytes_read,
                      FileError& error) = 0;
  // Writes all of bytes at offset in one write, or fails.
  virtual bool WriteAt(int64_t offset, std::span<const uint8_t> bytes, FileError& error) = 0;
  virtual bool Close(FileError& error) = 0;
};

class FileService {
 public:
  virtual ~FileService() = default;
  // Opens a file of the current folder; nullptr with error set on failure.
  virtual std::unique_ptr<OpenFile> Open(std::string_view name, FileAccess access,
                                         FileError& error) = 0;
};

}  // namespace corvan
