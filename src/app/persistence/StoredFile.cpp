/*
 * Keeps the program's own files on disk. read loads a whole regular file and tells a missing file
 * from one that cannot be read. writeAtomically writes a temporary file beside the target,
 * flushes, closes and renames it over the target, then flushes the folder. replace moves an
 * unreadable or rejected file aside before writing. Temporary names come from one prefix of the
 * symlink-resolved target, which removeStaleTemporaries also uses to find what an unfinished save
 * left.
 */
#include "StoredFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <system_error>

#include "SystemLog.h"

namespace corvane::StoredFile {

namespace fs = std::filesystem;

namespace {

// Our files are a few kilobytes; anything far larger is not one of them.
constexpr off_t maximumSize = 64 * 1024 * 1024;

// Builds "<what> <path>: <system text>", e.g. "could not open <path>: No such file or directory"
// for ENOENT.
std::string describe(std::string_view what, const fs::path& path, int error) {
    return std::string(what) + " " + path.string() + ": " + std::generic_category().message(error);
}

// Closes its descriptor on scope exit unless it is negative, so a failed open needs no special
// case; copying is deleted so no second object closes it.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Closing can report a late write error, so it is checked where it matters.
    int release() {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd);
    }

private:
    int fd_;
};

// write may take only part of the bytes, so the loop drops what was written and goes on; EINTR is
// retried, and any other failure returns false with errno left for the caller's message.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        auto n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

// Only a symbolic link is resolved, so a save replaces the file it points to and the link stays;
// if resolving fails the path is used as given.
fs::path resolvedTarget(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_symlink(file, ec)) return file;
    auto target = fs::weakly_canonical(file, ec);
    return ec ? file : target;
}

// Temporary files are ".<name>.velmora-save-XXXXXX" beside the target, the X's made letters and
// digits by mkostemp: the marker keeps a person's own ".groups.json.backup" from looking like one.
constexpr std::string_view temporaryMarker = "velmora-save-";
constexpr std::string_view temporaryTemplate = "XXXXXX";
// What mkostemp creates them with.
constexpr mode_t temporaryMode = 0600;

std::string temporaryPrefix(const fs::path& target) {
    return "." + target.filename().string() + "." + std::string(temporaryMarker);
}

// With prefix P, P+"a1B2c3" matches, while P+"a1B2c3d" (seven characters) and P+"a1-2c3" (a
// character that is not a letter or digit) do not.
bool isTemporaryName(const std::string& name, const std::string& prefix) {
    return name.size() == prefix.size() + temporaryTemplate.size() && name.starts_with(prefix) &&
           std::all_of(name.begin() + std::ptrdiff_t(prefix.size()), name.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

std::string utcStamp() {
    auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &tm);
    return buffer;
}

// Renames `file` to a name no other file has; returns the new path or the reason it failed.
std::optional<fs::path> moveAside(const fs::path& file, std::string& error) {
    auto base = file.string() + ".unreadable-" + utcStamp();
    auto aside = fs::path(base);
    std::error_code ec;
    // The stamp changes once per second, so a second move within one second finds the name taken
    // and tries "-1", "-2" and so on; symlink_status counts a dangling link as taken.
    for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n) aside = base + "-" + std::to_string(n);
    if (::rename(file.c_str(), aside.c_str()) != 0) {
        error = describe("could not move aside", file, errno);
        return std::nullopt;
    }
    return aside;
}

}  // namespace

