// Global shortcuts on the simulated desktop: what is grabbed, the order a key press is offered
// to Velmora's features, recording a new shortcut, refusals, and adding the focused window to
// the recent group.
#include "SwitcherFixture.h"

using namespace corvane;
using corvane::testing::SwitcherFixture;
using nlohmann::json;

namespace {

// SetUp only opens two applications with four windows at distinct frames and does not start the
// manager, so a test can first store settings or mark keys as held elsewhere.
class Shortcuts : public SwitcherFixture {
protected:
    std::int32_t editor = 0, viewer = 0;
    WindowElement notes, todo, photo, spare;

    void SetUp() override {
        editor = app("Editor", "org.example.editor");
        viewer = app("Viewer", "org.example.viewer");
        notes = window(editor, "notes", {100, 100, 800, 600});
        todo = window(editor, "todo", {150, 150, 800, 600});
        photo = window(viewer, "photo", {900, 200, 600, 500});
        spare = window(viewer, "spare", {950, 250, 600, 500});
    }
    // Advancing 0.3 s after the group is made lets its deferred work run before any key is sent.
    GroupRef settledGroup(std::initializer_list<WindowElement> members) {
        auto g = makeGroup(members);
        clock.advance(Seconds(0.3));
        return g;
    }
    // Presses the key with the given modifiers, releases the modifiers, then lets 0.3 s pass so
    // the effects settle.
    void chord(std::uint32_t modifiers, std::uint16_t key) {
        hold(modifiers);
        press(key);
        hold(0);
        clock.advance(Seconds(0.3));
    }
};

TEST_F(Shortcuts, TheDefaultsAreGrabbedWithTheSwitchersKeys) {
    startWithSwitcher();
    const auto grabbed = desktop.grabbedKeys();
    // Eighteen grabs are expected, and only six of them are checked by index: the first is
    // Ctrl+Alt+G, and the last two are the switcher's Alt+Tab and Alt+Shift+Tab.
    ASSERT_EQ(grabbed.size(), 18u);
    EXPECT_EQ(grabbed.front(), (KeyCombination{KeyCode::g, ctrl | alt}));
    EXPECT_EQ(grabbed[4], (KeyCombination{KeyCode::rightArrow, ctrl | alt}));
    EXPECT_EQ(grabbed[14], (KeyCombination{KeyCode::space, ctrl | alt}));
    EXPECT_EQ(grabbed[15], (KeyCombination{KeyCode::z, ctrl | alt}));
    EXPECT_EQ(grabbed[16], (KeyCombination{KeyCode::tab, alt}));
    EXPECT_EQ(grabbed[17], (KeyCombination{KeyCode::tab, alt | shift}));
}

TEST_F(Shortcuts, GroupActionsAnswerTheirDefaultsWhateverTheLocks) {
    startWithSwitcher();
    auto g = settledGroup({notes, todo, photo});
    ASSERT_EQ(g->selectedID, id(notes));

    chord(ctrl | alt, KeyCode::rightArrow);
    EXPECT_EQ(g->selectedID, id(todo));
    // The same chord with Caps Lock and Num Lock also down still matches.
    chord(ctrl | alt | ModifierFlag::capsLock | ModifierFlag::numLock, KeyCode::rightArrow);
    EXPECT_EQ(g->selectedID, id(photo)) << "Caps Lock and Num Lock do not matter";
    chord(ctrl | alt, 18 /* 1 */);
    EXPECT_EQ(g->selectedID, id(notes));
    chord(ctrl | alt, 20 /* 3 */);
    EXPECT_EQ(g->selectedID, id(photo));
    // The extra Shift makes the chord match no group action, so the key is not consumed.
    chord(ctrl | alt | shift, KeyCode::leftArrow);
    EXPECT_EQ(g->selectedID, id(photo)) << "an extra Shift matches nothing";
    // Every earlier chord was consumed, so the left arrow with the extra Shift is the only key
    // that reached a window.
    EXPECT_EQ(keysThatReachedWindows(), (std::vector<std::uint16_t>{KeyCode::leftArrow})) << "it goes to the window";
}

TEST_F(Shortcuts, AnExtraShiftOfferedToTheOpenSwitcherIsAnArrowThere) {
    startWithSwitcher();
    altTab();
    ASSERT_TRUE(manager->windowPreview().isVisible());
    const int before = manager->windowPreview().model().selectedIndex;
    // handleKeyDown returns true when the open switcher takes the key, and the selection moves by
    // one.
    EXPECT_TRUE(manager->handleKeyDown({KeyCode::rightArrow, ctrl | alt | shift}));
    EXPECT_EQ(manager->windowPreview().model().selectedIndex, before + 1);
}

TEST_F(Shortcuts, AnyOtherKeyEndsATabCycle) {
    settings.setValue("recentWindowOrderEnabled", true);
    startWithSwitcher();
    auto g = settledGroup({notes, todo, spare});
    // With recent order on, tabs are reordered by use, but not while a cycle is running.
    const auto tabOrder = g->windows;
    hold(ctrl | alt);
    press(KeyCode::rightArrow);
    press(KeyCode::rightArrow);
    clock.advance(Seconds(0.35));
    EXPECT_EQ(g->windows, tabOrder) << "tabs stay still during the cycle";
    press(40, "k");  // goes to the window, Velmora only hears of it
    clock.advance(Seconds(0.35));
    EXPECT_EQ(g->windows.front()->id, id(spare)) << "the cycle ended where it was: that window is the most recent";
}

TEST_F(Shortcuts, TheAddToGroupShortcutAddsTheFocusedWindowToTheRecentGroup) {
    startWithSwitcher();
    // The focused window at start is spare, so the first press groups spare alone.
    chord(ctrl | alt, KeyCode::g);
    ASSERT_EQ(manager->groups().size(), 1u) << "without groups, a group of the focused window";
    auto single = manager->groups().front();
    EXPECT_EQ(single->windows.size(), 1u);
    EXPECT_EQ(single->windows.front()->id, id(spare));

    desktop.userActivate(photo);
    chord(ctrl | alt, KeyCode::g);
    ASSERT_EQ(single->windows.size(), 2u);
    EXPECT_EQ(single->windows.back()->id, id(photo));

    // Pressing again with photo still focused changes nothing and says so on the status line.
    chord(ctrl | alt, KeyCode::g);
    EXPECT_EQ(manager->status(), "photo is already in the target tab group");
    EXPECT_EQ(single->windows.size(), 2u);
}

TEST_F(Shortcuts, StoredShortcutsAreReadAtStart) {
    settings.setValue("groupNavigationShortcuts", json::parse(R"({"nextTab":{"keyCode":40,"modifierRawValue":1179648}})"));
    settings.setValue("addToGroupShortcut", json::parse(R"({"keyCode":11,"modifierRawValue":786432})"));
    startWithSwitcher();
    EXPECT_EQ(manager->addToGroupShortcut().displayName(), "Ctrl+Alt+B");
    auto g = settledGroup({notes, todo});
    chord(ctrl | alt, KeyCode::rightArrow);
    // Once nextTab has a stored shortcut, Ctrl+Alt+Right no longer moves the selection.
    EXPECT_EQ(g->selectedID, id(notes)) << "the default of a recorded action is free again";
    chord(shift | super, 40);
    EXPECT_EQ(g->selectedID, id(todo));
}

TEST_F(Shortcuts, StoredShortcutsThatDoNotDecodeLeaveTheDefaults) {
    // Values of the wrong type, a string key code here and a plain string below, are ignored when
    // read.
    settings.setValue("groupNavigationShortcuts", json::parse(R"({"nextTab":{"keyCode":"K"}})"));
    settings.setValue("addToGroupShortcut", "Ctrl+Alt+B");
    startWithSwitcher();
    EXPECT_EQ(manager->addToGroupShortcut(), GlobalShortcut::defaultAddToGroup());
    // An empty map means no action has a recorded shortcut, so every action keeps its default.
    EXPECT_TRUE(manager->groupShortcuts().empty());
}

TEST_F(Shortcuts, AShortcutAnotherProgramHoldsIsNamedAndTheOthersStillWork) {
    desktop.setKeysHeldElsewhere({{KeyCode::g, ctrl | alt}});
    startWithSwitcher();
    clock.runPending();
    // Only the held combination is named; the other grabs and the switcher keep working.
    EXPECT_EQ(manager->status(), "Ctrl+Alt+G is used by another program. Record another shortcut in the settings.");
    auto g = settledGroup({notes, todo});
    chord(ctrl | alt, KeyCode::rightArrow);
    EXPECT_EQ(g->selectedID, id(todo));
    altTab();
    EXPECT_TRUE(manager->windowPreview().isVisible());
}

TEST_F(Shortcuts, ACombinationAnotherProgramHeldStaysSaidAndIsAskedForAgainUntilItIsFree) {
    desktop.setKeysHeldElsewhere({{KeyCode::tab, alt}, {KeyCode::tab, alt | shift}});
    startWithSwitcher();
    const std::vector<std::string> taken{"Alt+Tab is used by another program, so the window switcher cannot open."};
    EXPECT_EQ(manager->unavailableShortcuts(), taken);
    // Refresh writes a new status, but the list of unavailable shortcuts is kept.
    manager->refresh();
    EXPECT_EQ(manager->unavailableShortcuts(), taken) << "a later status does not hide it";

    desktop.setKeysHeldElsewhere({});
    // After 59 s nothing has been asked again; at 60 s the grab is retried and succeeds.
    clock.advance(Seconds(59));
    EXPECT_EQ(manager->unavailableShortcuts(), taken);
    clock.advance(Seconds(1));
    clock.runPending();
    EXPECT_TRUE(manager->unavailableShortcuts().empty()) << "asked again after a minute";
    altTab();
    EXPECT_TRUE(manager->windowPreview().isVisible());
    // Escape closes the switcher, and the modifiers are released before the layout change.
    press(KeyCode::escape);
    hold(0);

    desktop.setKeysHeldElsewhere({{KeyCode::g, ctrl | alt}});
    // A keyboard layout change retries the grabs right away, and this time it finds Ctrl+Alt+G
    // held.
    desktop.changeKeyboardLayout();
    clock.runPending();
    ASSERT_EQ(manager->unavailableShortcuts().size(), 1u);
    desktop.setKeysHeldElsewhere({});
    // Refresh retries the grabs at once instead of waiting for the minute.
    manager->refresh();
    clock.runPending();
    EXPECT_TRUE(manager->unavailableShortcuts().empty()) << "Refresh asks again at once";
    EXPECT_EQ(manager->status(), "Found 4 windows");
}

// The layout change finds the same keys still held, so it leaves the status that Refresh set.
TEST_F(Shortcuts, ALayoutChangeSaysNothingNewWhenNothingChanged) {
    desktop.setKeysHeldElsewhere({{KeyCode::tab, alt}, {KeyCode::tab, alt | shift}});
    startWithSwitcher();
    EXPECT_EQ(manager->status(), "Alt+Tab is used by another program, so the window switcher cannot open.");
    manager->refresh();
    desktop.changeKeyboardLayout();
    clock.runPending();
    EXPECT_EQ(manager->status(), "Found 4 windows");
}

TEST_F(Shortcuts, RecordingRefusesWhatCannotBeAShortcut) {
    startWithSwitcher();
    manager->beginRecordingAddToGroupShortcut();
    EXPECT_TRUE(desktop.keyboardHeld()) << "every key goes to the recorder";
    EXPECT_EQ(manager->status(), "Press the shortcut for adding the focused window · Esc to cancel");
    struct Case { std::uint32_t modifiers; std::uint16_t key; std::string status; };
    // The three refusals cover a chord without Super, Alt or Ctrl, the switcher's Alt+Tab, and
    // Ctrl+Alt+Left, which is previousTab's default while the add-to-group shortcut is being
    // recorded.
    for (const auto& c : std::vector<Case>{
             {shift, 40, "Shortcut must include Super, Alt, or Ctrl"},
             {alt, KeyCode::tab, "That shortcut is reserved for a built-in window action"},
             {ctrl | alt, KeyCode::leftArrow, "That shortcut is reserved for a built-in window action"},
         }) {
        hold(c.modifiers);
        press(c.key);
        EXPECT_EQ(manager->status(), c.status) << c.key;
        // A refused chord keeps the recorder waiting instead of ending it.
        EXPECT_TRUE(manager->isRecordingAddToGroupShortcut()) << "the recording goes on";
    }
    hold(0);
    press(KeyCode::escape);
    EXPECT_EQ(manager->status(), "Shortcut recording cancelled");
    EXPECT_FALSE(manager->isRecordingAddToGroupShortcut());
    EXPECT_FALSE(desktop.keyboardHeld());
    // After the cancel, nothing is stored and no key pressed during the recording reached a
    // window.
    EXPECT_FALSE(settings.value("addToGroupShortcut"));
    EXPECT_TRUE(keysThatReachedWindows().empty());
}

TEST_F(Shortcuts, ARecordedShortcutIsStoredGrabbedAndUsed) {
    startWithSwitcher();
    manager->beginRecordingGroupShortcut(GroupShortcutAction::nextTab);
    EXPECT_EQ(manager->recordingGroupAction(), GroupShortcutAction::nextTab);
    EXPECT_EQ(manager->status(), "Press shortcut…");
    hold(ctrl | alt);
    press(KeyCode::g);
    // Ctrl+Alt+G is taken by the add-to-group shortcut, so it is refused for a tab action.
    EXPECT_EQ(manager->status(), "That shortcut is reserved for a built-in window action") << "the add-to-group shortcut";
    hold(super | shift);
    press(40);
    hold(0);
    EXPECT_EQ(manager->status(), "Shortcut saved");
    EXPECT_EQ(manager->recordingGroupAction(), std::nullopt);
    EXPECT_FALSE(desktop.keyboardHeld());
    // The recorded chord is stored under the action's name in groupNavigationShortcuts.
    EXPECT_EQ(settings.value("groupNavigationShortcuts"), json::parse(R"({"nextTab":{"keyCode":40,"modifierRawValue":1179648}})"));
    const auto grabbed = desktop.grabbedKeys();
    EXPECT_NE(std::find(grabbed.begin(), grabbed.end(), KeyCombination{40, super | shift}), grabbed.end());
    // The action's old default is no longer grabbed.
    EXPECT_EQ(std::find(grabbed.begin(), grabbed.end(), KeyCombination{KeyCode::rightArrow, ctrl | alt}), grabbed.end());

    manager->beginRecordingGroupShortcut(GroupShortcutAction::previousTab);
    hold(ctrl | alt);
    press(KeyCode::leftArrow);
    hold(0);
    // previousTab may record its own default Ctrl+Alt+Left, although the add-to-group recorder
    // refused that chord.
    EXPECT_EQ(manager->status(), "Shortcut saved") << "an action may keep its own default";

    auto g = settledGroup({notes, todo});
    chord(super | shift, 40);
    EXPECT_EQ(g->selectedID, id(todo));
}

TEST_F(Shortcuts, RecordingTheAddToGroupShortcutNamesIt) {
    startWithSwitcher();
    manager->beginRecordingAddToGroupShortcut();
    hold(ctrl | super);
    press(45);
    hold(0);
    EXPECT_EQ(manager->status(), "Add-to-group shortcut set to Ctrl+Super+N");
    // The add-to-group shortcut is stored as a key code with a raw modifier value.
    EXPECT_EQ(settings.value("addToGroupShortcut"), json::parse(R"({"keyCode":45,"modifierRawValue":1310720})"));
}

TEST_F(Shortcuts, AClickEndsARecording) {
    startWithSwitcher();
    manager->beginRecordingGroupShortcut(GroupShortcutAction::tab2);
    // A click anywhere cancels the recording and releases the keyboard.
    desktop.userClick({5, 5});
    clock.runPending();
    EXPECT_EQ(manager->recordingGroupAction(), std::nullopt);
    EXPECT_FALSE(desktop.keyboardHeld());
    EXPECT_EQ(manager->status(), "Shortcut recording cancelled");
}

}  // namespace
