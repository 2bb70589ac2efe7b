#pragma once
// A deterministic in-memory desktop that behaves like X with an EWMH window manager: one active
// window, geometry clamped by size hints or applied late, minimising as unmapping, virtual
// desktops, notifications delivered on the scheduler's next turn. Tests drive the "user" and the
// other applications through the controls below and inject the faults real desktops produce.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "sim/VirtualScheduler.h"

namespace corvane {

struct ApplicationSpec {
    std::int32_t pid = 0;  // 0: the desktop picks the next free one
    std::optional<std::string> bundleIdentifier{};
    std::optional<std::string> name{};
    std::optional<Image> icon{};
    std::optional<std::string> iconName{};
    bool isRegular = true;
};

// Size hints as a window manager enforces them on every resize (the user's too): the size is
// limited by `maximum`, reduced to `base` plus whole `increment`s, then raised to `minimum`.
struct SizeHints {
    Size minimum{};
    std::optional<Size> maximum{};
    std::optional<Size> increment{};
    Size base{};
};

struct WindowSpec {
    std::int32_t pid = 0;
    Rect frame{100, 100, 800, 600};
    std::string title{};
    WindowKind kind = WindowKind::standard;
    bool minimized = false;
    int desktop = 0;
    int layer = 0;
    SizeHints hints{};
    bool focus = true;  // a newly mapped window takes the focus, as openbox and xfwm4 do by default
    bool takesFocus = true;  // false: it only shows, like a clock; activating it only raises it
    double titleBarHeight = 0;  // the window manager's title bar inside the frame; 0: the window draws its own
    // A closed window whose element and number the new one gets, as X hands out a destroyed
    // window's id again.
    std::optional<WindowElement> reusing{};
};

enum class ReadFault {
    none,
    fails,      // the request errors out
    wrongType,  // the value has another type than asked; to the reader it is just as absent
};

// Faults of one window, or of every window when set globally; a global fault adds to the
// window's own.
struct WindowFaults {
    ReadFault kind = ReadFault::none;
    ReadFault frame = ReadFault::none;
    ReadFault title = ReadFault::none;
    ReadFault minimized = ReadFault::none;
    bool refusesFrameWrites = false;  // setPosition and setSize fail
    bool ignoresFrameWrites = false;  // they succeed but the window manager drops them (openbox, maximised)
    Seconds frameDelay{0};            // frame writes succeed but take effect this much later
    Seconds focusDelay{0};            // an activation succeeds but the window is focused this much later
    bool refusesClose = false;        // pressClose fails: the window cannot be asked to close
    bool staysOpenOnClose = false;    // asked to close, the application keeps the window (a save question cancelled)
    bool ignoresDesktopMoves = false; // moveToDesktop succeeds but the window manager has not acted yet
};

// How often each operation was asked for, so tests and benchmarks can bound the work of a tick.
struct DesktopCallCounts {
    int windowsOfApplication = 0, kind = 0, frame = 0, title = 0, isMinimized = 0, windowNumber = 0, activeWindow = 0,
        desktop = 0;
    int allWindows = 0, onScreenWindows = 0, runningApplications = 0, frontmostApplication = 0, processState = 0;
    int setPosition = 0, setSize = 0, setMinimized = 0, activate = 0, raise = 0, pressClose = 0, pressZoom = 0,
        moveToDesktop = 0, activateApplication = 0;
    int reads() const;
    int writes() const;
};

class SimulatedDesktop final : public WindowAccess,
                               public WindowList,
                               public Workspace,
                               public Permission,
                               public Screens,
                               public Input,
                               public Thumbnails {
public:
    static constexpr std::int32_t ownPid = 100;
    static constexpr int panelLayer = 3;

    explicit SimulatedDesktop(Scheduler& scheduler);
    ~SimulatedDesktop() override;

    // Wires every interface of this desktop with the given scheduler's clock and a store.
    Platform platform(SettingsStore& settings, AppFolders folders = {});

    // ---- Test controls: applications ----
    // Present from the start: no notification.
    std::int32_t addApplication(ApplicationSpec spec);
    // Starts an application; applicationLaunched follows on the next turn.
    std::int32_t launchApplication(ApplicationSpec spec);
    // Closes its windows and ends it; applicationTerminated follows on the next turn. With
    // `pidStillAnswers` the process stays probeable as alive (a lingering or reused pid).
    void terminateApplication(std::int32_t pid, bool pidStillAnswers = false);
    // What signal 0 answers for a pid, over what the desktop would say: e.g. unknown for a process
    // of another user (EPERM). Pids of 0 or less stay gone whatever is set.
    void setProcessState(std::int32_t pid, ProcessState state);
    // openApplication(identifier) launches this spec; unknown identifiers fail.
    void addInstalledApplication(ApplicationSpec spec);
    const std::vector<std::string>& openedApplications() const { return openedApplications_; }
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    const std::vector<std::string>& openedFolders() const { return openedFolders_; }
    // Application id and folder of each openFolderWith that started.
    const std::vector<std::pair<std::string, std::string>>& foldersOpenedWith() const { return foldersOpenedWith_; }

    // ---- Test controls: windows ----
    // Maps a new window at the front; it takes the focus when `spec.focus` and not minimised.
    WindowElement openWindow(WindowSpec spec);
    void userClose(WindowElement);
    void userSetTitle(WindowElement, std::string title);
    // The user drags or resizes: immediate, but still bound by the window's size hints.
    void userSetFrame(WindowElement, Rect frame);
    // Full screen covers the window's whole screen; leaving it puts the window back where it was.
    // Some window managers also bring it to the front, without the focus (`raised`).
    void userSetFullScreen(WindowElement, bool fullScreen, bool raised = false);
    void userActivate(WindowElement);
    void userMinimize(WindowElement, bool minimized);
    void userSwitchDesktop(int desktop);
    // The user sends a window to another desktop through the window manager (-1: every desktop).
    void userMoveToDesktop(WindowElement, int desktop);
    static constexpr int allDesktops = -1;
    // A raise of a window on another desktop brings it to the current one, as xfwm4 does.
    void setRaisePullsWindowHere(bool pulls) { raisePullsWindowHere_ = pulls; }
    void setSizeHints(WindowElement, SizeHints hints);
    bool exists(WindowElement) const;
    // Front to back over every window, minimised and other desktops included.
    std::vector<WindowElement> stackingOrder() const;
    std::optional<std::uint32_t> numberOf(WindowElement) const;
    bool isZoomed(WindowElement) const;

    // Velmora's own panels: on-screen entries owned by ownPid, above normal windows.
    std::uint32_t addPanel(Rect bounds, std::string title = {});
    void setPanelBounds(std::uint32_t number, Rect bounds);
    void removePanel(std::uint32_t number);

    // ---- Test controls: screens, input, permission ----
    void setScreens(std::vector<Screen> screens);
    // A primary screen at y 900 with a secondary one above it at y 0.
    static std::vector<Screen> screensWithSecondaryAbove();
    // Holding or letting go of modifier keys; a change is reported on the next turn.
    void setModifierFlags(std::uint32_t flags);
    // A pointer that moves (or a button that changes) answers the pointer watch, as X would.
    void setPointerLocation(Point p);
    // The user presses a key with the modifiers held now: a grabbed combination (locks ignored),
    // or any key while the keyboard is held, goes to Velmora on the next turn; any other key goes
    // to the active window.
    void pressKey(std::uint16_t keyCode, std::string text = {});
    // A click at `p`; Velmora hears of it only while it holds the keyboard or watches presses.
    void userClick(Point p);
    // Combinations another program has grabbed; grabs of them fail.
    void setKeysHeldElsewhere(std::vector<KeyCombination> combinations) { keysHeldElsewhere_ = std::move(combinations); }
    // Another program holds the keyboard: holdKeyboard fails.
    void setKeyboardHeldElsewhere(bool held) { keyboardHeldElsewhere_ = held; }
    // A new layout: the grabs are made again and answered again on the next turn.
    void changeKeyboardLayout();
    bool keyboardHeld() const { return keyboardHeld_; }
    std::vector<KeyCombination> grabbedKeys() const;
    struct ReceivedKey {
        std::optional<WindowElement> window;
        KeyPress key;
    };
    // Keys that reached other programs' windows, in order.
    const std::vector<ReceivedKey>& keysReceivedByWindows() const { return keysReceivedByWindows_; }
    // Off: no window images (no Composite extension).
    void setThumbnailsAvailable(bool available) { thumbnailsAvailable_ = available; }
    bool imagesKeptReady() const { return imagesKeptReady_; }
    int captureCount() const { return captures_; }
    void setPressedMouseButtons(std::uint32_t buttons);
    bool watchesPointer() const { return bool(pointerWatch_); }
    // A change fires trustMayHaveChanged on the next turn unless `notify` is false. Untrusted
    // (no window manager answers), every write is controlDenied; reads still work, as on X.
    void setTrusted(bool trusted, bool notify = true);
    // Velmora became active or the window manager was replaced: the handler runs on the next turn.
    void notifyTrustMayHaveChanged();
    // After an untrusted requestTrust(), trust arrives this much later (with its notification).
    void setTrustGrantedAfterRequest(std::optional<Seconds> delay) { trustGrantDelay_ = delay; }
    int trustPromptCount() const { return trustPrompts_; }

    // ---- Test controls: faults and platform switches ----
    WindowFaults& faults(WindowElement w) { return windowFaults_[w]; }
    WindowFaults& globalFaults() { return globalFaults_; }
    void setWindowsReadFault(std::int32_t pid, ReadFault fault);
    // Every write answers controlDenied (the window manager refuses all control).
    void setControlDenied(bool denied) { controlDenied_ = denied; }
    void setWindowListAvailable(bool available) { windowListAvailable_ = available; }
    // Off: windowNumber() answers nullopt, so the manager must pair windows with the window list.
    void setReportsWindowNumbers(bool reports) { reportsWindowNumbers_ = reports; }
    // Off: the focus stays nowhere when the active window closes or minimises (fluxbox).
    void setFocusFallsBack(bool fallsBack) { focusFallsBack_ = fallsBack; }

    const DesktopCallCounts& calls() const { return calls_; }
    // How many times writes went out to the desktop: each write alone, or a batch of them at once.
    int sends() const { return sends_; }
    void resetCallCounts() { calls_ = {}; }

    // ---- WindowAccess ----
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

    // ---- WindowList ----
    std::optional<std::vector<WindowListEntry>> allWindows() override;
    std::optional<std::vector<WindowListEntry>> onScreenWindows() override;

    // ---- Workspace ----
    std::vector<RunningApplication> runningApplications() override;
    std::optional<std::int32_t> frontmostApplication() override;
    bool activateApplication(std::int32_t pid) override;
    bool openApplication(const std::string& bundleIdentifier) override;
    bool openUrl(const std::string& url) override;
    bool openFolder(const std::string& path) override;
    std::optional<InstalledApplication> installedApplication(const std::string& id) override;
    std::vector<InstalledApplication> installedApplications() override;
    std::optional<std::string> folderApplication() override { return folderApplication_; }
    void setFolderApplication(std::optional<std::string> id) { folderApplication_ = std::move(id); }
    bool openFolderWith(const std::string& applicationID, const std::string& path) override;
    ProcessState processState(std::int32_t pid) override;
    std::int32_t ownProcessIdentifier() override { return ownPid; }
    void setEventHandlers(DesktopEvents events) override { events_ = std::move(events); }

    // ---- Permission ----
    bool isTrusted() override { return trusted_; }
    bool requestTrust() override;
    void openPermissionSettings() override { ++permissionSettingsOpened_; }
    int permissionSettingsOpenCount() const { return permissionSettingsOpened_; }
    DesktopSupport desktopSupport() override { return trusted_ ? desktopSupport_ : DesktopSupport{}; }
    void setDesktopSupport(DesktopSupport support) { desktopSupport_ = std::move(support); }

    // ---- Screens ----
    std::vector<Screen> screens() override { return screens_; }

    // ---- Input ----
    std::uint32_t currentModifierFlags() override { return modifierFlags_; }
    Point pointerLocation() override { return pointer_; }
    std::uint32_t pressedMouseButtons() override { return buttons_; }
    void setKeyboardHandlers(KeyboardHandlers handlers) override { keyboard_ = std::move(handlers); }
    void setKeyGrabs(const std::vector<KeyCombination>& combinations) override;
    bool holdKeyboard() override;
    void releaseKeyboard() override { keyboardHeld_ = false; }
    void watchPointerPresses(bool watched) override { pointerPressesWatched_ = watched; }
    bool watchPointerMotion(std::function<void()> moved) override;

    // ---- Thumbnails ----
    bool isAvailable() override { return thumbnailsAvailable_; }
    void keepImagesReady(bool ready) override { imagesKeptReady_ = ready; }
    // A plain image in a colour of the window's own, as large as its frame allows.
    std::optional<Image> capture(WindowElement, Size maximum) override;

private:
    struct App {
        RunningApplication info;
        bool pidStillAnswers = false;
        ReadFault windowsFault = ReadFault::none;
    };
    struct Win {
        WindowElement element;
        std::uint32_t number = 0;
        std::int32_t pid = 0;
        WindowKind kind = WindowKind::standard;
        Rect frame;
        std::string title;
        bool minimized = false;
        int desktop = 0;
        int layer = 0;
        SizeHints hints;
        double titleBarHeight = 0;
        bool takesFocus = true;
        std::optional<Rect> unzoomedFrame;  // set while zoomed
        std::optional<Rect> windowedFrame;  // set while full screen
    };
    struct Panel {
        std::uint32_t number = 0;
        Rect bounds;
        std::string title;
    };

    Win* find(WindowElement);
    const Win* find(WindowElement) const;
    App* findApp(std::int32_t pid);
    bool readFails(WindowElement, ReadFault WindowFaults::*which);
    // The longer of the global and the window's own delay.
    Seconds faultDelay(WindowElement, Seconds WindowFaults::*which) const;
    // Applies a write to the window, or answers the failure a write reports at once.
    WriteResult write(WindowElement, bool frameWrite, const std::function<void(Win&)>& apply);
    Size clampedSize(const Win&, Size) const;
    void applyFrame(WindowElement, std::optional<Point> origin, std::optional<Size> size);
    void writeFrame(Win&, std::optional<Point> origin, std::optional<Size> size);
    void bringToFront(WindowElement);
    void focus(Win&);
    void focusNothing();
    void loseFocusIfActive(WindowElement);
    void setFrontmost(std::optional<std::int32_t> pid);
    void removeWindow(WindowElement);
    bool isOnCurrentDesktop(const Win&) const;
    bool isViewable(const Win&) const;
    Rect zoomTarget(const Win&) const;
    WindowListEntry entry(const Win&) const;
    std::vector<WindowListEntry> stackedEntries(bool viewableOnly) const;
    void post(std::function<void(const DesktopEvents&)> deliver);
    // What the desktop shows changed; on X the change would arrive as an event.
    void changed();
    void pointerChanged();
    void postKeyboard(std::function<void(const KeyboardHandlers&)> deliver);
    void answerKeyGrabs();

    Scheduler& scheduler_;
    TaskScope tasks_;
    DesktopEvents events_;

    std::map<std::int32_t, App> apps_;  // by pid
    std::vector<ApplicationSpec> installed_;
    std::map<std::int32_t, ProcessState> processStates_;
    std::int32_t nextPid_ = 1001;
    std::vector<std::string> openedApplications_, openedUrls_, openedFolders_;
    std::vector<std::pair<std::string, std::string>> foldersOpenedWith_;

    std::vector<Win> windows_;               // creation order
    std::map<WindowElement, std::uint32_t> closedNumbers_;  // of closed windows, for `reusing`
    std::vector<WindowElement> stacking_;    // front to back
    std::vector<Panel> panels_;              // front to back
    std::uint64_t nextElement_ = 1;
    std::uint32_t nextNumber_ = 0x1a00001;
    std::optional<WindowElement> active_;
    std::optional<std::int32_t> frontmost_;
    int currentDesktop_ = 0;

    std::vector<Screen> screens_{{"screen-0", {0, 0, 1920, 1080}, {0, 32, 1920, 1048}}};
    std::uint32_t modifierFlags_ = 0;
    Point pointer_;
    std::uint32_t buttons_ = 0;
    std::function<void()> pointerWatch_;
    KeyboardHandlers keyboard_;
    std::vector<KeyCombination> keyGrabs_;
    std::vector<KeyCombination> keysHeldElsewhere_;
    bool keyboardHeld_ = false;
    bool pointerPressesWatched_ = false;
    bool keyboardHeldElsewhere_ = false;
    bool raisePullsWindowHere_ = false;
    std::vector<ReceivedKey> keysReceivedByWindows_;
    bool thumbnailsAvailable_ = true;
    bool imagesKeptReady_ = false;
    int captures_ = 0;

    bool trusted_ = true;
    DesktopSupport desktopSupport_{"Simulated", {}, true};
    std::optional<std::string> folderApplication_;
    int permissionSettingsOpened_ = 0;
    std::optional<Seconds> trustGrantDelay_;
    int trustPrompts_ = 0;

    std::map<WindowElement, WindowFaults> windowFaults_;
    WindowFaults globalFaults_;
    bool controlDenied_ = false;
    bool windowListAvailable_ = true;
    bool reportsWindowNumbers_ = true;
    bool focusFallsBack_ = true;

    DesktopCallCounts calls_;
    int sends_ = 0, heldWrites_ = 0;
    bool writtenWhileHeld_ = false;
};

}  // namespace corvane
