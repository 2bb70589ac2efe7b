/*
 * Decides what one key press does during shortcut recording by testing, in order, Escape, a
 * missing command modifier and each kind of clash.
 */
#include "ShortcutRecordingPolicy.h"

namespace corvane::ShortcutRecordingPolicy {

Decision decide(std::uint16_t keyCode, std::uint32_t modifierFlags, std::optional<GroupShortcutAction> recordingAction,
                const GroupShortcuts& recorded, const GlobalShortcut& addToGroup) {
    // The lock bits are masked off, so Caps Lock or Num Lock being on never changes the candidate
    // or its comparisons.
    const GlobalShortcut candidate{keyCode, modifierFlags & ModifierFlag::shortcutMask};
    if (keyCode == KeyCode::escape) return {Outcome::cancelled, candidate};
    if ((modifierFlags & ModifierFlag::commandMask) == 0) return {Outcome::needsCommandModifier, candidate};
    // The action being recorded is skipped, so pressing its own current shortcut again is
    // accepted.
    for (auto action : allGroupShortcutActions)
        if (action != recordingAction && effectiveShortcut(action, recorded) == candidate)
            return {Outcome::reserved, candidate};
    // Alt+Tab, with or without Shift, belongs to the window switcher.
    if ((candidate.modifierRawValue & ModifierFlag::alt) && keyCode == KeyCode::tab) return {Outcome::reserved, candidate};
    // This applies only while a group action is recorded; when the add-to-group shortcut is
    // recorded, it may keep its current value.
    if (recordingAction && candidate == addToGroup) return {Outcome::reserved, candidate};
    return {Outcome::recorded, candidate};
}

}  // namespace corvane::ShortcutRecordingPolicy
