/*
 * Appends timestamped, escaped lines to lifecycle.log through a raw file descriptor kept open
 * between calls, and formats group and member descriptions for those lines. log calls write, which
 * opens the file on first use or after a failure. When the file has reached rotationSize, write
 * renames it to ".1" and reopens it, then loops until the whole line is written. Any failure
 * closes the descriptor, so the next line starts by opening again.
 */
#include "LifecycleDiagnosticLogger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "SystemLog.h"
#include "core/JoinedText.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

std::string numberOrNil(const std::optional<std::uint32_t>& number) {
    // A member without a window number shows the word nil.
    return number ? std::to_string(*number) : "nil";
}

constexpr std::string_view tag = " [DEBUG-CVLIFECYCLE] ";

std::string failure(std::string_view what, const fs::path& path, const std::error_code& error) {
    return std::string(what) + " " + path.string() + ": " + error.message();
}

}  // namespace

LifecycleDiagnosticLogger::LifecycleDiagnosticLogger(std::optional<fs::path> folder, Clock clock)
    : clock_(std::move(clock)) {
    // Without a folder logURL_ stays empty. log returns before write or open use it.
    if (folder) logURL_ = *folder / "lifecycle.log";
}

LifecycleDiagnosticLogger::~LifecycleDiagnosticLogger() { close(); }

void LifecycleDiagnosticLogger::log(const std::function<std::string()>& message) {
    if (!logURL_) return;
    if (auto error = write(message)) systemLog("[DEBUG-CVLIFECYCLE] Could not write lifecycle log: " + *error);
}

std::optional<std::string> LifecycleDiagnosticLogger::open() {
    const auto& file = *logURL_;
    std::error_code ec;
    // An existing folder is not an error.
    fs::create_directories(file.parent_path(), ec);
    if (ec) return failure("could not create folder", file.parent_path(), ec);
    // Only a regular file is appended to; a FIFO or device swapped in must not stall us.
    fd_ = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd_ < 0) return failure("could not open", file, std::error_code(errno, std::generic_category()));
    struct stat info{};
    // The check is made on the descriptor that was opened, not on the path looked up again.
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        close();
        return "could not open " + file.string() + ": not a regular file";
    }
    return std::nullopt;
}

void LifecycleDiagnosticLogger::close() {
    if (fd_ >= 0) ::close(fd_);
    // Reset after closing, so a second close does nothing and the next write opens again.
    fd_ = -1;
}

std::optional<std::string> LifecycleDiagnosticLogger::write(const std::function<std::string()>& message) {
    const auto& file = *logURL_;
    // Opened lazily: the first line, or the first line after a failure, opens the file.
    if (fd_ < 0)
        if (auto error = open()) return error;
    // The size is asked of the open file, so no path is looked up for a line.
    struct stat info{};
    // A failed fstat skips rotation. The check comes before the line is written, so a file at
    // 5,242,880 bytes or more is rotated first, and the line that crosses the limit still goes
    // into the old file.
    if (::fstat(fd_, &info) == 0 && std::uintmax_t(info.st_size) >= rotationSize) {
        close();
        // rename replaces an older previous log in one step
        std::error_code ec;
        // On failure the descriptor is already closed, so the next log reopens the same file and
        // tries to rotate again.
        fs::rename(file, fs::path(file.string() + ".1"), ec);
        if (ec) return failure("could not rotate", file, ec);
        if (auto error = open()) return error;
    }

    auto line = iso8601Milliseconds(clock_());
    line += tag;
    // The message is built only here, after the file is ready, so a failed open never builds it.
    line += escapeLogText(message());
    line.push_back('\n');

    std::string_view rest = line;
    // write may take only part of the buffer, or be interrupted before writing; the loop continues
    // until nothing is left.
    while (!rest.empty()) {
        auto n = ::write(fd_, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            auto error = std::error_code(errno, std::generic_category());
            close();
            return failure("could not write", file, error);
        }
        rest.remove_prefix(std::size_t(n));
    }
    return std::nullopt;
}

std::string iso8601Milliseconds(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    auto milliseconds = floor<std::chrono::milliseconds>(time).time_since_epoch().count();
    // Rounds toward negative infinity for times before the epoch. For example, −1 ms gives −1/1000
    // = 0 and −1%1000 = −1, so the seconds become −1 and the fraction −1 − (−1000) = 999.
    auto seconds = std::time_t(milliseconds / 1000 - (milliseconds % 1000 < 0 ? 1 : 0));
    auto fraction = int(milliseconds - std::int64_t(seconds) * 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char buffer[64];
    // The fields are zero-padded to fixed widths, so the fraction 7 prints as "007".
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, fraction);
    return buffer;
}

std::string lifecycleGroupDescription(std::string_view event, const Uuid& groupID, std::string_view selectedID,
                                      const std::vector<LifecycleMemberDescription>& members) {
    std::string out(event);
    out += " group=" + groupID.toString();
    out += " selected=";
    out += selectedID;
    out += " members=[";
    // Members are separated by "; " and their fields by commas, in the order given.
    out += joined(members, "; ", [](const LifecycleMemberDescription& m) {
        return "id=" + m.id + ",bundle=" + m.bundleIdentifier + ",pid=" + std::to_string(m.pid) +
               ",windowNumber=" + numberOrNil(m.windowNumber);
    });
    out += "]";
    return out;
}

std::string lifecycleSavedMemberList(const std::vector<SavedWindowMember>& members) {
    // The same separators as the group description, with only the bundle and window number.
    return joined(members, "; ", [](const SavedWindowMember& m) {
        return "bundle=" + m.bundleIdentifier + ",windowNumber=" + numberOrNil(m.windowNumber);
    });
}

}  // namespace corvane
