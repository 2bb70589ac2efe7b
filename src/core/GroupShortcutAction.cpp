/*
 * Gives each group shortcut action its stored name, localized title and default key, prefers a
 * recorded shortcut over the default, and converts the recorded map to and from JSON. The tab
 * actions share one branch that takes their number from tabNumber.
 */
#include "GroupShortcutAction.h"

#include "L10n.h"

namespace corvane {

namespace {

// Sized by allGroupShortcutActions and indexed by the action's value, so the order must follow the
// enum's; these strings are the keys recorded shortcuts are stored under.
constexpr std::array<std::string_view, allGroupShortcutActions.size()> rawValues{
    "previousGroup", "nextGroup", "previousTab", "nextTab", "tab1", "tab2",        "tab3",        "tab4",
    "tab5",          "tab6",      "tab7",        "tab8",    "tab9", "quickSearch", "undoGrouping"};
// The digit keys 1 to 9.
constexpr std::array<std::uint16_t, 9> digitKeyCodes{18, 19, 20, 21, 23, 22, 26, 28, 25};

}  // namespace

std::string_view rawValue(GroupShortcutAction action) { return rawValues[std::size_t(action)]; }

std::optional<GroupShortcutAction> groupShortcutAction(std::string_view raw) {
    // Linear scan over the 15 actions; an unknown name yields nullopt.
    for (auto action : allGroupShortcutActions)
        if (rawValue(action) == raw) return action;
    return std::nullopt;
}

std::string title(GroupShortcutAction action) {
    switch (action) {
    case GroupShortcutAction::previousGroup: return L10n::text("Previous group");
    case GroupShortcutAction::nextGroup: return L10n::text("Next group");
    case GroupShortcutAction::previousTab: return L10n::text("Previous tab");
    case GroupShortcutAction::nextTab: return L10n::text("Next tab");
    case GroupShortcutAction::quickSearch: return L10n::text("Quick window search");
    case GroupShortcutAction::undoGrouping: return L10n::text("Undo grouping");
    // Only tab1 to tab9 reach this branch, where tabNumber is engaged; the number is passed along
    // with the "Go to tab %@" key.
    default: return L10n::text("Go to tab %@", *tabNumber(action));
    }
}

GlobalShortcut defaultShortcut(GroupShortcutAction action) {
    constexpr std::uint32_t controlAlt = ModifierFlag::control | ModifierFlag::alt;
    switch (action) {
    case GroupShortcutAction::previousGroup: return {KeyCode::upArrow, controlAlt};
    case GroupShortcutAction::nextGroup: return {KeyCode::downArrow, controlAlt};
    case GroupShortcutAction::previousTab: return {KeyCode::leftArrow, controlAlt};
    case GroupShortcutAction::nextTab: return {KeyCode::rightArrow, controlAlt};
    case GroupShortcutAction::quickSearch: return {KeyCode::space, controlAlt};
    case GroupShortcutAction::undoGrouping: return {KeyCode::z, controlAlt};
    // tab1 takes the first entry of digitKeyCodes and tab9 the ninth, each with Ctrl+Alt.
    default: return {digitKeyCodes[std::size_t(*tabNumber(action) - 1)], controlAlt};
    }
}

GlobalShortcut effectiveShortcut(GroupShortcutAction action, const GroupShortcuts& recorded) {
    // GroupShortcuts compares with std::less<>, so the string_view looks up without building a
    // std::string.
    auto found = recorded.find(rawValue(action));
    return found == recorded.end() ? defaultShortcut(action) : found->second;
}

nlohmann::json groupShortcutsJson(const GroupShortcuts& recorded) {
    auto out = nlohmann::json::object();
    // Every recorded entry is written, including names no action uses.
    for (const auto& [name, shortcut] : recorded) out[name] = shortcut.toJson();
    return out;
}

std::optional<GroupShortcuts> groupShortcutsFromJson(const nlohmann::json& value) {
    if (!value.is_object()) return std::nullopt;
    GroupShortcuts out;
    for (const auto& [name, entry] : value.items()) {
        auto shortcut = GlobalShortcut::fromJson(entry);
        // One malformed entry rejects the whole object instead of dropping just that entry.
        if (!shortcut) return std::nullopt;
        out.emplace(name, *shortcut);
    }
    return out;
}

}  // namespace corvane
