// Files written whole or not at all: the bytes go into a new hidden file
// beside the finished one (made exclusively, so never a planted link), and
// it takes the finished file's name only once complete. A half-written
// file never shows under its own name, and a failure leaves nothing.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace corvan {

// Whether a finished file is flushed to the disk before it is named.
enum class Durability { kSynced, kCached };

// Creates a new hidden file ".STEM-XXXXXX" in folder, closed on exec, with
// the permissions a new file gets under the umask, open for writing; its
// name in path. nullptr (errno set) when it cannot be made.
std::FILE* CreateTemporaryFile(const std::string& folder, std::string& path,
                               std::string_view stem = "LPT1-job");

// Flushes the file to the disk and closes it; false (errno set) when
// either fails. The file is closed in any case.
bool SyncAndClose(std::FILE* file);

// Gives the file from the name to: over an existing file when replace is
// set; otherwise false with errno EEXIST when to exists (atomically where
// the file system can, else by a hard link).
bool NameFinishedFile(const std::string& from, const std::string& to, bool replace);

// Writes the file path whole through a hidden temporary beside it: write
// fills the open file (false on failure), then the file is closed (and
// synced when asked) and renamed over path. False, nothing left behind,
// when any step fails.
bool WriteFileWhole(const std::string& path, const std::function<bool(std::FILE*)>& write,
                    Durability durability);

}  // namespace corvan
