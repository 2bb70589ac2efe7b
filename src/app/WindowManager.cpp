/*
 * Builds and tears down the central manager. startUp loads saved groups and settings, installs the
 * feature controllers and the desktop event handlers, wakes the ticks and runs a first refresh;
 * teardown unhooks every handler, writes what waits to be saved and cancels all tasks. The setters
 * below keep the observable state, and setSelectedIDs, setTrusted and setStatus emit their signal
 * only when the value changes. A recorded save failure pins the status line until that file saves
 * again.
 */
#include "WindowManager.h"

#include <filesystem>
#include <utility>

#include "GroupDropFeedbackController.h"
#include "WindowBadgeController.h"
#include "WindowDragLayoutController.h"
#include "core/L10n.h"
#include "persistence/ApplicationFolders.h"
#include "persistence/GroupPersistence.h"
#include "persistence/LifecycleDiagnosticLogger.h"

namespace corvane {

namespace {
constexpr Seconds permissionPromptDelay{0.6};
constexpr Seconds launchRefreshDelay{0.8};

// Reads the running executable through the /proc link; when that read fails, the launch line says
// "unknown".
std::string executablePath() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string("unknown") : path.string();
}
}  // namespace

WindowManager::WindowManager(Platform platform, TabStripController* tabStrips, WindowPreviewDisplay* previewDisplay,
                             FloatingPanels panels, QObject* parent)
    : QObject(parent),
      platform_(std::move(platform)),
      tabStrips_(tabStrips),
      previewDisplay_(previewDisplay),
      panels_(panels),
      tasks_(platform_.scheduler) {
    startUp();
}

WindowManager::~WindowManager() { teardown(); }

void WindowManager::startUp() {
    trusted_ = platform_.permission.isTrusted();
    status_ = L10n::text("Ready");
    logger_ = std::make_unique<LifecycleDiagnosticLogger>(platform_.folders.state,
                                                          [this] { return platform_.scheduler.wallClock(); });
    savedGroups_ =
        GroupPersistence::load(groupsFile(platform_.folders), legacyGroupsFile(platform_.folders), &unreadableSavedGroups_);
    indexSavedGroups();
    fitSavedFramesToScreens();
    loadWindowOrderSettings();
    groupWindowCloseSettings_ =
        GroupWindowCloseSettings::fromStored(platform_.settings.boolValue(std::string(GroupWindowCloseSettings::key)));
    // Each saved group's members are remembered under its id, for restoration to match returning
    // windows.
    for (const auto& saved : savedGroups_) restorationState_.remember(saved.members, saved.id);

    logLifecycle([this] {
        return "launch pid=" + std::to_string(platform_.workspace.ownProcessIdentifier()) +
               " bundle=" + executablePath();
    });

    loadPreviewApplications();
    installWindowPreview();
    installWindowSearch();
    installShortcuts();
    installTabStripCallbacks();
    installWindowBadges();

    // Most handlers defer their work to the next turn or later, so it runs after the platform's
    // event delivery has returned.
    platform_.workspace.setEventHandlers(DesktopEvents{
        .trustMayHaveChanged = [this] { tasks_.nextTurn([this] { permissionDidChange(); }); },
        .applicationActivated =
            [this](const RunningApplication& app) {
                // Only regular applications with an identifier, other than Velmora itself, count
                // as use.
                if (app.isRegular && app.pid != platform_.workspace.ownProcessIdentifier() && app.bundleIdentifier)
                    tasks_.nextTurn([this, app] { recordApplicationUse(app); });
            },
        .applicationLaunched = [this](const RunningApplication&) { tasks_.after(launchRefreshDelay, [this] { refresh(); }); },
        .applicationTerminated =
            [this](const RunningApplication&) {
                tasks_.nextTurn([this] {
                    // Closed group windows are reconciled first, then the list is refreshed.
                    reconcileClosedGroupWindows();
                    refresh();
                });
            },
        .windowsClosed = [this](const std::vector<WindowElement>& closed) { closedWindows_.insert(closed.begin(), closed.end()); },
        .desktopChanged =
            [this] {
                wakeTicks();
                uncoverBuriedFrontMembers();
                takeDownSwitcherOnceChosenIsShown();
            },
    });

    wakeTicks();

    refresh();
    if (!unreadableSavedGroups_.empty())
        setStatus(L10n::text("%@ saved tab group(s) could not be read and are kept in the file as they are",
                             {std::to_string(unreadableSavedGroups_.size())}));

    if (!trusted_) {
        // The prompt comes 0.6 s after start-up and at most once, and is skipped if trust arrived
        // in the meantime.
        tasks_.after(permissionPromptDelay, [this] {
            if (!didPromptForPermission_ && !platform_.permission.isTrusted()) {
                didPromptForPermission_ = true;
                requestPermission();
            }
        });
    }
}

