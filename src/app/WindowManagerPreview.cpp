// The Alt+Tab switcher as the manager drives it: opening it with the windows in switcher order,
// the keys and the Alt key of the cycle, what is chosen, and the card controls.
#include <algorithm>

#include "WindowManager.h"
#include "core/KeyCode.h"
#include "core/L10n.h"
#include "core/WindowPreviewOrder.h"

namespace corvane {

void WindowManager::installWindowPreview() {
    const auto& store = platform_.settings;
    windowPreviewStyle_ = WindowPreviewStyleInfo::fromStored(store.stringValue(std::string(WindowPreviewStyleInfo::defaultsKey)));
    windowPreviewSizing_ = WindowPreviewSizing::fromStored(store.value(std::string(WindowPreviewSizing::thumbnailKey)),
                                                           store.value(std::string(WindowPreviewSizing::iconKey)));
    windowPreview_ = std::make_unique<WindowPreviewController>(platform_, previewDisplay_);
    windowPreview_->setCallbacks({
        .onRefresh =
            [this] {
                reloadWindowListPreservingSelection();
                windowPreview_->refresh(previewWindows());
                if (!windowPreview_->isVisible()) windowPreviewShortcutState_.finish(true);
            },
        .onChoose =
            [this](const std::string& windowID, bool chosenByPointer) {
                if (chosenByPointer) windowPreviewShortcutState_.finish(true);
                activateWindowFromPreview(windowID);
            },
        .onControlAction =
            [this](const std::string& windowID, WindowPreviewControlAction action) {
                windowPreviewShortcutState_.keepOpenForControls();
                performPreviewControlAction(action, windowID);
            },
        .onVisibilityChanged = [this] { updateKeyboardHold(); },
    });
    // Window contents take a moment to appear once kept: start at once, not at the first Alt+Tab.
    // Once the loop runs, so the window listing never touches the desktop's drawing.
    tasks_.nextTurn([this] { platform_.thumbnails.keepImagesReady(WindowPreviewStyleInfo::requiresScreenRecording(windowPreviewStyle_)); });
}

std::vector<WindowRef> WindowManager::previewWindows() {
    WindowZOrder zOrder;
    for (const auto& [number, index] : currentWindowZOrder()) zOrder.emplace(number, std::size_t(index));
    return WindowPreviewOrder::sorted(
        windows_, zOrder, applicationPriorities_, recentWindowOrder_, [](const WindowRef& w) { return w->windowNumber; },
        [](const WindowRef& w) -> const std::string& { return w->bundleIdentifier; },
        [](const WindowRef& w) -> const std::string& { return w->id; });
}

void WindowManager::beginWindowPreview() {
    if (!platform_.permission.isTrusted()) {
        setTrusted(false);
        setStatus(L10n::text("Accessibility permission is required for window preview"));
        return;
    }
    rememberFocusedExternalWindow();
    reloadWindowListPreservingSelection();
    const auto windows = previewWindows();
    if (windows.empty()) {
        windowPreviewShortcutState_.finish(true);
        setStatus(L10n::text("No windows are available for preview"));
        return;
    }
    const bool wantsThumbnails = WindowPreviewStyleInfo::requiresScreenRecording(windowPreviewStyle_);
    const bool includeThumbnails = wantsThumbnails && platform_.thumbnails.isAvailable();
    windowPreview_->show(windows, windowPreviewStyle_, windowPreviewSizing_, includeThumbnails);
    setStatus(includeThumbnails || !wantsThumbnails
                  ? L10n::text("Release Option to switch · Press Tab to cycle · Esc to cancel")
                  : L10n::text("Thumbnails unavailable; showing app icons. Change the style in Alt+Tab settings."));
}

bool WindowManager::handleWindowPreviewKeyDown(const KeyPress& key) {
    const bool visible = windowPreview_->isVisible();
    const bool searching = visible && windowPreview_->model().isSearching;
    const std::uint32_t modifiers = key.modifierFlags & ModifierFlag::shortcutMask;
    const bool shift = modifiers & ModifierFlag::shift;
    if (visible && key.keyCode == KeyCode::s && modifiers == ModifierFlag::alt) {
        if (windowPreviewShortcutState_.beginSearch()) windowPreview_->beginSearch();
        return true;
    }
    if (searching) {
        if (key.keyCode == KeyCode::tab) {
            windowPreview_->advance(shift ? WindowPreviewSelectionDirection::backward : WindowPreviewSelectionDirection::forward);
            return true;
        }
        // Left and right move the search field's cursor.
        if (key.keyCode == KeyCode::leftArrow || key.keyCode == KeyCode::rightArrow) return false;
    }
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
        windowPreviewShortcutState_.finish(true);
        windowPreview_->chooseCurrent();
        return true;
    case KeyCode::escape:
        windowPreviewShortcutState_.finish(true);
        windowPreview_->cancel();
        return true;
    case KeyCode::leftArrow:
    case KeyCode::rightArrow:
    case KeyCode::downArrow:
    case KeyCode::upArrow: windowPreview_->moveSelection(key.keyCode); return true;
    default: return false;
    }
}

void WindowManager::handleWindowPreviewFlagsChanged(std::uint32_t flags) {
    if (tabNavigationModifiers_ & ~flags & ModifierFlag::shortcutMask) finishTabNavigation();
    const auto action = windowPreviewShortcutState_.handleModifiers(flags & ModifierFlag::alt);
    switch (action.kind) {
    case WindowPreviewShortcutAction::Kind::none: break;
    case WindowPreviewShortcutAction::Kind::begin: beginWindowPreview(); break;
    case WindowPreviewShortcutAction::Kind::choose: windowPreview_->chooseCurrent(); break;
    case WindowPreviewShortcutAction::Kind::dismiss: windowPreview_->cancel(); break;
    case WindowPreviewShortcutAction::Kind::advance: windowPreview_->advance(action.direction); break;
    }
}

void WindowManager::performPreviewControlAction(WindowPreviewControlAction action, const std::string& windowID) {
    const WindowRef window = windowWithID(windows_, windowID);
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

void WindowManager::setWindowPreviewStyle(WindowPreviewStyle style) {
    windowPreviewStyle_ = style;
    writeSettings(WindowPreviewStyleInfo::save(style));
    platform_.thumbnails.keepImagesReady(WindowPreviewStyleInfo::requiresScreenRecording(style));
    emit windowPreviewStyleChanged();
    setStatus(L10n::text("Alt+Tab appearance changed to %@", WindowPreviewStyleInfo::displayName(style)));
}

}  // namespace corvane
