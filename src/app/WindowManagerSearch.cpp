// The quick window search as the manager drives it: opening it over the windows in switcher
// order, the keys and clicks that close it, and what the chosen window is made to do.
#include "WindowManager.h"
#include "core/L10n.h"

namespace corvane {

// The shortcut callback closes the search when the quick search shortcut is pressed, so the same
// keys close it while the panel holds the keyboard. It returns false for any other key.
void WindowManager::installWindowSearch() {
    windowSearch_ = std::make_unique<WindowSearchController>(platform_, panels_.search);
    windowSearch_->setCallbacks({
        .onAction = [this](const std::string& windowID,
                           const WindowSearchAction& action) { performWindowSearchAction(windowID, action); },
        .onShortcutKey =
            [this](const KeyPress& key) {
                if (!effectiveShortcut(GroupShortcutAction::quickSearch, groupShortcuts_).matches(key.keyCode, key.modifierFlags))
                    return false;
                windowSearch_->cancel();
                return true;
            },
        // The panel holds the keyboard itself; a click elsewhere is heard here.
        .onVisibilityChanged = [this] { watchPointerPressesForPanels(); },
    });
}

void WindowManager::toggleWindowSearch() {
    // A second toggle closes a visible search, so the same entry point opens and closes it.
    if (windowSearch_->isVisible()) return windowSearch_->cancel();
    if (!hasPermission(L10n::text("Accessibility permission is required for window search"))) return;
    // The preview cycle and the preview panel are closed first, so the two panels are never up
    // together.
    endWindowPreviewCycle();
    windowPreview_->cancel();
    rememberFocusedExternalWindow();
    // Reloaded so the search lists the windows as they are now. Each entry carries its group's id,
    // or none for an ungrouped window.
    reloadWindowListPreservingSelection();
    std::vector<WindowSearchWindow> windows;
    for (const auto& entry : previewWindows()) {
        const GroupRef g = group(*entry.window);
        windows.push_back({entry.window, g ? std::optional(g->id) : std::nullopt});
    }
    std::vector<std::pair<Uuid, std::string>> names;
    for (const auto& g : groups_) names.emplace_back(g->id, groupName(*g));
    windowSearch_->show(windows, names);
}

// The membership key is read before the reload, because the reload can remap window ids. If the
// window is no longer in the list it is looked up among the switcher-only windows. A join first
// checks that the target group is still live.
void WindowManager::performWindowSearchAction(const std::string& windowID, const WindowSearchAction& action) {
    const WindowRef chosen = previewWindow(windowID);
    if (!chosen) return;
    const auto key = windowMembershipKey(*chosen);
    reloadWindowListPreservingSelection();
    WindowRef window = windowWithMembershipKey(windows_, key);
    if (!window) {
        switcherOnlyWindows_ = enumerateWindows(WindowKind::switcherOnly);
        window = windowWithMembershipKey(switcherOnlyWindows_, key);
    }
    if (!window) return setStatus(L10n::text("This window is no longer available"));
    switch (action.kind) {
    case WindowSearchAction::Kind::activate: return activateWindowFromPreview(window->id);
    case WindowSearchAction::Kind::detach:
        if (const GroupRef g = group(*window)) detachTab(g->id, window->id, std::nullopt);
        return;
    case WindowSearchAction::Kind::join:
        if (!liveGroup(action.groupID)) return setStatus(L10n::text("This group is no longer available"));
        return dropWindow(window->id, action.groupID, std::nullopt);
    }
}

}  // namespace corvane
