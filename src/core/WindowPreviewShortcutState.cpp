/*
 * Tab pressed with Alt starts a cycle, and each later Tab advances it. Releasing Alt ends the
 * cycle by choosing a window or dismissing the switcher. After finish(true), every event is
 * swallowed until Alt is seen released.
 */
#include "WindowPreviewShortcutState.h"

namespace corvane {

WindowPreviewShortcutAction WindowPreviewShortcutState::handleTab(bool optionIsDown, bool shiftIsDown) {
    // Tab does nothing without Alt, or while waiting for Alt to go up after an earlier cycle
    // ended.
    if (!optionIsDown || isSuppressedUntilOptionRelease) return WindowPreviewShortcutAction::none();
    if (isActive)
        return WindowPreviewShortcutAction::advance(shiftIsDown ? WindowPreviewSelectionDirection::backward
                                                                : WindowPreviewSelectionDirection::forward);
    isActive = true;
    return WindowPreviewShortcutAction::begin();
}

WindowPreviewShortcutAction WindowPreviewShortcutState::handleModifiers(bool optionIsDown) {
    if (isSuppressedUntilOptionRelease) {
        // Only Alt going up lifts the suppression, and that release produces no action of its own.
        if (!optionIsDown) isSuppressedUntilOptionRelease = false;
        return WindowPreviewShortcutAction::none();
    }
    if (!isActive || isSearching || optionIsDown) return WindowPreviewShortcutAction::none();
    const bool dismiss = keepsOpenForControls;
    *this = {};
    return dismiss ? WindowPreviewShortcutAction::dismiss() : WindowPreviewShortcutAction::choose();
}

bool WindowPreviewShortcutState::beginSearch() {
    if (!isActive) return false;
    isSearching = true;
    return true;
}

void WindowPreviewShortcutState::keepOpenForControls() {
    isActive = true;
    keepsOpenForControls = true;
    // Clearing suppression lets the coming Alt release reach the dismiss branch of
    // handleModifiers.
    isSuppressedUntilOptionRelease = false;
}

void WindowPreviewShortcutState::finish(bool suppressUntilOptionRelease) {
    isActive = false;
    isSearching = false;
    keepsOpenForControls = false;
    isSuppressedUntilOptionRelease = suppressUntilOptionRelease;
}

}  // namespace corvane
