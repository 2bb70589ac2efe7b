// Showing a group's member, following the user's focus into groups, and keyboard navigation.
#include "ManagerFixture.h"

using namespace corvane;
using corvane::testing::ManagerFixture;

namespace {

// Two applications with two windows each, all opened before start() so they already exist when the
// manager starts; the editor's windows overlap near the top left and the viewer's sit further
// right.
class Activation : public ManagerFixture {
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
        start();
    }
    // A new group, after its activation checks have run.
    GroupRef settledGroup(std::initializer_list<WindowElement> members) {
        auto g = makeGroup(members);
        // The 0.3 s lets the timed checks that follow the group's first activation fire, so a
        // test's own clicks do not race them.
        clock.advance(Seconds(0.3));
        return g;
    }
    // The front of stackingOrder() is the topmost window, which is how the tests below read it.
    WindowElement front() const { return desktop.stackingOrder().front(); }
};

TEST_F(Activation, ClickingATabShowsItsWindowWithTheOthersRightBehind) {
    auto g = settledGroup({notes, todo});
    ASSERT_EQ(desktop.activeWindow(), notes) << "the new group's front window is its selected member";
    EXPECT_EQ(g->selectedID, id(notes));

    // Counts and the send total are taken here so that only the click's own calls are measured,
    // not the group's creation.
    desktop.resetCallCounts();
    const int sends = desktop.sends();
    strips.click(g->id, id(todo));
    EXPECT_GE(desktop.calls().writes(), 2);
    EXPECT_EQ(desktop.sends() - sends, 1) << "the focus and the raise go out at once";
    EXPECT_EQ(g->selectedID, id(todo));
    EXPECT_EQ(strips.find(g->id)->selectedID, id(todo));
    EXPECT_EQ(manager->status(), L10n::text("Opening %@", {"todo"}));
    clock.advance(Seconds(0.25));
    EXPECT_EQ(desktop.activeWindow(), todo);
    auto order = desktop.stackingOrder();
    // The selected member is on top and the other member sits directly behind it, so the group
    // stays together in the stack.
    EXPECT_EQ(std::vector(order.begin(), order.begin() + 2), (std::vector{todo, notes}));
    EXPECT_EQ(manager->status(), L10n::text("Showing %@", {"todo"}));
}

TEST_F(Activation, AWindowThatNeverTakesTheFocusIsShownOnceItIsOnTop) {
    // A window that neither takes the focus on opening nor accepts it later; the tick lets the
    // manager see it before it is grouped.
    const auto face = desktop.openWindow({.pid = viewer, .frame = {300, 300, 200, 200}, .title = "clock", .focus = false,
                                          .takesFocus = false});
    tick();
    auto g = settledGroup({notes, face});
    strips.click(g->id, id(face));
    clock.advance(Seconds(0.5));
    // For this window success is judged by being on top, since the keyboard focus never moves to
    // it.
    EXPECT_EQ(front(), face);
    EXPECT_EQ(desktop.activeWindow(), notes) << "the keyboard stays where it was";
    EXPECT_EQ(manager->status(), L10n::text("Showing %@", {"clock"}));
    tick(2);
    EXPECT_EQ(g->selectedID, id(face)) << "the member holding the keyboard, behind it, does not take the tab back";
    EXPECT_EQ(strips.find(g->id)->selectedID, id(face));

    strips.click(g->id, id(notes));
    clock.advance(Seconds(0.5));
    EXPECT_EQ(front(), notes);
    EXPECT_EQ(manager->status(), L10n::text("Showing %@", {"notes"}));
}

// The second click comes 0.05 s after the first, before the first click's check; the state at the
// end must follow the second.
TEST_F(Activation, TwoQuickClicksEndWithTheLastOne) {
    auto g = settledGroup({notes, todo});
    strips.click(g->id, id(todo));
    clock.advance(Seconds(0.05));
    strips.click(g->id, id(notes));
    clock.advance(Seconds(0.5));
    EXPECT_EQ(desktop.activeWindow(), notes);
    EXPECT_EQ(g->selectedID, id(notes));
    EXPECT_EQ(manager->status(), L10n::text("Showing %@", {"notes"}));
}

