// Taking back grouping steps: each operation that changes members records one step.
#include "ManagerFixture.h"

using namespace corvane;
using corvane::testing::EditorAndViewer;

namespace {

using Titles = std::vector<std::string>;

// Fixture for the undo tests: before each test it opens the fixture's windows and then starts the
// manager, in that order.
class Undo : public EditorAndViewer {
protected:
    void SetUp() override {
        openWindows();
        start();
    }
    // Finds a group by id among the groups the manager holds now, or returns null if none matches,
    // so a test can check that a deleted group came back under its old id.
    GroupRef live(const Uuid& id) const {
        for (const auto& g : manager->groups())
            if (g->id == id) return g;
        return nullptr;
    }
};

// Six steps are recorded: the two creations, the drop, the reorder, the detach and the delete.
// They are then taken back newest first, and the members, tab strip, group count and status are
// checked after each one.
TEST_F(Undo, EachRecordingOperationIsTakenBack) {
    // These frames are from before any grouping, so the last undo below can be checked against
    // them.
    const auto aWas = desktop.frame(a), bWas = desktop.frame(b);
    auto g = makeGroup({a, b});
    const auto gid = g->id;
    // This is the group's frame, which c has to take again when its detach is undone.
    const Rect frame = g->frame;
    auto viewers = makeGroup({photo});
    // Dropping c in front of b turns a, b into a, c, b. Moving a with no target then puts it at
    // the end, giving c, b, a.
    strips.dropTab(gid, id(c), id(b));        // drop
    strips.dropTab(gid, id(a), std::nullopt);  // reorder
    strips.click(gid, id(b));                   // a new selection alone: no step
    manager->detachTab(gid, id(c), Point{900, 700});
    // Ticking windows is not a step either, so the count of six is only the two creations, the
    // drop, the reorder, the detach and the delete.
    manager->setSelectedIDs({id(a), id(b), id(photo)});
    manager->closeGroup(viewers->id, true);
    ASSERT_EQ(manager->groupingUndoCount(), 6u);

    // Undoes one step, then checks that g still exists, that its member titles and its tab strip
    // show the same order, the number of groups and the status line; step labels any failure.
    auto undo = [&](const char* step, const Titles& members, std::size_t groups) {
        manager->undoGrouping();
        ASSERT_TRUE(live(gid)) << step;
        EXPECT_EQ(titles(*live(gid)), members) << step;
        EXPECT_EQ(strips.find(gid)->tabs, members) << step;
        EXPECT_EQ(manager->groups().size(), groups) << step;
        EXPECT_EQ(manager->status(), L10n::text("Grouping undone")) << step;
    };
    // Undoing the delete brings viewers back as the last group in the list.
    undo("the delete", {"b", "a"}, 2);
    EXPECT_EQ(manager->groups().back()->id, viewers->id);
    // Undoing the detach puts c back in front, where it stood before leaving, and gives it the
    // group's frame again.
    undo("the detach", {"c", "b", "a"}, 2);
    EXPECT_EQ(desktop.frame(c), frame) << "back in the group, at its frame";
    undo("the reorder", {"a", "c", "b"}, 2);
    undo("the drop", {"a", "b"}, 2);
    // Undoing the drop puts c back at the frame it had before it joined.
    EXPECT_EQ(desktop.frame(c), (Rect{200, 200, 800, 600})) << "put back where it stood before the drop";
    undo("the second creation", {"a", "b"}, 1);
    EXPECT_EQ(desktop.frame(photo), (Rect{300, 300, 600, 400}));
    EXPECT_TRUE(manager->selectedIDs().empty()) << "windows back in a group are no longer ticked";

    // Undoing the first creation empties the manager, the strips, the saved file and the history,
    // and puts a and b back at their starting frames.
    manager->undoGrouping();
    EXPECT_TRUE(manager->groups().empty());
    EXPECT_FALSE(strips.find(gid));
    EXPECT_EQ(desktop.frame(a), aWas);
    EXPECT_EQ(desktop.frame(b), bWas);
    EXPECT_TRUE(savedFile().empty());
    EXPECT_EQ(manager->groupingUndoCount(), 0u);

    // With the history empty, a further undo must change nothing, not even the status, so any
    // statusChanged signal fails the test.
    QObject::connect(manager.get(), &WindowManager::statusChanged, [&] { ADD_FAILURE() << "status set to " << manager->status(); });
    manager->undoGrouping();
}

// A deleted group comes back with its name, zoom, frame, selected tab, rule, place in the list and
// saved record, while a change made since to another group stays.
TEST_F(Undo, DeletedGroupComesBackAsItWasInItsPlace) {
    auto first = makeGroup({a, b});
    manager->toggleZoomGroup(first->id);
    strips.click(first->id, id(b));
    manager->updateAutomaticRule({AutomaticGroupRule::ApplicationScope::all, {}, "nothing matches this"}, true, first->id);
    manager->renameGroup(first->id, "Work");
    auto second = makeGroup({c, photo});
    const auto firstID = first->id;
    const Rect zoomed = first->frame;
    // Drops the test's own reference, so the restored group below has to be found through the
    // manager by its id.
    first.reset();
    // The saved records before the delete, used to check that the restored record is written back
    // first again.
    const auto saved = savedFile();

    tick(3);  // the creations' own activations are over
    manager->closeGroup(firstID, true);
    EXPECT_EQ(manager->status(), L10n::text("Deleted %@ — %@ undoes it", {"Work", "Ctrl+Alt+Z"}));
    // A change to a group outside the step, made after the delete and before the undo.
    manager->renameGroup(second->id, "Later");
    manager->undoGrouping();
    auto back = live(firstID);
    ASSERT_TRUE(back);
    EXPECT_EQ(manager->groups().front(), back) << "at its former place in the list";
    EXPECT_EQ(back->customName, "Work");
    EXPECT_TRUE(back->isZoomed);
    EXPECT_EQ(back->frame, zoomed);
    EXPECT_EQ(back->selectedID, id(b));
    EXPECT_EQ(desktop.activeWindow(), c) << "the group in use before the delete is in use again";
    // After further ticks the status still reports the undo and has not been replaced.
    tick(3);
    EXPECT_EQ(manager->status(), L10n::text("Grouping undone")) << "and the status line still says what happened";
    EXPECT_EQ(back->automaticRule.titleKeywords, "nothing matches this");
    ASSERT_EQ(savedFile().size(), 2u);
    EXPECT_EQ(savedFile().front(), saved.front()) << "its record is written again, first as before";
    EXPECT_EQ(second->customName, "Later") << "a group outside the step is left alone";

    // Leaving zoom changes the frame, which shows the restored group keeps a working zoom state
    // and not just a zoomed frame.
    manager->toggleZoomGroup(firstID);
    EXPECT_NE(back->frame, zoomed) << "its zoom can be left as before the delete";
}

// Windows closed since a step, or taken by another group since, are skipped on undo, the status
// says so, and a name given later is kept.
TEST_F(Undo, WindowsGoneOrTakenSinceAreSkipped) {
    auto viewers = makeGroup({photo});
    // Gives viewers a rule with the keyword "wanted", so c is collected by it once c is retitled
    // below while it is outside g.
    manager->updateAutomaticRule({AutomaticGroupRule::ApplicationScope::all, {}, "wanted"}, true, viewers->id);
    const auto e = window(editor, "e");
    tick();
    auto g = makeGroup({a, e, b, c});
    const auto gid = g->id;
    // Two separate detach steps, for b and then for c, which are undone newest first.
    manager->detachTab(gid, id(b), std::nullopt);
    manager->detachTab(gid, id(c), std::nullopt);
    desktop.userClose(b);
    manager->renameGroup(gid, "Renamed since");
    desktop.userSetTitle(c, "wanted c");
    tick(3);
    ASSERT_EQ(titles(*viewers), (Titles{"photo", "wanted c"})) << "collected by a group outside the steps";

    // c now belongs to viewers, so undoing its detach leaves it there and g keeps only a and e.
    manager->undoGrouping();  // c's detach
    EXPECT_EQ(titles(*live(gid)), (Titles{"a", "e"}));
    EXPECT_EQ(titles(*viewers), (Titles{"photo", "wanted c"})) << "it stays where it is now";
    EXPECT_EQ(manager->status(), L10n::text("Grouping undone; unavailable windows were skipped"));
    // b was closed, so there is nothing to bring back and the members stay the same.
    manager->undoGrouping();  // b's detach: b is closed
    EXPECT_EQ(titles(*live(gid)), (Titles{"a", "e"}));
    EXPECT_EQ(live(gid)->customName, "Renamed since") << "a name given after the step stays";
    EXPECT_EQ(manager->status(), L10n::text("Grouping undone; unavailable windows were skipped"));
}

// If one window refuses a frame write, the undo leaves every frame and member as it was and keeps
// the step so it can be tried again.
TEST_F(Undo, AWindowThatRefusesToMoveLeavesEverythingAsItWas) {
    auto g = makeGroup({a, b, c});
    manager->detachTab(g->id, id(b), std::nullopt);
    const auto aAt = desktop.frame(a), bAt = desktop.frame(b);
    desktop.faults(b).refusesFrameWrites = true;
    manager->undoGrouping();
    EXPECT_EQ(manager->status(), L10n::text("Could not restore window positions. Undo remains available."));
    EXPECT_EQ(titles(*g), (Titles{"a", "c"}));
    EXPECT_EQ(desktop.frame(a), aAt);
    EXPECT_EQ(desktop.frame(b), bAt);
    // Both steps remain, the creation and the detach, because the failed undo took nothing off the
    // history.
    EXPECT_EQ(manager->groupingUndoCount(), 2u);

    desktop.faults(b).refusesFrameWrites = false;
    manager->undoGrouping();
    // Once b accepts frame writes again, the same step goes through and b returns between a and c.
    EXPECT_EQ(titles(*manager->groups().front()), (Titles{"a", "b", "c"}));
}

// The history holds at most ten steps, and both switching collection off and saving a rule clear
// it.
TEST_F(Undo, HistoryKeepsTenStepsAndCollectingSwitchesEmptyIt) {
    auto g = makeGroup({a, b, c});
    // Each reorder moves the front window to the end. Together with the creation that makes twelve
    // steps, of which only the last ten are kept.
    for (int i = 0; i < 11; ++i) strips.dropTab(g->id, g->windows.front()->id);
    EXPECT_EQ(manager->groupingUndoCount(), 10u);
    manager->setAutomaticallyIncludesUngroupedWindows(false, g->id);
    EXPECT_EQ(manager->groupingUndoCount(), 0u);

    // The detach is recorded, but saving the rule straight after clears the history, so nothing is
    // left to undo.
    manager->detachTab(g->id, id(c), std::nullopt);
    manager->updateAutomaticRule({}, true, g->id);
    EXPECT_EQ(manager->groupingUndoCount(), 0u) << "saving a rule empties it too";
    EXPECT_EQ(titles(*g), (Titles{"a", "b", "photo"})) << "c was taken out by hand and stays out";

    // Undoing the creation of viewers lets c go. Even after six ticks g, which has meanwhile taken
    // photo, must not collect c.
    auto viewers = makeGroup({c});
    manager->undoGrouping();
    EXPECT_EQ(manager->groups().size(), 1u);
    tick(6);
    EXPECT_EQ(titles(*g), (Titles{"a", "b", "photo"})) << "a window an undo lets go is not collected at once";
}

// Members whose application quit stay in the group's saved record through a delete and its undo,
// and they rejoin once a matching window appears again.
TEST_F(Undo, MembersWaitingForTheirWindowsStayInTheRecord) {
    auto notes = app("Notes", "org.example.notes");
    auto x = window(notes, "x");
    tick();
    auto first = makeGroup({a, b, x});
    auto second = makeGroup({c});
    const auto firstID = first->id;
    first.reset();
    desktop.terminateApplication(notes);
    // Runs the queued work, so the termination reaches the manager before the next tick.
    clock.runPending();
    tick();
    ASSERT_TRUE(live(firstID));
    ASSERT_EQ(titles(*live(firstID)), (Titles{"a", "b"})) << "x waits for its window";

    // The group is deleted and restored while x still has no window.
    manager->closeGroup(firstID, true);
    manager->undoGrouping();
    const auto file = savedFile();
    ASSERT_EQ(file.size(), 2u);
    EXPECT_EQ(file.front().id, firstID) << "the record keeps its place";
    EXPECT_EQ(titles(file.front()), (Titles{"a", "b", "x"}));

    // A relaunch with the same bundle identifier and a window titled x lets the waiting member
    // match again.
    auto relaunched = desktop.launchApplication({.bundleIdentifier = "org.example.notes", .name = "Notes"});
    window(relaunched, "x");
    tick();
    ASSERT_TRUE(live(firstID));
    EXPECT_EQ(titles(*live(firstID)), (Titles{"a", "b", "x"})) << "and the group takes it back";
}

}  // namespace
