// Global shortcuts: the stored shortcuts, the grabs and their refusals, the order in which a key
// press is offered to Velmora's features, recording a new shortcut, and adding the focused window
// to the recent group.
#include <algorithm>

#include "GroupWindowCloseController.h"
#include "WindowManager.h"
#include "core/JoinedText.h"
#include "core/KeyCode.h"
#include "core/L10n.h"
#include "core/SettingsKeys.h"
#include "core/ShortcutRecordingPolicy.h"

namespace corvane {

namespace {

// After the shortcuts, the grabs of the switcher: Alt+Tab and Alt+Shift+Tab.
constexpr std::array<KeyCombination, 2> switcherCombinations{{
    {KeyCode::tab, ModifierFlag::alt},
    {KeyCode::tab, ModifierFlag::alt | ModifierFlag::shift},
}};

// How often Velmora asks again for a combination another program holds.
constexpr Seconds grabRetryInterval{60};

}  // namespace

// Stored shortcuts replace the defaults only when a value exists and parses. The handlers are set
// before the first grab, so its answer reaches shortcutGrabsAnswered.
void WindowManager::installShortcuts() {
    const auto& store = platform_.settings;
    if (auto stored = store.value(std::string(SettingsKeys::addToGroupShortcut)))
        if (auto shortcut = GlobalShortcut::fromJson(*stored)) addToGroupShortcut_ = *shortcut;
    if (auto stored = store.value(std::string(SettingsKeys::groupNavigationShortcuts)))
        if (auto recorded = groupShortcutsFromJson(*stored)) groupShortcuts_ = std::move(*recorded);

    platform_.input.setKeyboardHandlers(KeyboardHandlers{
        .keyPressed = [this](const KeyPress& key) { keyPressed(key); },
        // A key Velmora never sees still ends a tab cycle.
        .otherKeyPressed = [this] { finishTabNavigation(); },
        .modifiersChanged = [this](std::uint32_t flags) { handleWindowPreviewFlagsChanged(flags); },
        .keyGrabsAnswered = [this](const std::vector<KeyGrabResult>& results) { shortcutGrabsAnswered(results); },
        .pointerPressed = [this](Point at) { pointerPressedWhileHoldingKeyboard(at); },
    });
    // Seeded from the keyboard's current state, as a modifier held at start produces no key press.
    heldModifierFlags_ = platform_.input.currentModifierFlags() & ModifierFlag::shortcutMask;
    // At once, not when the loop first turns: a busy start must not lose the first Alt+Tab.
    grabShortcuts();
}

// Order matters: the add-to-group shortcut, then one entry per action in allGroupShortcutActions
// order, then the two switcher combinations last. shortcutGrabsAnswered tells answers apart by
// this index. Example: with four actions the list has seven entries, and entries 5 and 6 are the
// switcher's.
std::vector<KeyCombination> WindowManager::shortcutCombinations() const {
    std::vector<KeyCombination> combinations{{addToGroupShortcut_.keyCode, addToGroupShortcut_.modifierRawValue}};
    for (auto action : allGroupShortcutActions) {
        const auto shortcut = effectiveShortcut(action, groupShortcuts_);
        combinations.push_back({shortcut.keyCode, shortcut.modifierRawValue});
    }
    combinations.insert(combinations.end(), switcherCombinations.begin(), switcherCombinations.end());
    return combinations;
}

void WindowManager::grabShortcuts() {
    // A retry still waiting is dropped, since this grab will be answered afresh.
    if (shortcutGrabRetry_) tasks_.cancel(*shortcutGrabRetry_);
    shortcutGrabRetry_.reset();
    platform_.input.setKeyGrabs(shortcutCombinations());
}

void WindowManager::grabShortcutsAgainIfMissing() {
    // Grabs again only while a shortcut is reported unavailable.
    if (!unavailableShortcutReport_.empty()) grabShortcuts();
}

void WindowManager::shortcutGrabsAnswered(const std::vector<KeyGrabResult>& results) {
    const auto combinations = shortcutCombinations();
    // Answers are paired with combinations by index, so a list of another length cannot be read.
    if (results.size() != combinations.size()) return;  // answers to grabs since replaced
    std::vector<std::string> taken, missing;
    bool switcherTaken = false;
    // Another program may let go of its keys: ask again now and then while one is missing.
    if (std::find(results.begin(), results.end(), KeyGrabResult::heldElsewhere) != results.end() && !shortcutGrabRetry_)
        shortcutGrabRetry_ = tasks_.after(grabRetryInterval, [this] {
            shortcutGrabRetry_.reset();
            grabShortcuts();
        });
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (results[i] == KeyGrabResult::grabbed) continue;
        // The last two indices are the switcher combinations: they get their own single line
        // rather than a name in the lists.
        const bool switcher = i >= combinations.size() - switcherCombinations.size();
        const auto name = GlobalShortcut{combinations[i].keyCode, combinations[i].modifierFlags}.displayName();
        if (switcher)
            switcherTaken = true;
        else
            (results[i] == KeyGrabResult::heldElsewhere ? taken : missing).push_back(name);
    }
    std::vector<std::string> report;
    if (!taken.empty())
        report.push_back(L10n::text("%@ is used by another program. Record another shortcut in the settings.", joined(taken, ", ")));
    if (!missing.empty())
        report.push_back(L10n::text("No key on this keyboard layout types %@. Record another shortcut in the settings.",
                                    joined(missing, ", ")));
    if (switcherTaken) report.push_back(L10n::text("Alt+Tab is used by another program, so the window switcher cannot open."));
    // Said once; a layout change that fixes or breaks nothing says nothing again.
    if (report == unavailableShortcutReport_) return;
    // The previous report as shown, so a status set later by something else is not replaced by the
    // "works again" line.
    const std::string told = joined(unavailableShortcutReport_, " ");
    unavailableShortcutReport_ = report;
    emit shortcutsChanged();
    // Each line is logged separately; an empty report is logged once as all available.
    for (const auto& line : report) logLifecycle([&] { return "shortcut-unavailable " + line; });
    if (report.empty()) logLifecycle([] { return std::string("shortcuts-available"); });
    if (!report.empty())
        setStatus(joined(report, " "));
    else if (status_ == told)
        setStatus(L10n::text("Every shortcut works again"));
}