TEST_F(Activation, QuickClicksKeepTheirTabWhileTheWindowManagerIsStillFocusingTheOneBefore) {
    auto g = settledGroup({notes, todo, photo});
    desktop.globalFaults().focusDelay = Seconds(0.08);  // each focus arrives after the next click
    for (auto member : {todo, photo, notes, todo, photo, notes, todo, photo, notes, todo, photo, notes, todo}) {
        strips.click(g->id, id(member));
        clock.advance(Seconds(0.06));
        EXPECT_EQ(g->selectedID, id(member)) << "the tab went back to one the focus had not left yet";
        EXPECT_EQ(strips.find(g->id)->selectedID, id(member));
    }
    clock.advance(Seconds(0.5));
    EXPECT_EQ(desktop.activeWindow(), todo);
    EXPECT_EQ(g->selectedID, id(todo));
    EXPECT_EQ(manager->status(), L10n::text("Showing %@", {"todo"}));
}

TEST_F(Activation, ClickingBackToTheFocusedTabWinsOverTheFocusStillOnItsWay) {
    auto g = settledGroup({notes, todo});
    desktop.globalFaults().focusDelay = Seconds(0.08);
    strips.click(g->id, id(todo));
    clock.advance(Seconds(0.03));
    strips.click(g->id, id(notes));  // notes still holds the focus
    clock.advance(Seconds(0.09));    // todo's focus has come, and the check of this click is still to come
    EXPECT_EQ(desktop.activeWindow(), notes);
    clock.advance(Seconds(0.5));
    EXPECT_EQ(desktop.activeWindow(), notes);
    EXPECT_EQ(g->selectedID, id(notes));
}

TEST_F(Activation, AQuickLaterChoiceElsewhereIsNotUndoneByTheCheckOfTheOneBefore) {
    auto a = settledGroup({notes, todo});
    auto b = settledGroup({photo, spare});
    const auto memo = window(viewer, "memo", {500, 500, 300, 300});
    tick();
    // The first choice's focus arrives before its check runs: a later choice is a person's.
    struct Case {
        const char* name;
        std::function<void()> later;
        WindowElement shown;
    };
    const std::vector<Case> cases{
        {"another group's tab", [&] { strips.click(b->id, id(spare)); }, spare},
        {"an ungrouped window from the switcher", [&] { manager->activateWindowFromPreview(id(memo)); }, memo},
    };
    for (const auto& c : cases) {
        strips.click(a->id, id(todo));
        clock.advance(Seconds(0.05));
        c.later();
        clock.advance(Seconds(0.5));
        EXPECT_EQ(desktop.activeWindow(), c.shown) << c.name;
        EXPECT_EQ(front(), c.shown) << c.name;
    }
}

TEST_F(Activation, FullRaiseOnlyWhenTheGroupWasNotInFront) {
    auto a = settledGroup({notes, todo});
    auto b = settledGroup({photo, spare});

    desktop.resetCallCounts();
    strips.click(b->id, id(spare));  // b is the active group and above a: only the window is raised
    EXPECT_EQ(desktop.calls().raise, 1);

    desktop.resetCallCounts();
    strips.click(a->id, id(todo));  // another group: its other member is raised first
    // One raise for the group's other member and one for the clicked window.
    EXPECT_EQ(desktop.calls().raise, 2);
    clock.advance(Seconds(0.3));
    auto order = desktop.stackingOrder();
    EXPECT_EQ(std::vector(order.begin(), order.begin() + 2), (std::vector{todo, notes}));
}

TEST_F(Activation, ActivationThatDoesNotTakeIsReported) {
    auto g = settledGroup({notes, todo});
    strips.click(g->id, id(todo));
    clock.advance(Seconds(0.13));
    desktop.userActivate(photo);  // something else takes the focus after the second try
    clock.advance(Seconds(0.12));
    EXPECT_EQ(manager->status(), L10n::text("Could not show %@. The window did not become active.", {"todo"}));
}

TEST_F(Activation, MissingGroupOrMemberChangesNothing) {
    auto g = settledGroup({notes, todo});
    const auto status = manager->status();
    // A random id names no group, and photo is not a member of g; neither call changes the
    // selection or the status.
    manager->activate(Uuid::random(), id(notes), true);
    manager->activate(g->id, id(photo), true);
    EXPECT_EQ(g->selectedID, id(notes));
    EXPECT_EQ(manager->status(), status);
}

TEST_F(Activation, ClickingIntoAMemberSelectsItsTabAndBringsItsGroupTogether) {
    auto a = settledGroup({notes, todo});
    auto b = settledGroup({photo, spare});
    ASSERT_EQ(manager->lastActiveGroupID(), b->id);

    desktop.userActivate(todo);
    tick();
    EXPECT_EQ(manager->lastActiveGroupID(), a->id);
    EXPECT_EQ(a->selectedID, id(todo));
    EXPECT_EQ(strips.find(a->id)->selectedID, id(todo));
    auto order = desktop.stackingOrder();
    EXPECT_EQ(std::vector(order.begin(), order.begin() + 2), (std::vector{todo, notes}));
}

