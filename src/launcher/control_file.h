// The control file Corvan.ctl: one 81-byte record of lasting settings that
// this program shares with the main module. The record in memory has the
// same fields as the file; integers are stored as signed 16-bit numbers,
// low byte first, and texts fill their fixed widths with trailing spaces.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ports/file_service.h"

namespace corvan {

inline constexpr char kControlFileName[] = "Corvan.ctl";
inline constexpr size_t kControlRecordBytes = 81;
inline constexpr size_t kActiveFileWidth = 12;
inline constexpr size_t kDateWidth = 10;
inline constexpr size_t kMainModuleTextWidth = 41;

struct ControlRecord {
  std::string activeFile;                // 12 characters
  std::string lastRunDate;               // MM-DD-YYYY
  std::array<int16_t, 7> colourSlots{};  // slots 1-7
  int16_t screenMode = 0;
  int16_t reserved = 0;
  std::string mainModuleText;  // 41 characters
  bool operator==(const ControlRecord&) const = default;
};

using ControlRecordBytes = std::array<uint8_t, kControlRecordBytes>;

// Fits a value into a fixed-width text field: padded with spaces or cut.
std::string FitField(std::string_view value, size_t width);

// The record a new control file receives.
ControlRecord DefaultControlRecord(std::string_view today, std::string_view main_module_text);

// The record as its 81 bytes in the file, and back.
ControlRecordBytes EncodeControlRecord(const ControlRecord& record);
ControlRecord DecodeControlRecord(std::span<const uint8_t, kControlRecordBytes> bytes);

// Opens (or creates) the control file, writes a default record into a new or
// empty file, reads record 1 into record, stamps today's date and the text
// for the main module into it, and writes it back. On failure the result is
// a one-line report naming the file and the reason, and the file has not
// been changed beyond what a complete 81-byte write leaves.
std::optional<std::string> UpdateControlFile(FileService& files, std::string_view today,
                                             std::string_view main_module_text,
                                             ControlRecord& record);

// Sets the screen mode setting in the control file's record, as the main
// module changes settings: under the same lock, one 81-byte write at
// offset 0, every other byte of the record (and beyond it) as it was. A
// file without a whole record is left alone. On failure the result is a
// one-line report naming the file and the reason.
std::optional<std::string> StoreScreenMode(FileService& files, int16_t screen_mode);

}  // namespace corvan
