// Steps of the ticks and start-up whose behaviour arrives with later features. Each is called
// from its place in the cycle already, so filling one changes no caller.
#include "WindowManager.h"

namespace corvane {

void WindowManager::reconcileClosedGroupWindows() {}
void WindowManager::finishTabNavigation() { tabNavigationModifiers_ = 0; }
void WindowManager::rememberFocusedExternalWindow() {}
void WindowManager::syncFocusedGroupSelection() {}
void WindowManager::syncExternallyChangedGroupFrames() {}
void WindowManager::refreshGroupWindowTitles() {}
void WindowManager::syncTabStripVisibility() {}
void WindowManager::restoreSavedGroupsIfPossible() {}
void WindowManager::reconcileAutomaticGroupMembers() {}
void WindowManager::refreshWindowBadges() {}
void WindowManager::installShortcuts() {}
void WindowManager::recordApplicationUse(const RunningApplication&) {}
void WindowManager::captureGroupingUndo() {}
void WindowManager::recordGroupingUndo() {}
void WindowManager::showTabStrip(const WindowCorvane&) {}
void WindowManager::closeTabStrip(const WindowCorvane&) {}
void WindowManager::endGroupJoinProtection(const Uuid&) {}
void WindowManager::activate(const Uuid&, const std::string&, bool) {}

}  // namespace corvane
