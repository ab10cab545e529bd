// In-memory files.
#include "host/testing/memory_files.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace corvan::testing {
namespace {

// Lower-cases ASCII letters, as the folder's name matching does.
std::string Folded(std::string_view name) {
  std::string folded(name);
  std::transform(folded.begin(), folded.end(), folded.begin(),
                 [](char ch) { return (ch >= 'A' && ch <= 'Z') ? char(ch - 'A' + 'a') : ch; });
  return folded;
}

// One open file: the string it reads and writes.
class MemoryFile : public OpenFile {
 public:
  MemoryFile(std::string name, std::string& bytes) : name_(std::move(name)), bytes_(bytes) {}
  const std::string& name() const override { return name_; }
  bool Size(int64_t& size_bytes, FileError&) override {
    size_bytes = static_cast<int64_t>(bytes_.size());
    return true;
  }
  bool Regular() const override { return true; }
  bool ReadAt(int64_t offset, std::span<uint8_t> buffer, size_t& bytes_read, FileError&) override {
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

}  // namespace

// Keyed by the folded name.
void MemoryFiles::Put(std::string_view name, std::string bytes) {
  files_[Folded(name)] = std::move(bytes);
}

// Looked up by the folded name.
const std::string* MemoryFiles::Get(std::string_view name) const {
  const auto found = files_.find(Folded(name));
  return found == files_.end() ? nullptr : &found->second;
}

// A missing file is not found for reading and made empty for an update.
std::unique_ptr<OpenFile> MemoryFiles::Open(std::string_view name, FileAccess access,
                                            FileError& error) {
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

}  // namespace corvan::testing