// fstat runs on the open descriptor, so the checks apply to the very file being read; the size is
// checked again while reading because the file can grow after fstat.
Contents read(const fs::path& file) {
    Contents result;
    // Also drops bytes already appended, so an unreadable result never carries partial contents.
    auto fail = [&](std::string error) {
        result.status = Contents::Status::unreadable;
        result.error = std::move(error);
        result.bytes.clear();
        return result;
    };
    // Opening a FIFO or a device to read could wait forever; only a regular file is read.
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) return result;
        return fail(describe("could not open", file, errno));
    }
    struct stat info{};
    if (::fstat(fd.get(), &info) != 0) return fail(describe("could not examine", file, errno));
    if (!S_ISREG(info.st_mode)) return fail("could not read " + file.string() + ": not a regular file");
    if (info.st_size > maximumSize) return fail("could not read " + file.string() + ": the file is too large");
    char buffer[16384];
    for (;;) {
        auto n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(describe("could not read", file, errno));
        }
        if (n == 0) break;
        result.bytes.append(buffer, std::size_t(n));
        if (result.bytes.size() > std::size_t(maximumSize))
            return fail("could not read " + file.string() + ": the file is too large");
    }
    result.status = Contents::Status::read;
    return result;
}

// The temporary file sits in the target's folder so the rename stays on one file system and
// replaces the target in one step: readers see either the old contents or the whole new contents.
std::optional<std::string> writeAtomically(const fs::path& file, std::string_view bytes) {
    auto target = resolvedTarget(file);
    auto folder = target.parent_path();
    std::error_code ec;
    if (!folder.empty()) {
        fs::create_directories(folder, ec);
        if (ec) return "could not create folder " + folder.string() + ": " + ec.message();
    }
    auto pattern = (folder / (temporaryPrefix(target) + std::string(temporaryTemplate))).string();
    // mkostemp fills in pattern's X's in place, so pattern then names the created file for discard
    // and rename.
    FileDescriptor fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (fd.get() < 0) return describe("could not create a temporary file in", folder, errno);
    // The message is built before this lambda runs, so it carries the errno of the failing step,
    // not that of unlink.
    auto discard = [&](std::string error) {
        ::unlink(pattern.c_str());
        return error;
    };
    if (!writeAll(fd.get(), bytes)) return discard(describe("could not write", pattern, errno));
    if (::fsync(fd.get()) != 0) return discard(describe("could not flush", pattern, errno));
    if (fd.release() != 0) return discard(describe("could not close", pattern, errno));
    if (::rename(pattern.c_str(), target.c_str()) != 0) return discard(describe("could not replace", target, errno));
    // The rename itself lasts only once the folder is flushed too.
    if (int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    // Failing to open or flush the folder is ignored; the save still reports success.
    return std::nullopt;
}

void removeStaleTemporaries(const fs::path& file) {
    // A save takes far less than this, even on a slow disk.
    constexpr auto staleAfter = std::chrono::minutes(1);
    auto target = resolvedTarget(file);
    auto prefix = temporaryPrefix(target);
    std::error_code ec;
    auto folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const auto& path = it->path();
        if (!isTemporaryName(path.filename().string(), prefix)) continue;
        // Only what one of our saves made: a file of this user, with the mode it was created with.
        struct stat info{};
        // lstat does not follow links, so a link with a matching name is skipped; the 07777 mask
        // also rejects setuid, setgid or sticky bits.
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
            (info.st_mode & 07777) != temporaryMode)
            continue;
        std::error_code entryError;
        auto modified = fs::last_write_time(path, entryError);
        if (entryError || fs::file_time_type::clock::now() - modified < staleAfter) continue;
        if (fs::remove(path, entryError)) systemLog("Removed " + path.string() + ", left by a save that did not finish");
    }
}

// A missing file is written directly; understood sees only bytes that were actually read.
std::optional<std::string> replace(const fs::path& file, std::string_view bytes,
                                   const std::function<bool(std::string_view bytes)>& understood) {
    auto existing = read(file);
    if (existing.status == Contents::Status::unreadable ||
        (existing.status == Contents::Status::read && !understood(existing.bytes))) {
        std::string error;
        auto aside = moveAside(file, error);
        if (!aside) return file.string() + " could not be read and is left unchanged (" + error + ")";
        systemLog("Moved unreadable " + file.string() + " aside to " + aside->string());
    }
    return writeAtomically(file, bytes);
}

}  // namespace corvane::StoredFile
