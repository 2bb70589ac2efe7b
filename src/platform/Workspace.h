#pragma once
// Running applications, the frontmost one, launching and opening things, process liveness,
// and the notifications the manager reacts to.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Image.h"
#include "platform/WindowAccess.h"

namespace corvane {

struct RunningApplication {
    std::int32_t pid = 0;
    bool isRegular = false;  // has at least one standard window
    std::optional<std::string> bundleIdentifier;
    std::optional<std::string> name;
    std::shared_ptr<const Image> icon;  // shared: icons are large and asked for often
    // An icon-theme name, or an absolute path to an image file; preferred over `icon` where the
    // UI can resolve it.
    std::optional<std::string> iconName;
    bool isTerminated = false;
};

// An application the desktop can start (on X11: a desktop entry), running or not.
struct InstalledApplication {
    std::string id;  // as RunningApplication::bundleIdentifier
    std::string name;
    std::optional<std::string> iconName{};  // as RunningApplication::iconName
    friend bool operator==(const InstalledApplication&, const InstalledApplication&) = default;
};

enum class ProcessState { alive, gone, unknown };

struct DesktopEvents {
    // Velmora itself became active, or the desktop's trust may have changed.
    std::function<void()> trustMayHaveChanged;
    std::function<void(const RunningApplication&)> applicationActivated;
    std::function<void(const RunningApplication&)> applicationLaunched;
    std::function<void(const RunningApplication&)> applicationTerminated;
    // Windows destroyed or withdrawn. Their elements may name other windows from now on: X hands
    // a destroyed window's id out again.
    std::function<void(const std::vector<WindowElement>&)> windowsClosed;
    // Something on the desktop changed: a window, the focus, a property, the stacking, a process.
    // Work that polls only while things move wakes on it.
    std::function<void()> desktopChanged;
};

class Workspace {
public:
    virtual ~Workspace() = default;
    virtual std::vector<RunningApplication> runningApplications() = 0;
    virtual std::optional<std::int32_t> frontmostApplication() = 0;
    virtual bool activateApplication(std::int32_t pid) = 0;
    virtual bool openApplication(const std::string& bundleIdentifier) = 0;
    virtual bool openUrl(const std::string& url) = 0;
    virtual bool openFolder(const std::string& path) = 0;
    // None when no installed application has this identifier.
    virtual std::optional<InstalledApplication> installedApplication(const std::string& id) = 0;
    // What a person may pick from, by name.
    virtual std::vector<InstalledApplication> installedApplications() = 0;
    // The application the desktop opens folders with, when it names one.
    virtual std::optional<std::string> folderApplication() = 0;
    // Starts the application on an absolute folder path, in that folder. False when it cannot start.
    virtual bool openFolderWith(const std::string& applicationID, const std::string& path) = 0;
    // Signal 0 semantics: gone for ESRCH, unknown for EPERM; never probes a pid of 0 or less.
    virtual ProcessState processState(std::int32_t pid) = 0;
    virtual std::int32_t ownProcessIdentifier() = 0;
    virtual void setEventHandlers(DesktopEvents events) = 0;
};

// What the desktop offers Velmora, for the person to see what works and what is missing.
struct DesktopSupport {
    std::optional<std::string> windowManager;  // its name; none when no window manager answers
    std::vector<std::string> missingRequests;  // window-manager requests Velmora uses that it does not list
    bool windowImages = false;                 // switcher thumbnails can be taken
    friend bool operator==(const DesktopSupport&, const DesktopSupport&) = default;
};

// Whether Velmora may control windows at all (on X11: an EWMH window manager answers).
class Permission {
public:
    virtual ~Permission() = default;
    virtual bool isTrusted() = 0;
    // Asks again, showing whatever prompt the desktop has; returns the current trust.
    virtual bool requestTrust() = 0;
    virtual void openPermissionSettings() = 0;
    // Read afresh on every call: a window manager may have been replaced meanwhile.
    virtual DesktopSupport desktopSupport() = 0;
};

}  // namespace corvane
