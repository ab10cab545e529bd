// Whether a session may run in a folder, in the manner of ssh's StrictModes:
// the session starts the main module found there and writes the control
// file and printouts there, so the folder, every folder above it and each
// of those files must be the user's own (or root's) and writable by no one
// else. A folder above may be writable by others when its sticky bit keeps
// them from renaming what is not theirs (/tmp).
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace corvan {

// The names of the files the session runs, reads or writes in its folder,
// matched without regard to letter case.
inline constexpr const char* kSessionFileNames[] = {"Corvan.ctl", "CVMain.ovl", "Corvan.Doc",
                                                    "Read.me", "printouts"};

// What makes folder untrusted for a session run by user, naming the folder
// or file and why (such as "/tmp can be written by other users"); empty
// when the folder, the folders above it and its session files are the
// user's or root's and no one else can write them. A session file that is
// a link is judged by what it points to and the folder that holds that.
std::string UntrustedReason(const std::filesystem::path& folder, uid_t user);

}  // namespace corvan
