#pragma once
// The lifecycle log: one line per event in the life of a tab group, always on, so the history of any
// group can be followed afterwards. "lifecycle.log" in the state folder, rotated once to
// "lifecycle.log.1" when it reaches 5 MiB. The file stays open between lines.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/SavedWindowMember.h"
#include "core/Uuid.h"

namespace corvane {

class LifecycleDiagnosticLogger {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    static constexpr std::uintmax_t rotationSize = 5'242'880;

    // `folder` is Velmora's state folder (AppFolders::state); without one nothing is written.
    LifecycleDiagnosticLogger(std::optional<std::filesystem::path> folder, Clock clock);
    ~LifecycleDiagnosticLogger();
    LifecycleDiagnosticLogger(const LifecycleDiagnosticLogger&) = delete;
    LifecycleDiagnosticLogger& operator=(const LifecycleDiagnosticLogger&) = delete;

    // Appends "<UTC time with milliseconds> [DEBUG-CVLIFECYCLE] <message>". The message is built only
    // when the line is written, and escaped so that one event is always one line. A failure loses the
    // line and goes to the system log; the caller never sees it.
    void log(const std::function<std::string()>& message);

    const std::optional<std::filesystem::path>& logURL() const { return logURL_; }

private:
    std::optional<std::string> write(const std::function<std::string()>& message);
    std::optional<std::string> open();
    void close();

    std::optional<std::filesystem::path> logURL_;
    Clock clock_;
    int fd_ = -1;
};

// e.g. 2026-12-12T21:13:25.123Z
std::string iso8601Milliseconds(std::chrono::system_clock::time_point time);

// One member as the group description shows it.
struct LifecycleMemberDescription {
    std::string id;
    std::string bundleIdentifier;
    std::int32_t pid = 0;
    std::optional<std::uint32_t> windowNumber;
};

// "<event> group=<id> selected=<id> members=[id=…,bundle=…,pid=…,windowNumber=…|nil; …]"
std::string lifecycleGroupDescription(std::string_view event, const Uuid& groupID, std::string_view selectedID,
                                      const std::vector<LifecycleMemberDescription>& members);

// Saved members as "persist-members-removed" lists them: "bundle=…,windowNumber=…|nil; …"
std::string lifecycleSavedMemberList(const std::vector<SavedWindowMember>& members);

}  // namespace corvane
