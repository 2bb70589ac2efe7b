/*
 * Tests global shortcuts, named group actions and the recording policy. A shortcut is a key code
 * plus modifier flags with a display name, an exact match rule and a JSON form. Group actions map
 * names to default shortcuts and to stored recordings. The policy decides whether a pressed key
 * can be recorded for an action.
 */
#include <gtest/gtest.h>

#include "core/GlobalShortcut.h"
#include "core/GroupShortcutAction.h"
#include "core/L10n.h"
#include "core/ShortcutRecordingPolicy.h"

using namespace corvane;
using nlohmann::json;

namespace {
// Short names for the four modifier bits that the shortcuts compare.
constexpr std::uint32_t ctrl = ModifierFlag::control, alt = ModifierFlag::alt, shift = ModifierFlag::shift,
                        super = ModifierFlag::super;
}

// Modifiers are listed in the order Ctrl, Alt, Shift, Super. A key without a name shows as "Key
// N", and key 27 shows a true minus sign.
TEST(GlobalShortcut, DisplayNamesInLinuxWords) {
    struct Case { GlobalShortcut shortcut; std::string expected; };
    for (const auto& c : std::vector<Case>{
             {GlobalShortcut::defaultAddToGroup(), "Ctrl+Alt+G"},
             {{40, super | shift}, "Shift+Super+K"},
             {{124, ctrl | alt | shift | super}, "Ctrl+Alt+Shift+Super+Right"},
             {{200, 0}, "Key 200"},
             {{49, ctrl | alt}, "Ctrl+Alt+Space"},
             {{27, ctrl}, "Ctrl+\u2212"},
             {{36, alt}, "Alt+Return"},
             {{116, 0}, "Page Up"},
         })
        EXPECT_EQ(c.shortcut.displayName(), c.expected);
}

// Ctrl, Alt, Shift and Super must match exactly, while Caps Lock and Num Lock are ignored. An
// extra Shift, a missing Alt or another key fails.
TEST(GlobalShortcut, MatchesTheFourModifiersExactlyAndIgnoresLocks) {
    const GlobalShortcut nextTab{124, ctrl | alt};
    struct Case { std::uint16_t key; std::uint32_t flags; bool expected; };
    for (const auto& c : std::vector<Case>{
             {124, ctrl | alt, true},
             {124, ctrl | alt | ModifierFlag::capsLock, true},
             {124, ctrl | alt | ModifierFlag::numLock | ModifierFlag::capsLock, true},
             {124, ctrl | alt | shift, false},
             {124, ctrl, false},
             {123, ctrl | alt, false},
         })
        EXPECT_EQ(nextTab.matches(c.key, c.flags), c.expected) << c.key << " " << std::hex << c.flags;
}

// The stored form is an object with keyCode and modifierRawValue, and extra keys are ignored. A
// missing field, a string, a negative, fractional or over-16-bit key code, or an array gives no
// shortcut.
TEST(GlobalShortcut, StoredForm) {
    EXPECT_EQ(GlobalShortcut::defaultAddToGroup().toJson(), json::parse(R"({"keyCode":5,"modifierRawValue":786432})"));
    struct Case { json stored; std::optional<GlobalShortcut> expected; };
    for (const auto& c : std::vector<Case>{
             {json::parse(R"({"keyCode":40,"modifierRawValue":1179648})"), GlobalShortcut{40, shift | super}},
             {json::parse(R"({"keyCode":40,"modifierRawValue":1179648,"extra":1})"), GlobalShortcut{40, shift | super}},
             {json::parse(R"({"keyCode":40})"), std::nullopt},
             {json::parse(R"({"keyCode":"40","modifierRawValue":0})"), std::nullopt},
             {json::parse(R"({"keyCode":-1,"modifierRawValue":0})"), std::nullopt},
             {json::parse(R"({"keyCode":70000,"modifierRawValue":0})"), std::nullopt},
             {json::parse(R"({"keyCode":4.5,"modifierRawValue":0})"), std::nullopt},
             {json::parse(R"([5, 786432])"), std::nullopt},
         })
        EXPECT_EQ(GlobalShortcut::fromJson(c.stored), c.expected) << c.stored.dump();
}

