// Closing a tab's window or a whole group (asking first, or not), and minimising a group.
#include "ManagerFixture.h"
#include "core/SettingsKeys.h"

using namespace corvane;
using corvane::testing::EditorAndViewer;
using corvane::testing::RecordingBadge;
using corvane::testing::RecordingCloseConfirmation;
using corvane::testing::RecordingOutline;

namespace {

using Titles = std::vector<std::string>;

// Fixture for the close tests: SetUp only opens the windows, and each test writes the confirmation
// setting before it starts the manager, so the value is already in the settings when start() runs.
class Closing : public EditorAndViewer {
protected:
    void SetUp() override { openWindows(); }
    // Writes the flag as a bool, then starts the manager; tests that use it make no group before
    // this call.
    void startAsking(bool confirm) {
        settings.setValue(std::string(SettingsKeys::confirmBeforeClosingGroupWindow), confirm);
        start();
    }
    // Flattens the saved file into one list of member titles, group by group in saved order, so
    // two saved groups {a, b} and {photo, draft} read as {a, b, photo, draft}.
    Titles savedTitles() const {
        Titles out;
        for (const auto& saved : savedFile())
            for (const auto& m : saved.members) out.push_back(m.title);
        return out;
    }
    // The recording confirmation panel: asked counts the questions put to the user, and the tests
    // read message and detail and answer through cancel() and confirm().
    RecordingCloseConfirmation& question() { return panels.closeConfirmation; }
};

TEST_F(Closing, WithoutConfirmationTheSelectedTabsWindowClosesAndTheTabInItsPlaceIsShown) {
    startAsking(false);
    auto g = makeGroup({a, b, c});
    // Selecting b first puts it in front, so the test can check which tab takes its place once b
    // is gone.
    strips.click(g->id, id(b));
    strips.clickClose(g->id, id(b));
    EXPECT_EQ(question().asked, 0);
    EXPECT_EQ(titles(*g), (Titles{"a", "b", "c"})) << "asked, not yet gone";
    EXPECT_EQ(manager->status(), L10n::text("Asked %@ to close", {"b"}));
    while (g->windows.size() == 3 && clock.now() < Seconds(60)) clock.advance(Seconds(0.05));
    // The loop above steps the fake clock 0.05 s at a time until the group drops to two members,
    // with a cap of 60 s of fake time so a removal that never comes fails instead of hanging.
    EXPECT_EQ(manager->status(), L10n::text("Closed %@ and removed its tab", {"b"}));
    clock.advance(Seconds(1));
    EXPECT_FALSE(desktop.exists(b)) << "the application was asked and closed it";
    EXPECT_EQ(titles(*g), (Titles{"a", "c"}));
    EXPECT_EQ(g->selectedID, id(c)) << "the tab that took its place";
    EXPECT_EQ(strips.find(g->id)->tabs, (Titles{"a", "c"}));
    EXPECT_EQ(listed(b), nullptr);
    EXPECT_EQ(savedTitles(), (Titles{"a", "c"}));
    EXPECT_EQ(desktop.activeWindow(), c);
}

TEST_F(Closing, ClosingAnUnselectedTabKeepsTheSelectionAndBringsTheStripForward) {
    startAsking(false);
    auto g = makeGroup({a, b, c});
    ASSERT_EQ(g->selectedID, id(a));
    // broughtToFront counts how often the strip was raised; comparing it before and after shows
    // that closing a tab behind raised the strip.
    const int raised = strips.find(g->id)->broughtToFront;
    strips.clickClose(g->id, id(c));
    clock.advance(Seconds(1));
    EXPECT_EQ(titles(*g), (Titles{"a", "b"}));
    EXPECT_EQ(g->selectedID, id(a));
    EXPECT_GT(strips.find(g->id)->broughtToFront, raised);
    // Closing b leaves a as the only member, so the group, its strip and its saved record all go
    // while a stays open and listed.
    strips.clickClose(g->id, id(b));
    clock.advance(Seconds(1));
    EXPECT_TRUE(manager->groups().empty()) << "one window left: the group dissolves";
    EXPECT_EQ(strips.find(g->id), nullptr);
    EXPECT_TRUE(savedTitles().empty());
    EXPECT_EQ(manager->status(), L10n::text("Closed %@ and dissolved the tab group", {"b"}));
    EXPECT_TRUE(desktop.exists(a)) << "the last window stays open, ungrouped";
    EXPECT_NE(listed(a), nullptr);
    desktop.userClose(a);
    clock.advance(Seconds(1));
    EXPECT_TRUE(manager->savedGroups().empty()) << "nothing waits to rebuild a group the user closed";
}

TEST_F(Closing, AWindowThatStaysOpenWhenAskedKeepsItsTabAndGroup) {
    // An editor with unsaved text asks to save, and the user answers Cancel.
    const auto draft = window(viewer, "draft", {300, 300, 600, 400});
    startAsking(false);
    auto pair = makeGroup({a, b});
    clock.advance(Seconds(0.5));
    // The tab behind: its window's question would be hidden behind the front member.
    ASSERT_EQ(pair->selectedID, id(a));
    // staysOpenOnClose makes the simulated window take the close request and stay open, as when a
    // save question is cancelled.
    desktop.faults(b).staysOpenOnClose = true;
    strips.clickClose(pair->id, id(b));
    EXPECT_EQ(manager->status(), L10n::text("Asked %@ to close", {"b"}));
    // After two seconds the tab and the saved record still hold b, and b is brought forward so a
    // question it shows is not hidden behind a.
    clock.advance(Seconds(2));
    ASSERT_EQ(manager->groups().size(), 1u);
    EXPECT_EQ(titles(*pair), (Titles{"a", "b"}));
    EXPECT_EQ(savedTitles(), (Titles{"a", "b"}));
    EXPECT_NE(strips.find(pair->id), nullptr);
    EXPECT_EQ(pair->selectedID, id(b)) << "the window still open is brought forward";
    EXPECT_EQ(desktop.activeWindow(), b);

    // Closing all: the windows that went leave, the ones kept open stay grouped.
    auto three = makeGroup({c, photo, draft});
    clock.advance(Seconds(0.5));
    desktop.faults(photo).staysOpenOnClose = true;
    desktop.faults(draft).staysOpenOnClose = true;
    // Confirmation is off, so closing the group asks all three windows at once and the status
    // counts them.
    strips.clickCloseGroup(three->id);
    EXPECT_EQ(manager->status(), L10n::text("Asked %@ windows to close", {"3"}));
    while (three->windows.size() == 3 && clock.now() < Seconds(60)) clock.advance(Seconds(0.05));
    // Only c went; the loop above waited for the group to drop below three members, as in the
    // single-tab case.
    EXPECT_EQ(manager->status(), L10n::text("Closed %@ and removed its tab", {"c"}));
    clock.advance(Seconds(1));
    EXPECT_EQ(titles(*three), (Titles{"photo", "draft"}));
    // The saved file holds both groups: the first pair in full, then the two members of the second
    // group that stayed open.
    EXPECT_EQ(savedTitles(), (Titles{"a", "b", "photo", "draft"}));
    EXPECT_EQ(desktop.activeWindow(), photo) << "the first window still open is shown";
}

TEST_F(Closing, TheQuestionIsAskedFirstAndOnlyAClickOnCloseClosesAnything) {
    // A value of the wrong type reads as absent, and absent asks.
    settings.setValue(std::string(SettingsKeys::confirmBeforeClosingGroupWindow), "no");
    start();
    EXPECT_TRUE(manager->groupWindowCloseSettings().requiresConfirmation);
    auto g = makeGroup({a, b, c});
    strips.clickClose(g->id, id(b));
    EXPECT_EQ(question().message, L10n::text("Close this group window?"));
    // The detail names the application and the window title, joined by a dash.
    EXPECT_EQ(question().detail, "Editor — b");
    // pressClose counts close presses sent to windows; zero shows that nothing reaches a window
    // before the answer.
    EXPECT_EQ(desktop.calls().pressClose, 0);
    question().cancel();
    clock.advance(Seconds(1));
    EXPECT_EQ(titles(*g), (Titles{"a", "b", "c"}));
    EXPECT_TRUE(desktop.exists(b));

    // Three requests while the question is up: asked rises from 1 to 2 only, so the first one
    // opens the question and the close of c and of the group are dropped.
    strips.clickClose(g->id, id(b));
    strips.clickClose(g->id, id(c));
    strips.clickCloseGroup(g->id);
    EXPECT_EQ(question().asked, 2) << "requests while the question is open are dropped";
    question().confirm();
    clock.advance(Seconds(1));
    EXPECT_EQ(titles(*g), (Titles{"a", "c"})) << "the first request is the one confirmed";
    EXPECT_FALSE(desktop.exists(b));
    EXPECT_TRUE(desktop.exists(c));

    // Turning confirmation off through the manager also writes false back to the setting, and the
    // next close goes straight through: closing c leaves a alone and the group dissolves.
    manager->setGroupWindowCloseSettings({.requiresConfirmation = false});
    EXPECT_EQ(settings.boolValue(std::string(SettingsKeys::confirmBeforeClosingGroupWindow)), false);
    strips.clickClose(g->id, id(c));
    clock.advance(Seconds(1));
    EXPECT_EQ(question().asked, 2);
    EXPECT_TRUE(manager->groups().empty());
}

TEST_F(Closing, APressElsewhereGivesTheKeysBackAndLeavesTheQuestionUp) {
    startAsking(true);
    auto g = makeGroup({a, b});
    strips.clickClose(g->id, id(b));
    ASSERT_TRUE(question().isVisible());
    // A press at the centre of the question's own frame must not take the keys away from it.
    desktop.userClick({question().frame.midX(), question().frame.midY()});
    clock.advance(Seconds(0.1));
    EXPECT_EQ(question().keyboardLetGo, 0) << "a press on the question is its own";

    // A press at another point lets go of the keyboard once, yet the question stays up and still
    // takes a click on its confirm.
    desktop.userClick({20, 700});
    clock.advance(Seconds(0.1));
    EXPECT_EQ(question().keyboardLetGo, 1);
    EXPECT_TRUE(question().isVisible());
    question().confirm();
    clock.advance(Seconds(1));
    EXPECT_FALSE(desktop.exists(b)) << "still answered by a click";
}

TEST_F(Closing, AWindowThatRefusesToCloseKeepsItsTab) {
    startAsking(false);
    auto g = makeGroup({a, b, c});
    // refusesClose makes the window decline at once: the status names the application, and the
    // tab, the list entry and the saved record are all kept.
    desktop.faults(b).refusesClose = true;
    strips.clickClose(g->id, id(b));
    EXPECT_EQ(manager->status(), L10n::text("%@ did not allow this window to be closed", {"Editor"}));
    clock.advance(Seconds(1));
    EXPECT_EQ(titles(*g), (Titles{"a", "b", "c"}));
    EXPECT_NE(listed(b), nullptr);
    EXPECT_EQ(savedTitles(), (Titles{"a", "b", "c"}));
}

TEST_F(Closing, ClosingAGroupAsksOnceAndAWindowThatStaysOpenStaysListed) {
    start();
    auto g = makeGroup({a, b, photo});
    desktop.faults(photo).refusesClose = true;
    strips.clickCloseGroup(g->id);
    EXPECT_EQ(question().message, L10n::text("Close all windows in this group?"));
    // The detail gives the number of members and the group's label, here Editor + Viewer.
    EXPECT_EQ(question().detail, L10n::text("This will close all %@ windows in %@.", {"3", "Editor + Viewer"}));
    question().confirm();
    // Right after the confirm the status splits the requests: two windows were asked and one,
    // photo, declined.
    EXPECT_EQ(manager->status(), L10n::text("Asked %@ windows to close; %@ did not allow it", {"2", "1"}));
    clock.advance(Seconds(1));
    EXPECT_FALSE(desktop.exists(a));
    EXPECT_FALSE(desktop.exists(b));
    EXPECT_TRUE(desktop.exists(photo));
    // a and b went, leaving photo alone, so the group ends and photo stays listed as an ungrouped
    // window.
    EXPECT_TRUE(manager->groups().empty()) << "one window left: the group is over";
    EXPECT_EQ(strips.find(g->id), nullptr);
    EXPECT_TRUE(savedTitles().empty());
    EXPECT_EQ(manager->status(), L10n::text("Closed tab group; %@ window(s) could not be closed", {"1"}));
    EXPECT_EQ(listed(a), nullptr);
    EXPECT_EQ(listed(b), nullptr);
    ASSERT_NE(listed(photo), nullptr) << "the window that refused is still there to work with";

    auto g2 = makeGroup({c, photo});
    // photo may close this time, so every member goes and no saved group is left.
    desktop.faults(photo).refusesClose = false;
    strips.clickCloseGroup(g2->id);
    question().confirm();
    clock.advance(Seconds(1));
    EXPECT_EQ(manager->status(), L10n::text("Closed tab group and all %@ windows", {"2"}));
    EXPECT_TRUE(manager->savedGroups().empty());
}

TEST_F(Closing, AGroupThatChangedWhileTheQuestionWasOpenIsLeftAlone) {
    start();
    auto g = makeGroup({a, b});
    // The question is up while c is dropped onto the group; at the confirm the members no longer
    // match what was asked, so no window is pressed and c stays a member.
    strips.clickCloseGroup(g->id);
    strips.dropTab(g->id, id(c));
    question().confirm();
    clock.runPending();
    EXPECT_EQ(titles(*g), (Titles{"a", "b", "c"}));
    EXPECT_EQ(desktop.calls().pressClose, 0);

    // The same for one tab: c is asked about, then dragged out with no drop point, so at the
    // confirm it is not a member and remains open.
    strips.clickClose(g->id, id(c));
    strips.dragOut(g->id, id(c), std::nullopt);
    question().confirm();
    clock.runPending();
    EXPECT_TRUE(desktop.exists(c)) << "no longer a member when confirmed";
}

TEST_F(Closing, AMinimisedGroupKeepsItsStripHiddenUntilItIsShownAgain) {
    const auto loose = window(viewer, "loose", {140, 60, 300, 120});
    desktop.userActivate(a);
    start();
    auto g = makeGroup({a, b});
    auto other = makeGroup({c, photo});
    // Minimising hides every member and the group's strip, and the status points the user to Show.
    strips.clickMinimize(g->id);
    EXPECT_EQ(desktop.isMinimized(a), true);
    EXPECT_EQ(desktop.isMinimized(b), true);
    EXPECT_TRUE(strips.find(g->id)->hidden);
    EXPECT_EQ(manager->status(), L10n::text("Minimized tab group — use Show to restore it"));

    // An ungrouped window over the other group's strip hides it; once it goes, strips come back.
    desktop.userSetFrame(loose, {other->frame.minX(), other->frame.minY() - 60, 300, 120});
    // loose is placed 60 above the other group's top, over its strip, and focused, which hides
    // that strip within 0.1 s.
    desktop.userActivate(loose);
    clock.advance(Seconds(0.1));
    ASSERT_TRUE(strips.find(other->id)->hidden);
    // When loose closes the other group's strip returns, but the minimised group's strip is not
    // shown with it.
    desktop.userClose(loose);
    clock.advance(Seconds(1));
    EXPECT_FALSE(strips.find(other->id)->hidden);
    EXPECT_TRUE(strips.find(g->id)->hidden) << "the minimised group's strip stays hidden";

    // Activating b restores every member, puts b in front with the keys, and shows the strip; a
    // second later it is still shown.
    manager->activate(g->id, id(b), false);
    EXPECT_FALSE(strips.find(g->id)->hidden);
    EXPECT_EQ(desktop.isMinimized(b), false);
    EXPECT_EQ(desktop.isMinimized(a), false) << "every member comes back, not only the one shown";
    EXPECT_EQ(desktop.activeWindow(), b);
    EXPECT_EQ(desktop.stackingOrder().front(), b);
    clock.advance(Seconds(1));
    EXPECT_FALSE(strips.find(g->id)->hidden);
}

}  // namespace
