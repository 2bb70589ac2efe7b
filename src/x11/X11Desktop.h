#pragma once
// The platform interfaces on a real X server with an EWMH window manager. One object answers
// every interface from one event-fed cache; the manager never learns that X exists.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/Platform.h"

namespace corvane::x11 {
class XConnection;
class WindowCache;
class DesktopEntries;
struct DesktopEntry;
class X11Keyboard;
class X11Thumbnails;
struct ClientWindow;
}  // namespace corvane::x11

namespace corvane {

class X11Desktop final : public WindowAccess,
                         public WindowList,
                         public Workspace,
                         public Permission,
                         public Screens,
                         public Input,
                         public Thumbnails {
public:
    // Opens `displayName` ("" for $DISPLAY) and reads the desktop once; nullptr and `error` when
    // the display cannot be opened.
    static std::unique_ptr<X11Desktop> connect(const std::string& displayName, Scheduler& scheduler, std::string& error);
    ~X11Desktop() override;
    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    Platform platform(SettingsStore& settings, AppFolders folders);

    // Called once when the X server goes away (the connection broke); from then on reads fail and
    // writes fail. Without a handler the backend just stays failed.
    void setConnectionLostHandler(std::function<void()> handler);
    // Takes what X has sent and brings the cache up to date; the scheduler's fd watch calls it.
    void processEvents();
    // Replies waited for since the connection opened (a pipelined batch counts once).
    std::uint64_t roundTrips() const;

    // WindowAccess
    std::optional<std::vector<WindowElement>> windows(std::int32_t pid) override;
    std::optional<WindowKind> kind(WindowElement) override;
    std::optional<Rect> frame(WindowElement) override;
    std::optional<std::string> title(WindowElement) override;
    std::optional<bool> isMinimized(WindowElement) override;
    std::optional<bool> isFullScreen(WindowElement) override;
    std::optional<bool> takesFocus(WindowElement) override;
    std::optional<double> titleBarHeight(WindowElement) override;
    std::optional<std::uint32_t> windowNumber(WindowElement) override;
    std::optional<WindowElement> activeWindow() override;
    WriteResult setPosition(WindowElement, Point) override;
    WriteResult setSize(WindowElement, Size) override;
    WriteResult setMinimized(WindowElement, bool minimized) override;
    WriteResult activate(WindowElement) override;
    WriteResult raise(WindowElement) override;
    WriteResult pressClose(WindowElement) override;
    WriteResult pressZoom(WindowElement) override;
    std::optional<int> desktop(WindowElement) override;
    WriteResult moveToDesktop(WindowElement, int desktop) override;
    WriteResult switchToDesktop(int desktop) override;
    void beginWrites() override;
    void endWrites() override;
    std::optional<int> currentDesktop() override;

    // WindowList
    std::optional<std::vector<WindowListEntry>> allWindows() override;
    std::optional<std::vector<WindowListEntry>> onScreenWindows() override;

    // Workspace
    std::vector<RunningApplication> runningApplications() override;
    std::optional<std::int32_t> frontmostApplication() override;
    bool activateApplication(std::int32_t pid) override;
    bool openApplication(const std::string& bundleIdentifier) override;
    bool openUrl(const std::string& url) override;
    bool openFolder(const std::string& path) override;
    std::optional<InstalledApplication> installedApplication(const std::string& id) override;
    std::vector<InstalledApplication> installedApplications() override;
    std::optional<std::string> folderApplication() override;
    bool openFolderWith(const std::string& applicationID, const std::string& path) override;
    ProcessState processState(std::int32_t pid) override;
    std::int32_t ownProcessIdentifier() override;
    void setEventHandlers(DesktopEvents events) override;

    // Permission: trusted while an EWMH window manager answers.
    bool isTrusted() override;
    bool requestTrust() override;
    // X has no permission settings to open: the status texts tell the user to start a window manager.
    void openPermissionSettings() override;
    DesktopSupport desktopSupport() override;

    // Screens
    std::vector<Screen> screens() override;

    // Input
    std::uint32_t currentModifierFlags() override;
    Point pointerLocation() override;
    std::uint32_t pressedMouseButtons() override;
    void setKeyboardHandlers(KeyboardHandlers handlers) override;
    void setKeyGrabs(const std::vector<KeyCombination>& combinations) override;
    bool holdKeyboard() override;
    void releaseKeyboard() override;
    void watchPointerPresses(bool watched) override;
    bool watchPointerMotion(std::function<void()> moved) override;

    // Thumbnails: the Composite extension's named pixmaps.
    bool isAvailable() override;
    void keepImagesReady(bool ready) override;
    std::optional<Image> capture(WindowElement window, Size maximum) override;

private:
    struct Identity {
        std::optional<std::string> bundleIdentifier;
        std::optional<std::string> name;
        std::optional<std::string> iconName;
    };

    X11Desktop(std::unique_ptr<x11::XConnection> x, Scheduler& scheduler);
    bool connected();
    const x11::ClientWindow* client(WindowElement e);
    // The client to act on, or why not.
    std::optional<WriteResult> refuseWrite(const x11::ClientWindow* c);
    WriteResult sent();
    WindowKind kindOf(const x11::ClientWindow& c) const;
    int layerOf(const x11::ClientWindow& c) const;
    bool minimized(const x11::ClientWindow& c) const;
    WindowListEntry entryOf(const x11::ClientWindow& c) const;
    const x11::ClientWindow* representative(std::int32_t pid);
    const Identity& identity(const x11::ClientWindow& c);
    x11::DesktopEntries& entries();
    std::optional<RunningApplication> application(std::int32_t pid);
    void unmaximize(const x11::ClientWindow& c);
    bool maximized(const x11::ClientWindow& c) const;
    void moveResize(const x11::ClientWindow& c, std::uint32_t flags, std::array<std::uint32_t, 4> values);
    Size sendSize(const x11::ClientWindow& c, Size frameSize);
    void sendFramesAfterRestore();
    void sendPosition(const x11::ClientWindow& c, Point p);
    std::uint32_t trustedManager();
    void dispatchChanges();
    // Events were taken: the cache changed, and whoever sleeps at rest is told.
    void eventsTaken();
    void checkConnection();
    // The entry of an id, scanning the folders again for a newly installed one: on every miss, or
    // at most every so often.
    const x11::DesktopEntry* installedEntry(const std::string& id, bool rescanOnMiss);
    bool launch(const x11::DesktopEntry& entry, const std::optional<std::string>& folder);
    bool spawn(const std::vector<std::string>& command, const std::optional<std::string>& workingDirectory = std::nullopt);

    std::unique_ptr<x11::XConnection> x_;
    std::unique_ptr<x11::WindowCache> cache_;
    std::unique_ptr<x11::DesktopEntries> entries_;
    std::unique_ptr<x11::X11Keyboard> keyboard_;  // null when its connection could not open
    std::unique_ptr<x11::X11Thumbnails> thumbnails_;
    Scheduler& scheduler_;
    TaskScope tasks_;
    DesktopEvents events_;
    std::function<void()> connectionLost_;
    bool lostReported_ = false;
    int heldWrites_ = 0;  // open write batches

    std::unordered_map<std::string, Identity> identities_;  // by the window's application hints
    Seconds lastEntryScan_{};

    // What the last dispatch saw, to tell launches, terminations and activations apart.
    std::uint32_t lastTrustedManager_ = 0;  // the answering window manager's check window, 0 for none
    std::int32_t lastActivePid_ = 0;
    std::unordered_map<std::int32_t, RunningApplication> knownApplications_;
    std::unordered_map<std::int32_t, Seconds> departed_;  // windows gone, process still alive: since when
    std::optional<TaskId> departedCheck_;

    // Frames asked of maximised windows, sent once the window manager has restored them: a move
    // sent beside the restore lost to the restored place (openbox). A restored window gets back a
    // decoration (and shadow) other than its maximised one, and window managers announce the
    // restored state and extents in either order (xfwm4 extents first, openbox state first): for a
    // moment after the restore, the size is sent again whenever the decoration it was computed
    // from changes.
    struct FrameAfterRestore {
        std::optional<Point> position;
        std::optional<Size> frameSize;
        Seconds askedAt;
        bool positionSent = false;
        std::optional<Size> sentClientSize;
    };
    std::unordered_map<std::uint32_t, FrameAfterRestore> framesAfterRestore_;
    FrameAfterRestore& askAfterRestore(const x11::ClientWindow& c);

    // Client sizes sent, until the window reports them: a move carries the size (fluxbox reads a
    // move without one as a resize to its frame's height), and one sent a moment ago is newer than
    // the cache.
    struct SentSize {
        Size clientSize;
        Seconds sentAt;
    };
    static constexpr Seconds sizeReportWait{1};
    std::unordered_map<std::uint32_t, SentSize> sentSizes_;
    Size currentClientSize(const x11::ClientWindow& c);
};

}  // namespace corvane
