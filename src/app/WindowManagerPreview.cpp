// The Alt+Tab switcher as the manager drives it: opening it with the windows in switcher order,
// the keys and the Alt key of the cycle, what is chosen, and the card controls.
#include <algorithm>
#include <array>
#include <unordered_map>

#include "WindowManager.h"
#include "core/KeyCode.h"
#include "core/L10n.h"
#include "core/WindowPreviewOrder.h"

namespace corvane {

namespace {

// The card controls from the keyboard, for the selected card: Alt and the key named here.
struct ControlKey {
    std::uint16_t keyCode;
    WindowPreviewControlAction action;
};
// Consulted only while the switcher is visible and the modifiers are exactly Alt.
constexpr std::array<ControlKey, 4> controlKeys{{
    {13 /* W */, WindowPreviewControlAction::closeWindow},
    {12 /* Q */, WindowPreviewControlAction::closeApplication},
    {46 /* M */, WindowPreviewControlAction::minimizeWindow},
    {3 /* F */, WindowPreviewControlAction::toggleZoomWindow},
}};

}  // namespace

// Loads the stored style and sizing, creates the controller and wires its callbacks. Every other
// switcher method dereferences the controller, so this must run first.
void WindowManager::installWindowPreview() {
    const auto& store = platform_.settings;
    windowPreviewStyle_ = WindowPreviewStyleInfo::fromStored(store.stringValue(std::string(WindowPreviewStyleInfo::defaultsKey)));
    windowPreviewSizing_ = WindowPreviewSizing::fromStored(store.value(std::string(WindowPreviewSizing::thumbnailKey)),
                                                           store.value(std::string(WindowPreviewSizing::iconKey)));
    windowPreview_ = std::make_unique<WindowPreviewController>(platform_, previewDisplay_);
    windowPreview_->setCallbacks({
        .onRefresh =
            [this] {
                // The list is reloaded and re-sorted on each refresh. If the controller has hidden
                // itself meanwhile, the cycle is ended so the shortcut state does not stay open.
                reloadWindowListPreservingSelection();
                auto windows = previewWindows();
                windowPreview_->refresh(windows, frequentPreviewApplications());
                if (!windowPreview_->isVisible()) endWindowPreviewCycle();
            },
        .onChoose =
            [this](const std::string& windowID, bool chosenByPointer) {
                // A pointer choice does not pass through the key handlers that end the cycle, so
                // it is ended here.
                if (chosenByPointer) endWindowPreviewCycle();
                activateWindowFromPreview(windowID);
                takeDownSwitcherOnceChosenIsShown();
            },
        .onLaunchApplication =
            [this](const std::string& id) {
                endWindowPreviewCycle();
                launchPreviewApplication(id);
            },
        .onControlAction =
            [this](const std::string& windowID, WindowPreviewControlAction action) {
                // The shortcut state learns that the switcher stays open for the controls before
                // the action runs.
                windowPreviewShortcutState_.keepOpenForControls();
                performPreviewControlAction(action, windowID);
            },
        .onVisibilityChanged =
            [this] {
                // Runs on both showing and hiding.
                updateKeyboardHold();
                // The hint is for the open switcher only; what the line said before comes back.
                if (!windowPreview_->isVisible() && status_ == windowPreviewHint()) setStatus(statusBeforeWindowPreview_);
            },
    });
    // Window contents take a moment to appear once kept: start at once, not at the first Alt+Tab.
    // Once the loop runs, so the window listing never touches the desktop's drawing.
    tasks_.nextTurn([this] { platform_.thumbnails.keepImagesReady(WindowPreviewStyleInfo::requiresScreenRecording(windowPreviewStyle_)); });
}

// Switcher-only windows are enumerated afresh on each call and kept, so previewWindow can find
// them by ID afterwards. Listed and switcher-only windows are sorted together. One entry per group
// is then moved ahead, and each entry gets its group name and whereabouts.
std::vector<WindowPreviewEntry> WindowManager::previewWindows() {
    switcherOnlyWindows_ = enumerateWindows(WindowKind::switcherOnly);
    std::vector<WindowRef> listed = windows_;
    listed.insert(listed.end(), switcherOnlyWindows_.begin(), switcherOnlyWindows_.end());
    WindowZOrder zOrder;
    // Copies the z-order indices into the form the sorter takes.
    for (const auto& [number, index] : currentWindowZOrder()) zOrder.emplace(number, std::size_t(index));
    auto sorted = WindowPreviewOrder::sorted(
        std::move(listed), zOrder, applicationPriorities_, recentWindowOrder_, [](const WindowRef& w) { return w->windowNumber; },
        [](const WindowRef& w) -> const std::string& { return w->bundleIdentifier; },
        [](const WindowRef& w) -> const std::string& { return w->id; });
    // A group stands in the order once, by the member used last (the one in front for the group
    // in front); its other tabs come last, wherever they are stacked (right behind the front one,
    // or raised by another program): a quick Alt+Tab must reach the window or group used before,
    // never a tab the person did not use.
    if (!sorted.empty()) {
        const auto frontKey = windowMembershipKey(*sorted.front());
        const GroupRef frontGroup = group(*sorted.front());
        const auto& recent = recentWindowOrder_.recentIDs;
        // Returns the first recent ID that belongs to the group, or else its selected tab. With
        // recent IDs [c, a] and members {a, b}, it returns a.
        auto usedLast = [&](const GroupRef& g) -> std::string {
            for (const auto& id : recent)
                if (windowWithID(g->windows, id)) return id;
            return g->selectedID;
        };
        // Caches one answer per group, so usedLast runs once for each group.
        std::unordered_map<const TabGroup*, std::string> standsFor;
        // The partition is stable: windows that stay keep their sorted places, and the tabs moved
        // back keep their relative order. For example, [G1a, X, G1b, G2c, G2d], with G1a in front
        // and d used last in G2, becomes [G1a, X, G2d, G1b, G2c].
        std::stable_partition(sorted.begin(), sorted.end(), [&](const WindowRef& w) {
            const GroupRef g = group(*w);
            if (!g) return true;
            // The front group is represented by the entry sharing the front window's membership
            // key, not by the used-last rule.
            if (g == frontGroup) return windowMembershipKey(*w) == frontKey;
            auto [entry, isNew] = standsFor.try_emplace(g.get());
            if (isNew) entry->second = usedLast(g);
            return entry->second == w->id;
        });
    }

    auto& desktop = platform_.windows;
    const auto current = desktop.currentDesktop();
    std::vector<WindowPreviewEntry> entries;
    entries.reserve(sorted.size());
    for (auto& w : sorted) {
        WindowPreviewEntry entry{w};
        if (const GroupRef g = group(*w)) entry.groupName = groupName(*g);
        // The desktop index is shown counting from one, so index 2 reads "On desktop 3". An
        // unknown or negative index, or the current desktop, gives no whereabouts. An unknown
        // minimized state counts as not minimized.
        const auto onDesktop = desktop.desktop(w->element);
        if (desktop.isMinimized(w->element) == true)
            entry.whereabouts = L10n::text("Minimized");
        else if (onDesktop && current && *onDesktop >= 0 && *onDesktop != *current)
            entry.whereabouts = L10n::text("On desktop %@", std::to_string(*onDesktop + 1));
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The switcher comes down once the awaited window is active, is no longer found, or is reported as
// never taking focus. An unknown answer leaves the switcher up.
void WindowManager::takeDownSwitcherOnceChosenIsShown() {
    const auto& awaited = windowPreview_->awaitedWindow();
    if (!awaited) return;
    // A window that never takes the keyboard is shown once it is asked for.
    const auto w = previewWindow(*awaited);
    if (!w || platform_.windows.activeWindow() == w->element || platform_.windows.takesFocus(w->element) == false)
        windowPreview_->takeDown();
}

// Searches listed windows first, then the switcher-only windows from the last previewWindows call.
WindowRef WindowManager::previewWindow(const std::string& windowID) const {
    if (auto w = windowWithID(windows_, windowID)) return w;
    return windowWithID(switcherOnlyWindows_, windowID);
}

// The focused window is remembered before the switcher appears. With no windows and no
// applications, the cycle is ended and only a status is shown.
void WindowManager::beginWindowPreview() {
    if (!hasPermission(L10n::text("Accessibility permission is required for window preview"))) return;
    rememberFocusedExternalWindow();
    reloadWindowListPreservingSelection();
    const auto windows = previewWindows();
    auto applications = frequentPreviewApplications();
    if (windows.empty() && applications.empty()) {
        endWindowPreviewCycle();
        setStatus(L10n::text("No windows are available for preview"));
        return;
    }
    const bool wantsThumbnails = WindowPreviewStyleInfo::requiresScreenRecording(windowPreviewStyle_);
    // Thumbnails are used only when the style wants them and they are available. Otherwise the
    // switcher shows icons and the status explains why.
    const bool includeThumbnails = wantsThumbnails && platform_.thumbnails.isAvailable();
    // The previous status is saved unless the hint is already showing, so reopening never saves
    // the hint as the line to restore.
    if (status_ != windowPreviewHint()) statusBeforeWindowPreview_ = status_;
    windowPreview_->show(windows, windowPreviewStyle_, windowPreviewSizing_, includeThumbnails, std::move(applications));
    setStatus(includeThumbnails || !wantsThumbnails
                  ? windowPreviewHint()
                  : L10n::text("Thumbnails unavailable; showing app icons. Change the style in Alt+Tab settings."));
}

// Returns whether the key was consumed. The order matters: Alt+S and the Alt control keys come
// first, then the search keys, then Alt+Tab, and the plain keys only while the switcher is
// visible.
bool WindowManager::handleWindowPreviewKeyDown(const KeyPress& key) {
    const bool visible = windowPreview_->isVisible();
    const bool searching = visible && windowPreview_->model().isSearching;
    // Other flag bits are masked off, so the exact comparisons with Alt below hold.
    const std::uint32_t modifiers = key.modifierFlags & ModifierFlag::shortcutMask;
    const bool shift = modifiers & ModifierFlag::shift;
    if (visible && key.keyCode == KeyCode::s && modifiers == ModifierFlag::alt) {
        // Alt+S is consumed even when the search does not begin.
        if (windowPreviewShortcutState_.beginSearch()) windowPreview_->beginSearch();
        return true;
    }
    if (visible && modifiers == ModifierFlag::alt)
        for (const auto& control : controlKeys)
            if (key.keyCode == control.keyCode) {
                const auto& model = windowPreview_->model();
                const auto ids = model.windowIDs();
                // The key acts only when a window card, not an application, is selected and its
                // index is in range. It is consumed either way.
                if (!model.selectedApplicationIndex && model.selectedIndex >= 0 && model.selectedIndex < int(ids.size()))
                    windowPreview_->performControlAction(control.action, ids[std::size_t(model.selectedIndex)]);
                return true;
            }
    if (searching) {
        // While searching, Tab moves the selection, and Shift reverses the direction.
        if (key.keyCode == KeyCode::tab) {
            windowPreview_->advance(shift ? WindowPreviewSelectionDirection::backward : WindowPreviewSelectionDirection::forward);
            return true;
        }
        // Left and right move the search field's cursor.
        if (key.keyCode == KeyCode::leftArrow || key.keyCode == KeyCode::rightArrow) return false;
    }
    // Alt+Tab is handled here unless the state waits for Alt to be released. The state decides
    // between opening and advancing, and the key is consumed even when it chooses neither.
    if (key.keyCode == KeyCode::tab && (modifiers & ModifierFlag::alt) &&
        !windowPreviewShortcutState_.isSuppressedUntilOptionRelease) {
        const auto action = windowPreviewShortcutState_.handleTab(true, shift);
        if (action.kind == WindowPreviewShortcutAction::Kind::advance) windowPreview_->advance(action.direction);
        if (action.kind == WindowPreviewShortcutAction::Kind::begin) beginWindowPreview();
        return true;
    }
    if (!visible) return false;
    switch (key.keyCode) {
    case KeyCode::returnKey:
    case KeyCode::keypadEnter:
        // The cycle is ended before the controller chooses or cancels.
        endWindowPreviewCycle();
        windowPreview_->chooseCurrent();
        return true;
    case KeyCode::escape:
        endWindowPreviewCycle();
        windowPreview_->cancel();
        return true;
    case KeyCode::leftArrow:
    case KeyCode::rightArrow:
    case KeyCode::downArrow:
    // Every arrow key is consumed while the switcher is visible.
    case KeyCode::upArrow: windowPreview_->moveSelection(key.keyCode); return true;
    default: return false;
    }
}

// The status is compared against this text to tell whether the hint is showing.
std::string WindowManager::windowPreviewHint() {
    return L10n::text("Release Option to switch · Press Tab to cycle · Esc to cancel");
}

void WindowManager::endWindowPreviewCycle() {
    // Alt already up (let go while searching) must not leave the next Alt+Tab waiting for a release.
    windowPreviewShortcutState_.finish(heldModifierFlags_ & ModifierFlag::alt);
}

// Any tab-navigation modifier no longer held finishes tab navigation. For example, with navigation
// modifiers Alt and Shift and only Shift now held, the Alt bit remains after the masking, so
// navigation finishes.
void WindowManager::handleWindowPreviewFlagsChanged(std::uint32_t flags) {
    heldModifierFlags_ = flags & ModifierFlag::shortcutMask;
    if (tabNavigationModifiers_ & ~flags & ModifierFlag::shortcutMask) finishTabNavigation();
    // The switcher's state changes only through the Alt bit; the returned action is carried out as
    // named.
    const auto action = windowPreviewShortcutState_.handleModifiers(flags & ModifierFlag::alt);
    switch (action.kind) {
    case WindowPreviewShortcutAction::Kind::none: break;
    case WindowPreviewShortcutAction::Kind::begin: beginWindowPreview(); break;
    case WindowPreviewShortcutAction::Kind::choose: windowPreview_->chooseCurrent(); break;
    case WindowPreviewShortcutAction::Kind::dismiss: windowPreview_->cancel(); break;
    case WindowPreviewShortcutAction::Kind::advance: windowPreview_->advance(action.direction); break;
    }
}

// An ID with no window does nothing. Each action reports its write result in the status line.
void WindowManager::performPreviewControlAction(WindowPreviewControlAction action, const std::string& windowID) {
    const WindowRef window = previewWindow(windowID);
    if (!window) return;
    auto& desktop = platform_.windows;
    switch (action) {
    case WindowPreviewControlAction::closeWindow:
        setStatus(desktop.pressClose(window->element) == WriteResult::ok
                      ? L10n::text("Closing %@", window->title)
                      : L10n::text("%@ did not allow this window to be closed", window->appName));
        break;
    case WindowPreviewControlAction::closeApplication: {
        // X has no "quit": every window of the application is asked to close, as its own close
        // buttons would, so it can still ask to save.
        const auto elements = desktop.windows(window->pid);
        // Close is pressed on every window of the process, even after a failure. The request
        // counts as made if at least one press succeeded. An unreadable window list counts as not
        // asked.
        const bool asked = elements && std::count_if(elements->begin(), elements->end(), [&](WindowElement e) {
                                           return desktop.pressClose(e) == WriteResult::ok;
                                       }) > 0;
        setStatus(asked ? L10n::text("Closing %@", window->appName)
                        : L10n::text("%@ did not allow the application to be closed", window->appName));
        break;
    }
    case WindowPreviewControlAction::minimizeWindow:
        setStatus(desktop.setMinimized(window->element, true) == WriteResult::ok
                      ? L10n::text("Minimized %@", window->title)
                      : L10n::text("%@ did not allow this window to be minimized", window->appName));
        break;
    case WindowPreviewControlAction::toggleZoomWindow:
        setStatus(desktop.pressZoom(window->element) == WriteResult::ok
                      ? L10n::text("Toggled maximize for %@", window->title)
                      : L10n::text("%@ did not allow this window to be resized", window->appName));
        break;
    }
}

// The sizing is stored, saved to settings and announced.
void WindowManager::setWindowPreviewSizing(WindowPreviewSizing sizing) {
    windowPreviewSizing_ = sizing;
    writeSettings(sizing.save());
    emit windowPreviewStyleChanged();
}

// The style also decides whether window images are kept ready, and the status line names the new
// style.
void WindowManager::setWindowPreviewStyle(WindowPreviewStyle style) {
    windowPreviewStyle_ = style;
    writeSettings(WindowPreviewStyleInfo::save(style));
    platform_.thumbnails.keepImagesReady(WindowPreviewStyleInfo::requiresScreenRecording(style));
    emit windowPreviewStyleChanged();
    setStatus(L10n::text("Alt+Tab appearance changed to %@", WindowPreviewStyleInfo::displayName(style)));
}

}  // namespace corvane
