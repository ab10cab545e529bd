// Fuzz target: the control record reader and updater. The input is the
// control file as found; after the update the record must be exactly what
// the file's first 81 bytes hold, only the date and the text may have
// changed, and bytes from 81 on must be untouched.
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "launcher/control_file.h"

namespace {

constexpr char kToday[] = "02-29-2028";
constexpr char kText[] = "A text of forty-one characters for fuzz. ";

// True when the bytes outside the date and the text are as they were.
bool OnlyDateAndTextChanged(const std::string& before, const std::string& after) {
  for (size_t i = 0; i < before.size(); ++i) {
    const bool may_change = (i >= 12 && i < 22) || (i >= 40 && i < 81);
    if (!may_change && before[i] != after[i]) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace corvan;
  using fuzz::Check;
  const std::string before(reinterpret_cast<const char*>(data), size);
  fuzz::MemoryFiles files;
  files.Put(kControlFileName, before);
  ControlRecord record;
  Check(!UpdateControlFile(files, kToday, kText, record).has_value(), "the update succeeds");

  const std::string& after = *files.Get(kControlFileName);
  Check(after.size() == std::max<size_t>(size, kControlRecordBytes), "the length is kept");
  const ControlRecordBytes encoded = EncodeControlRecord(record);
  Check(after.compare(0, kControlRecordBytes, reinterpret_cast<const char*>(encoded.data()),
                      encoded.size()) == 0,
        "record 1 in the file is the record in memory");
  Check(DecodeControlRecord(encoded) == record, "decoding the encoded record gives it back");
  Check(record.lastRunDate == kToday && record.mainModuleText == kText, "date and text stamped");
  if (size >= kControlRecordBytes) {
    Check(OnlyDateAndTextChanged(before, after), "only the date and the text changed");
  }
  if (size == 0) {
    Check(record == DefaultControlRecord(kToday, kText), "a new file gets the default record");
  }
  return 0;
}
