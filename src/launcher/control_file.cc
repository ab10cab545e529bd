// Reading, stamping and writing back the control record.
#include "launcher/control_file.h"

#include <memory>

namespace corvan {
namespace {

// Field offsets within the record.
constexpr size_t kActiveFileAt = 0;
constexpr size_t kDateAt = 12;
constexpr size_t kColourSlotsAt = 22;
constexpr size_t kScreenModeAt = 36;
constexpr size_t kReservedAt = 38;
constexpr size_t kMainModuleTextAt = 40;

constexpr std::array<int16_t, 7> kDefaultSlots = {9, 10, 11, 12, 13, 14, 15};

// Stores a 16-bit integer low byte first.
void PutInt16(ControlRecordBytes& bytes, size_t at, int16_t value) {
  const auto bits = static_cast<uint16_t>(value);
  bytes[at] = static_cast<uint8_t>(bits & 0xFF);
  bytes[at + 1] = static_cast<uint8_t>(bits >> 8);
}

// Reads a 16-bit integer stored low byte first.
int16_t GetInt16(std::span<const uint8_t, kControlRecordBytes> bytes, size_t at) {
  return static_cast<int16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// Stores a text field of its fixed width.
void PutText(ControlRecordBytes& bytes, size_t at, std::string_view value, size_t width) {
  const std::string field = FitField(value, width);
  for (size_t i = 0; i < width; ++i) bytes[at + i] = static_cast<uint8_t>(field[i]);
}

// Reads all characters of a text field.
std::string GetText(std::span<const uint8_t, kControlRecordBytes> bytes, size_t at, size_t width) {
  return std::string(reinterpret_cast<const char*>(bytes.data() + at), width);
}

// Builds the one-line report of a failed step.
std::string Report(std::string_view name, std::string_view step, const FileError& error) {
  return std::string(name) + ": cannot " + std::string(step) + ": " + error.reason;
}

// Writes the whole record at offset 0 in one write.
bool WriteRecord(OpenFile& file, const ControlRecord& record, FileError& error) {
  const ControlRecordBytes bytes = EncodeControlRecord(record);
  return file.WriteAt(0, bytes, error);
}

}  // namespace

// Pads a value with spaces or cuts it to the field's width.
std::string FitField(std::string_view value, size_t width) {
  std::string field(value.substr(0, width));
  field.resize(width, ' ');
  return field;
}

// Fills a record with the values of a new control file.
ControlRecord DefaultControlRecord(std::string_view today, std::string_view main_module_text) {
  ControlRecord record;
  record.activeFile = FitField("SAMPLE.DAT", kActiveFileWidth);
  record.lastRunDate = FitField(today, kDateWidth);
  record.colourSlots = kDefaultSlots;
  record.screenMode = 0;
  record.reserved = 0;
  record.mainModuleText = FitField(main_module_text, kMainModuleTextWidth);
  return record;
}

// Lays the record out byte by byte.
ControlRecordBytes EncodeControlRecord(const ControlRecord& record) {
  ControlRecordBytes bytes{};
  PutText(bytes, kActiveFileAt, record.activeFile, kActiveFileWidth);
  PutText(bytes, kDateAt, record.lastRunDate, kDateWidth);
  for (size_t slot = 0; slot < record.colourSlots.size(); ++slot) {
    PutInt16(bytes, kColourSlotsAt + 2 * slot, record.colourSlots[slot]);
  }
  PutInt16(bytes, kScreenModeAt, record.screenMode);
  PutInt16(bytes, kReservedAt, record.reserved);
  PutText(bytes, kMainModuleTextAt, record.mainModuleText, kMainModuleTextWidth);
  return bytes;
}

// Takes the record's fields out of its bytes.
ControlRecord DecodeControlRecord(std::span<const uint8_t, kControlRecordBytes> bytes) {
  ControlRecord record;
  record.activeFile = GetText(bytes, kActiveFileAt, kActiveFileWidth);
  record.lastRunDate = GetText(bytes, kDateAt, kDateWidth);
  for (size_t slot = 0; slot < record.colourSlots.size(); ++slot) {
    record.colourSlots[slot] = GetInt16(bytes, kColourSlotsAt + 2 * slot);
  }
  record.screenMode = GetInt16(bytes, kScreenModeAt);
  record.reserved = GetInt16(bytes, kReservedAt);
  record.mainModuleText = GetText(bytes, kMainModuleTextAt, kMainModuleTextWidth);
  return record;
}

// Reads the record's bytes, changes the two of the screen mode, writes
// them back.
std::optional<std::string> StoreScreenMode(FileService& files, int16_t screen_mode) {
  FileError error;
  std::unique_ptr<OpenFile> file = files.Open(kControlFileName, FileAccess::kUpdate, error);
  if (!file) return Report(kControlFileName, "open", error);
  const std::string& name = file->name();
  ControlRecordBytes bytes{};
  size_t bytes_read = 0;
  if (!file->ReadAt(0, bytes, bytes_read, error)) return Report(name, "read", error);
  if (bytes_read < bytes.size()) return name + ": no whole record to change";
  PutInt16(bytes, kScreenModeAt, screen_mode);
  if (!file->WriteAt(0, bytes, error)) return Report(name, "write", error);
  if (!file->Close(error)) return Report(name, "close", error);
  return std::nullopt;
}

// Brings the control file up to date for this run.
std::optional<std::string> UpdateControlFile(FileService& files, std::string_view today,
                                             std::string_view main_module_text,
                                             ControlRecord& record) {
  FileError error;
  std::unique_ptr<OpenFile> file = files.Open(kControlFileName, FileAccess::kUpdate, error);
  if (!file) return Report(kControlFileName, "open", error);
  const std::string& name = file->name();

  int64_t size_bytes = 0;
  if (!file->Size(size_bytes, error)) return Report(name, "read", error);
  // A file too short for a whole record keeps what it has; the bytes it
  // lacks take the values of a new record rather than zeros, so that colour
  // slots are never left black on black.
  const ControlRecord defaults = DefaultControlRecord(today, main_module_text);
  if (size_bytes == 0 && !WriteRecord(*file, defaults, error)) return Report(name, "write", error);

  ControlRecordBytes bytes = EncodeControlRecord(defaults);
  size_t bytes_read = 0;
  if (!file->ReadAt(0, bytes, bytes_read, error)) return Report(name, "read", error);
  record = DecodeControlRecord(bytes);

  record.lastRunDate = FitField(today, kDateWidth);
  record.mainModuleText = FitField(main_module_text, kMainModuleTextWidth);
  if (!WriteRecord(*file, record, error)) return Report(name, "write", error);
  if (!file->Close(error)) return Report(name, "close", error);
  return std::nullopt;
}

}  // namespace corvan
