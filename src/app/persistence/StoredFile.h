#pragma once
// Reading and replacing Velmora's own files so that nothing the user had is ever lost: a write goes
// to a temporary file that is flushed and renamed into place, and a file that cannot be read or
// understood is moved aside before anything replaces it.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::StoredFile {

struct Contents {
    enum class Status { missing, read, unreadable };
    Status status = Status::missing;
    std::string bytes;  // when read
    std::string error;  // when unreadable
};

// Only a file that does not exist is missing; any other failure (permissions, I/O, a folder, FIFO
// or device in its place, an absurd size) makes it unreadable. Never waits for a writer; a symbolic
// link to a regular file is read.
Contents read(const std::filesystem::path& file);

// Creates the folder, writes a temporary file beside `file`, flushes it to disk and renames it over
// `file` (over the target when `file` is a symbolic link). Returns the reason of a failure.
std::optional<std::string> writeAtomically(const std::filesystem::path& file, std::string_view bytes);

// Removes what saves of `file` that never finished left behind: regular files of this user beside its
// target, named and with the mode of writeAtomically's temporary files, and untouched for a while (a
// save still running in another Velmora, on another display, keeps its own). Each one removed gets a
// line in the system log.
void removeStaleTemporaries(const std::filesystem::path& file);

// Like writeAtomically, but a file in the way that cannot be read or that `understood` rejects is
// first renamed to "<name>.unreadable-<UTC time>" (one line to the system log); when that rename
// fails nothing is written. Returns the reason of a failure.
std::optional<std::string> replace(const std::filesystem::path& file, std::string_view bytes,
                                   const std::function<bool(std::string_view bytes)>& understood);

}  // namespace corvane::StoredFile
