// What the fuzz targets share: a check that stops the run (a finding) when
// a property of the code under test does not hold, and a file service that
// keeps its files in memory, so that a target reads and writes no disk.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "util/file_service.h"

namespace corvan::fuzz {

// Stops the run with a message when a property fails.
inline void Check(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property failed: %s\n", property);
  std::abort();
}

// Lower-cases ASCII letters, as the folder's name matching does.
inline std::string Folded(std::string_view name) {
  std::string folded(name);
  std::transform(folded.begin(), folded.end(), folded.begin(),
                 [](char ch) { return (ch >= 'A' && ch <= 'Z') ? char(ch - 'A' + 'a') : ch; });
  return folded;
}

// Files in memory, found by name without regard to letter case.
class MemoryFiles : public FileService {
 public:
  void Put(std::string_view name, std::string bytes) { files_[Folded(name)] = std::move(bytes); }
  const std::string* Get(std::string_view name) const {
    const auto found = files_.find(Folded(name));
    return found == files_.end() ? nullptr : &found->second;
  }

  std::unique_ptr<OpenFile> Open(std::string_view name, FileAccess access,
                                 FileError& error) override {
    const std::string key = Folded(name);
    if (files_.count(key) == 0) {
      if (access == FileAccess::kRead) {
        error = FileError{2, "not found"};
        return nullptr;
      }
      files_[key];
    }
    return std::make_unique<MemoryFile>(std::string(name), files_[key]);
  }

 private:
  class MemoryFile : public OpenFile {
   public:
    MemoryFile(std::string name, std::string& bytes) : name_(std::move(name)), bytes_(bytes) {}
    const std::string& name() const override { return name_; }
    bool Size(int64_t& size_bytes, FileError&) override {
      size_bytes = static_cast<int64_t>(bytes_.size());
      return true;
    }
    bool Regular() const override { return true; }
    bool ReadAt(int64_t offset, std::span<uint8_t> buffer, size_t& bytes_read,
                FileError&) override {
      const size_t from = std::min(static_cast<size_t>(offset), bytes_.size());
      bytes_read = std::min(buffer.size(), bytes_.size() - from);
      std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(from), bytes_read, buffer.begin());
      return true;
    }
    bool WriteAt(int64_t offset, std::span<const uint8_t> bytes, FileError&) override {
      const size_t at = static_cast<size_t>(offset);
      if (bytes_.size() < at + bytes.size()) bytes_.resize(at + bytes.size(), '\0');
      std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at));
      return true;
    }
    bool Close(FileError&) override { return true; }

   private:
    std::string name_;
    std::string& bytes_;
  };

  std::map<std::string, std::string> files_;
};

}  // namespace corvan::fuzz