void WindowManager::keyPressed(const KeyPress& key) {
    // Kept up to date on every press, masked to the shortcut modifiers.
    heldModifierFlags_ = key.modifierFlags & ModifierFlag::shortcutMask;
    // While recording, every key goes to the recorder and none triggers a shortcut.
    if (isRecordingAddToGroupShortcut_ || recordingGroupAction_) {
        recordAddToGroupShortcut(key);
        return;
    }
    // Nothing else gets the keys while Velmora holds the keyboard: the search field takes the rest.
    if (!handleKeyDown(key) && windowPreview_->isVisible() && windowPreview_->model().isSearching)
        windowPreview_->typeInSearchField(key);
}

// Any key other than previous or next tab first ends a tab navigation. During a preview search the
// preview handler gets the key before any shortcut, so typed text does not fire them. Returns
// whether some feature took the key.
bool WindowManager::handleKeyDown(const KeyPress& key) {
    if (isRecordingAddToGroupShortcut_ || recordingGroupAction_) return false;
    auto matches = [&](const GlobalShortcut& s) { return s.matches(key.keyCode, key.modifierFlags); };
    if (!matches(effectiveShortcut(GroupShortcutAction::previousTab, groupShortcuts_)) &&
        !matches(effectiveShortcut(GroupShortcutAction::nextTab, groupShortcuts_)))
        finishTabNavigation();
    if (windowPreview_->isVisible() && windowPreview_->model().isSearching) return handleWindowPreviewKeyDown(key);
    if (matches(addToGroupShortcut_)) {
        // Deferred to the next turn of the loop, so the window work runs outside the key handler.
        tasks_.nextTurn([this] { addFocusedWindowToRecentGroup(); });
        return true;
    }
    for (auto action : allGroupShortcutActions)
        if (matches(effectiveShortcut(action, groupShortcuts_))) {
            navigateGroup(action);
            return true;
        }
    return handleWindowPreviewKeyDown(key);
}

// Both recording flags change together, and the keyboard hold follows them at once.
void WindowManager::setRecording(bool addToGroup, std::optional<GroupShortcutAction> action) {
    isRecordingAddToGroupShortcut_ = addToGroup;
    recordingGroupAction_ = action;
    emit shortcutsChanged();
    updateKeyboardHold();
}

void WindowManager::beginRecordingAddToGroupShortcut() {
    setRecording(true, std::nullopt);
    setStatus(L10n::text("Press the shortcut for adding the focused window · Esc to cancel"));
}

void WindowManager::beginRecordingGroupShortcut(GroupShortcutAction action) {
    setRecording(false, action);
    setStatus(L10n::text("Press shortcut…"));
}