// rawValue and groupShortcutAction convert in both directions, and an unknown name gives nothing.
// The defaults are Ctrl+Alt with the arrows, the digits or Space.
TEST(GroupShortcutAction, DefaultsNamesAndTitles) {
    L10n::setLanguage("en");
    struct Case { GroupShortcutAction action; std::string raw, title, display; };
    for (const auto& c : std::vector<Case>{
             {GroupShortcutAction::previousGroup, "previousGroup", "Previous group", "Ctrl+Alt+Up"},
             {GroupShortcutAction::nextGroup, "nextGroup", "Next group", "Ctrl+Alt+Down"},
             {GroupShortcutAction::previousTab, "previousTab", "Previous tab", "Ctrl+Alt+Left"},
             {GroupShortcutAction::nextTab, "nextTab", "Next tab", "Ctrl+Alt+Right"},
             {GroupShortcutAction::tab1, "tab1", "Go to tab 1", "Ctrl+Alt+1"},
             {GroupShortcutAction::tab5, "tab5", "Go to tab 5", "Ctrl+Alt+5"},
             {GroupShortcutAction::tab6, "tab6", "Go to tab 6", "Ctrl+Alt+6"},
             {GroupShortcutAction::tab9, "tab9", "Go to tab 9", "Ctrl+Alt+9"},
             {GroupShortcutAction::quickSearch, "quickSearch", "Quick window search", "Ctrl+Alt+Space"},
         }) {
        EXPECT_EQ(rawValue(c.action), c.raw);
        EXPECT_EQ(groupShortcutAction(c.raw), c.action);
        EXPECT_EQ(title(c.action), c.title);
        EXPECT_EQ(defaultShortcut(c.action).displayName(), c.display);
    }
    EXPECT_EQ(groupShortcutAction("sideways"), std::nullopt);
    EXPECT_EQ(defaultShortcut(GroupShortcutAction::tab5).keyCode, 23);
    EXPECT_EQ(defaultShortcut(GroupShortcutAction::tab6).keyCode, 22);
}

// Recordings are stored by action name. effectiveShortcut uses a recording when there is one and
// otherwise the default, and names this code does not know are kept and written back.
TEST(GroupShortcutAction, RecordedShortcutsStoredByName) {
    const auto stored = json::parse(R"({"nextTab":{"keyCode":40,"modifierRawValue":1179648},
                                        "laterAction":{"keyCode":49,"modifierRawValue":786432}})");
    auto recorded = groupShortcutsFromJson(stored);
    ASSERT_TRUE(recorded);
    EXPECT_EQ(effectiveShortcut(GroupShortcutAction::nextTab, *recorded), (GlobalShortcut{40, shift | super}));
    EXPECT_EQ(effectiveShortcut(GroupShortcutAction::previousTab, *recorded), defaultShortcut(GroupShortcutAction::previousTab));
    EXPECT_EQ(groupShortcutsJson(*recorded), stored) << "names this version does not know are written back";

    // One invalid entry or a top level that is not an object rejects the whole map, while an empty
    // object gives an empty map.
    EXPECT_EQ(groupShortcutsFromJson(json::parse(R"({"nextTab":{"keyCode":40}})")), std::nullopt);
    EXPECT_EQ(groupShortcutsFromJson(json::parse(R"("nextTab")")), std::nullopt);
    EXPECT_EQ(groupShortcutsFromJson(json::object()), GroupShortcuts{});
}

// Key 53 cancels whatever the modifiers. Shift or Caps Lock alone is not enough of a modifier. A
// shortcut is reserved when it is Alt+Tab, the add-to-group shortcut for an action, or another
// action's current shortcut. Otherwise it is recorded, including an action's own default or its
// own recording.
TEST(ShortcutRecordingPolicy, RefusalsAndAcceptance) {
    using enum ShortcutRecordingPolicy::Outcome;
    using Action = std::optional<GroupShortcutAction>;
    const GroupShortcuts none;
    const GroupShortcuts recordedNextTab{{"nextTab", {40, shift | super}}};
    const GlobalShortcut addToGroup = GlobalShortcut::defaultAddToGroup();
    struct Case { std::uint16_t key; std::uint32_t flags; Action recording; const GroupShortcuts* recorded; ShortcutRecordingPolicy::Outcome expected; };
    for (const auto& c : std::vector<Case>{
             {53, 0, std::nullopt, &none, cancelled},
             {53, ctrl | alt, GroupShortcutAction::tab1, &none, cancelled},
             {40, shift, std::nullopt, &none, needsCommandModifier},
             {40, ModifierFlag::capsLock, std::nullopt, &none, needsCommandModifier},
             {48, alt, std::nullopt, &none, reserved},  // Alt+Tab is the switcher's
             {48, alt | shift, GroupShortcutAction::nextTab, &none, reserved},
             {48, ctrl, std::nullopt, &none, recorded},
             {123, ctrl | alt, std::nullopt, &none, reserved},
             {123, ctrl | alt, GroupShortcutAction::previousTab, &none, recorded},  // its own default
             {123, ctrl | alt | ModifierFlag::capsLock, GroupShortcutAction::nextTab, &none, reserved},
             {5, ctrl | alt, GroupShortcutAction::nextTab, &none, reserved},  // the add-to-group shortcut
             {5, ctrl | alt, std::nullopt, &none, recorded},
             {124, ctrl | alt, std::nullopt, &recordedNextTab, recorded},  // nextTab moved away from it
             {40, shift | super, GroupShortcutAction::tab2, &recordedNextTab, reserved},
             {40, shift | super, GroupShortcutAction::nextTab, &recordedNextTab, recorded},
         }) {
        auto decision = ShortcutRecordingPolicy::decide(c.key, c.flags, c.recording, *c.recorded, addToGroup);
        EXPECT_EQ(decision.outcome, c.expected) << c.key << " " << std::hex << c.flags;
        // Whatever the outcome, the decision carries the key with its flags masked to the shortcut
        // bits, so lock keys are dropped.
        EXPECT_EQ(decision.shortcut, (GlobalShortcut{c.key, c.flags & ModifierFlag::shortcutMask}));
    }
}
