// Hidden temporary files that a finished file is written through, so that
// a half-written file never shows under its own name.
#pragma once

#include <cstdio>
#include <string>

namespace corvan {

// Creates a new hidden file ".LPT1-job-XXXXXX" in folder, closed on exec,
// with the permissions a new file gets under the umask, open for writing;
// its name in path. nullptr (errno set) when it cannot be made.
std::FILE* CreateTemporaryFile(const std::string& folder, std::string& path);

// Flushes the file to the disk and closes it; false (errno set) when
// either fails. The file is closed in any case.
bool SyncAndClose(std::FILE* file);

}  // namespace corvan
