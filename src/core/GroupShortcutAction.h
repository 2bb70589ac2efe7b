#pragma once
// The group actions that global shortcuts trigger, in the order key presses are matched, with
// their stored names and default shortcuts (Ctrl+Alt with an arrow, a digit, Space or a letter).
#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "GlobalShortcut.h"

namespace corvane {

enum class GroupShortcutAction {
    previousGroup,
    nextGroup,
    previousTab,
    nextTab,
    tab1,
    tab2,
    tab3,
    tab4,
    tab5,
    tab6,
    tab7,
    tab8,
    tab9,
    quickSearch,
    undoGrouping,
};

inline constexpr std::array<GroupShortcutAction, 15> allGroupShortcutActions{
    GroupShortcutAction::previousGroup, GroupShortcutAction::nextGroup, GroupShortcutAction::previousTab,
    GroupShortcutAction::nextTab,       GroupShortcutAction::tab1,      GroupShortcutAction::tab2,
    GroupShortcutAction::tab3,          GroupShortcutAction::tab4,      GroupShortcutAction::tab5,
    GroupShortcutAction::tab6,          GroupShortcutAction::tab7,      GroupShortcutAction::tab8,
    GroupShortcutAction::tab9,          GroupShortcutAction::quickSearch, GroupShortcutAction::undoGrouping,
};

// N for tab1 … tab9, nothing for the others.
constexpr std::optional<int> tabNumber(GroupShortcutAction action) {
    const int offset = int(action) - int(GroupShortcutAction::tab1);
    if (offset < 0 || offset > 8) return std::nullopt;
    return offset + 1;
}

// "previousGroup" … "tab9": the key the action's shortcut is stored under.
std::string_view rawValue(GroupShortcutAction action);
std::optional<GroupShortcutAction> groupShortcutAction(std::string_view rawValue);
// As the settings window lists it.
std::string title(GroupShortcutAction action);
GlobalShortcut defaultShortcut(GroupShortcutAction action);

// Recorded shortcuts by the action's stored name; only recorded actions appear. Names this
// version does not know are kept, so writing the map back loses nothing.
using GroupShortcuts = std::map<std::string, GlobalShortcut, std::less<>>;

// The recorded shortcut, else the default.
GlobalShortcut effectiveShortcut(GroupShortcutAction action, const GroupShortcuts& recorded);

nlohmann::json groupShortcutsJson(const GroupShortcuts& recorded);
// Absent unless an object whose every value is a shortcut.
std::optional<GroupShortcuts> groupShortcutsFromJson(const nlohmann::json& value);

}  // namespace corvane