// Returns false when nothing is being recorded. Every outcome but recorded leaves recording on, so
// the next key is tried again. After saving, the grabs are requested anew with the new
// combination.
bool WindowManager::recordAddToGroupShortcut(const KeyPress& key) {
    if (!isRecordingAddToGroupShortcut_ && !recordingGroupAction_) return false;
    using enum ShortcutRecordingPolicy::Outcome;
    const auto decision =
        ShortcutRecordingPolicy::decide(key.keyCode, key.modifierFlags, recordingGroupAction_, groupShortcuts_, addToGroupShortcut_);
    switch (decision.outcome) {
    case cancelled:
        setRecording(false, std::nullopt);
        setStatus(L10n::text("Shortcut recording cancelled"));
        return true;
    case needsCommandModifier:
        setStatus(L10n::text("Shortcut must include Command, Option, or Control"));
        return true;
    case reserved:
        setStatus(L10n::text("That shortcut is reserved for a built-in window action"));
        return true;
    case recorded: break;
    }
    if (recordingGroupAction_) {
        groupShortcuts_[std::string(rawValue(*recordingGroupAction_))] = decision.shortcut;
        writeSettings({{std::string(SettingsKeys::groupNavigationShortcuts), groupShortcutsJson(groupShortcuts_)}});
        setStatus(L10n::text("Shortcut saved"));
    } else {
        addToGroupShortcut_ = decision.shortcut;
        writeSettings({{std::string(SettingsKeys::addToGroupShortcut), addToGroupShortcut_.toJson()}});
        setStatus(L10n::text("Add-to-group shortcut set to %@", addToGroupShortcut_.displayName()));
    }
    setRecording(false, std::nullopt);
    grabShortcuts();
    return true;
}

// The last active group if it is still live, else the last group in groups_, else null.
GroupRef WindowManager::shortcutTargetGroup() const {
    if (lastActiveGroupID_)
        if (auto group = liveGroup(*lastActiveGroupID_)) return group;
    return groups_.empty() ? nullptr : groups_.back();
}

// Falls back to the last focused window. Without any group a new one-window group is made. A
// window already in the target is only marked as a manual member, so automatic membership will not
// drop it.
void WindowManager::addFocusedWindowToRecentGroup() {
    if (!hasPermission(L10n::text("Accessibility permission is required before adding a window"))) return;
    rememberFocusedExternalWindow();
    reloadWindowListPreservingSelection();
    WindowRef window = focusedWindow();
    if (!window) window = resolvedLastFocusedWindow();
    if (!window) {
        setStatus(L10n::text("The focused window is not available for grouping"));
        return;
    }
    auto target = shortcutTargetGroup();
    if (!target) return createSingleWindowGroup(window);
    if (std::any_of(target->windows.begin(), target->windows.end(), [&](const WindowRef& w) { return w->id == window->id; })) {
        target->automaticMembership.recordManual(window->id);
        syncSavedGroup(target);
        setStatus(L10n::text("%@ is already in the target tab group", window->title));
        return;
    }
    lastActiveGroupID_ = target->id;
    dropWindow(window->id, target->id, std::nullopt);
}

// The keyboard is held while the preview is visible or a shortcut is being recorded. A refused
// hold leaves keyboardHeld_ false, so the next call asks again.
void WindowManager::updateKeyboardHold() {
    const bool wanted = windowPreview_->isVisible() || isRecordingAddToGroupShortcut_ || recordingGroupAction_;
    if (wanted && !keyboardHeld_) {
        keyboardHeld_ = platform_.input.holdKeyboard();
        if (!keyboardHeld_) logLifecycle([] { return std::string("keyboard-hold-refused"); });
    } else if (!wanted && keyboardHeld_) {
        keyboardHeld_ = false;
        platform_.input.releaseKeyboard();
    }
}

// While recording, a press anywhere cancels the recording and does nothing else.
void WindowManager::pointerPressedWhileHoldingKeyboard(Point at) {
    if (isRecordingAddToGroupShortcut_ || recordingGroupAction_) {
        setRecording(false, std::nullopt);
        setStatus(L10n::text("Shortcut recording cancelled"));
        return;
    }
    if (windowSearch_->isVisible() && !windowSearch_->covers(at)) windowSearch_->cancel();
    // The question stays up, as it does when Velmora is left for another application; only the keys go.
    if (auto* question = panels_.closeConfirmation; question && question->isVisible() && !question->covers(at))
        question->letGoOfKeyboard();
    // A question answered since is heard no more.
    watchPointerPressesForPanels();
    // A press inside the preview, or with no preview up, leaves it open.
    if (!windowPreview_->isVisible() || windowPreview_->covers(at)) return;
    endWindowPreviewCycle();
    windowPreview_->cancel();
}

// Presses are watched only while the search or the close question is visible.
void WindowManager::watchPointerPressesForPanels() {
    const auto* question = panels_.closeConfirmation;
    platform_.input.watchPointerPresses(windowSearch_->isVisible() || (question && question->isVisible()));
}

}  // namespace corvane