TEST_F(Activation, ChoosingFromThePreview) {
    auto g = settledGroup({notes, todo});
    // Choosing a grouped member from the preview selects its tab; choosing photo shows it.
    manager->activateWindowFromPreview(id(todo));
    EXPECT_EQ(g->selectedID, id(todo));

    manager->activateWindowFromPreview(id(photo));
    EXPECT_EQ(desktop.activeWindow(), photo);
    EXPECT_EQ(manager->status(), L10n::text("Showing %@", {"photo"}));
}

TEST_F(Activation, NavigatingGroupsAndTabs) {
    auto a = settledGroup({notes, todo});
    auto b = settledGroup({photo, spare});

    manager->navigateGroup(GroupShortcutAction::nextGroup);  // from b, wraps around to a
    EXPECT_EQ(manager->lastActiveGroupID(), a->id);
    manager->navigateGroup(GroupShortcutAction::previousGroup);
    EXPECT_EQ(manager->lastActiveGroupID(), b->id);
    // Lets the group switches settle before the tab steps.
    clock.advance(Seconds(0.3));

    manager->navigateGroup(GroupShortcutAction::nextTab);
    EXPECT_EQ(b->selectedID, id(spare));
    manager->navigateGroup(GroupShortcutAction::tab5);  // only two tabs
    EXPECT_EQ(b->selectedID, id(spare));
    manager->navigateGroup(GroupShortcutAction::tab1);
    EXPECT_EQ(b->selectedID, id(photo));
}

TEST_F(Activation, QuickStepsEachCountWhileTheWindowManagerIsStillFocusingTheOneBefore) {
    const auto memo = window(viewer, "memo", {500, 500, 300, 300});
    tick();
    auto a = settledGroup({notes, todo, photo});
    settledGroup({spare, memo});
    // notes is made active and settled first so the steps below start from a known tab.
    manager->activate(a->id, id(notes), false);
    clock.advance(Seconds(0.5));
    ASSERT_EQ(desktop.activeWindow(), notes);
    desktop.globalFaults().focusDelay = Seconds(0.08);  // each focus arrives after the next key

    for (int i = 0; i < 2; ++i) {
        manager->navigateGroup(GroupShortcutAction::nextTab);
        clock.advance(Seconds(0.03));
    }
    EXPECT_EQ(a->selectedID, id(photo)) << "the second step started from the tab the focus had not reached yet";
    clock.advance(Seconds(0.5));
    EXPECT_EQ(desktop.activeWindow(), photo);

    // With only two groups, two steps forward start in a and end in a again.
    for (int i = 0; i < 2; ++i) {
        manager->navigateGroup(GroupShortcutAction::nextGroup);
        clock.advance(Seconds(0.03));
    }
    EXPECT_EQ(manager->lastActiveGroupID(), a->id) << "two steps through two groups come back";
    clock.advance(Seconds(0.5));
    EXPECT_EQ(desktop.activeWindow(), photo);
}

TEST_F(Activation, TabCycleKeepsTheTabsStillUntilTheModifiersAreReleased) {
    settings.setValue(std::string(RecentWindowOrder::enabledKey), true);
    // The manager is made again after the setting is stored, so the new one starts with it in
    // place.
    manager.reset();
    start();
    auto g = settledGroup({notes, todo, spare});
    const auto tabOrder = g->windows;
    // Holding control and alt keeps the cycle open; releasing them later ends it.
    desktop.setModifierFlags(ModifierFlag::control | ModifierFlag::alt);

    std::vector<std::string> visited;
    for (int i = 0; i < 3; ++i) {
        manager->navigateGroup(GroupShortcutAction::nextTab);
        tick();
        visited.push_back(g->selectedID);
        EXPECT_EQ(g->windows, tabOrder) << "tabs do not jump while the cycle is open";
    }
    // Three steps from the first tab visit the second, the third, and wrap to the first.
    EXPECT_EQ(visited, (std::vector{tabOrder[1]->id, tabOrder[2]->id, tabOrder[0]->id}));

    // A fourth step lands on the second tab; releasing the modifiers then moves that window to the
    // front of the group's window list.
    manager->navigateGroup(GroupShortcutAction::nextTab);
    tick();
    desktop.setModifierFlags(0);
    tick();
    EXPECT_EQ(g->windows.front()->id, tabOrder[1]->id) << "the window the cycle ended on is the most recent";
    EXPECT_EQ(g->selectedID, tabOrder[1]->id);
}

}  // namespace