void WindowManager::teardown() {
    // Every handler and callback is cleared before anything is saved, so no event reaches the
    // manager while it goes.
    platform_.workspace.setEventHandlers({});
    platform_.input.setKeyboardHandlers({});
    if (keyboardHeld_) platform_.input.releaseKeyboard();
    windowPreview_->setCallbacks({});
    windowSearch_->setCallbacks({});
    platform_.input.watchPointerPresses(false);
    if (tabStrips_) tabStrips_->setCallbacks({});
    windowBadgeController_->setCallbacks({});
    windowDragLayoutController_->cancel();
    groupDropFeedback_->end();
    // What waits to be saved is saved before Velmora goes.
    for (const auto& [id, task] : std::exchange(pendingTitlePersistence_, {})) {
        tasks_.cancel(task);
        if (auto live = liveGroup(id)) syncSavedGroup(live);
    }
    savePendingGroups();
    if (usageUnsaved_) writeSettings({});
    // Cancelled last, after every save above has been written.
    tasks_.cancelAll();
}

void WindowManager::permissionDidChange() {
    bool nowTrusted = platform_.permission.isTrusted();
    // An unchanged answer does nothing, so repeated notifications cost no refresh.
    if (nowTrusted == trusted_) return;
    setTrusted(nowTrusted);
    if (nowTrusted) {
        refresh();
    } else {
        // Without permission the window list is emptied, since no window can be read.
        setWindows({});
        setStatus(L10n::text("Accessibility permission was removed"));
    }
}

void WindowManager::requestPermission() {
    setTrusted(platform_.permission.requestTrust());
    if (trusted_) {
        refresh();
    } else {
        setStatus(L10n::text("Enable Velmora in Accessibility, then return here"));
        platform_.permission.openPermissionSettings();
    }
}

void WindowManager::logLifecycle(const std::function<std::string()>& message) { logger_->log(message); }

void WindowManager::logLifecycleGroup(const std::string& event, const TabGroup& group) {
    logLifecycle([&] {
        std::vector<LifecycleMemberDescription> members;
        for (const auto& w : group.windows) members.push_back({w->id, w->bundleIdentifier, w->pid, w->windowNumber});
        return lifecycleGroupDescription(event, group.id, group.selectedID, members);
    });
}

void WindowManager::setWindows(std::vector<WindowRef> windows) {
    windows_ = std::move(windows);
    emit windowsChanged();
}

void WindowManager::setSelectedIDs(std::set<std::string> ids) {
    if (ids == selectedIDs_) return;
    selectedIDs_ = std::move(ids);
    emit selectedIDsChanged();
}

void WindowManager::setTrusted(bool trusted) {
    if (trusted == trusted_) return;
    trusted_ = trusted;
    emit trustedChanged();
}

bool WindowManager::hasPermission(std::string refusal) {
    if (platform_.permission.isTrusted()) return true;
    setTrusted(false);
    setStatus(std::move(refusal));
    return false;
}

void WindowManager::setStatus(std::string status) {
    // While any save failure is recorded, its text replaces the status asked for; with both files
    // failing, the groups file's message shows, as groups sorts first in the map.
    if (!saveFailures_.empty()) status = saveFailures_.begin()->second;
    if (status == status_) return;
    status_ = std::move(status);
    emit statusChanged();
}

void WindowManager::noteSaveFailure(SavedFile file, std::optional<std::string> failure) {
    // A successful save only forgets the failure; the status line keeps its text until the next
    // setStatus.
    if (!failure) {
        saveFailures_.erase(file);
        return;
    }
    saveFailures_[file] = std::move(*failure);
    // An empty status is enough here, as setStatus substitutes the failure text.
    setStatus({});
}

}  // namespace corvane
