#pragma once
// The group actions that global shortcuts trigger, in the order key presses are matched.
#include <optional>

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
};

// N for tab1 … tab9, nothing for the others.
constexpr std::optional<int> tabNumber(GroupShortcutAction action) {
    const int offset = int(action) - int(GroupShortcutAction::tab1);
    if (offset < 0 || offset > 8) return std::nullopt;
    return offset + 1;
}

}  // namespace corvane
