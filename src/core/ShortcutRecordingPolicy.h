#pragma once
// What a key pressed while a shortcut is being recorded does: Escape cancels; a key without Ctrl,
// Alt or Super, or one that another action, the add-to-group action or Alt+Tab already uses, is
// refused and the recording goes on; anything else becomes the shortcut.
#include <cstdint>
#include <optional>

#include "GlobalShortcut.h"
#include "GroupShortcutAction.h"

namespace corvane::ShortcutRecordingPolicy {

enum class Outcome { cancelled, needsCommandModifier, reserved, recorded };

struct Decision {
    Outcome outcome;
    GlobalShortcut shortcut;  // the candidate: key code and the four modifier bits pressed
    friend bool operator==(const Decision&, const Decision&) = default;
};

// `recordingAction` is the group action being recorded, absent for the add-to-group shortcut.
Decision decide(std::uint16_t keyCode, std::uint32_t modifierFlags, std::optional<GroupShortcutAction> recordingAction,
                const GroupShortcuts& recorded, const GlobalShortcut& addToGroup);

}  // namespace corvane::ShortcutRecordingPolicy
