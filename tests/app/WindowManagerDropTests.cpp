// Tabs dropped on strips, reordered, moved between groups and dragged out.
#include <QObject>
#include <fstream>

#include "ManagerFixture.h"

using namespace corvane;
using corvane::testing::EditorAndViewer;

namespace {

using Titles = std::vector<std::string>;

class Drops : public EditorAndViewer {
protected:
    void SetUp() override {
        openWindows();
        start();
    }
};

TEST_F(Drops, DroppedWindowJoinsBeforeATabOrAtTheEnd) {
    auto g = makeGroup({a, b});
    // photo is ticked in the window list first, so the last drop can check that joining a group
    // clears its tick.
    manager->toggleSelection(listed(photo));

    // The third argument names the tab to insert before: c lands between a and b, takes the group
    // frame and becomes the selected, active tab.
    strips.dropTab(g->id, id(c), id(b));
    EXPECT_EQ(titles(*g), (Titles{"a", "c", "b"}));
    EXPECT_EQ(strips.find(g->id)->tabs, (Titles{"a", "c", "b"})) << "the strip is redrawn";
    EXPECT_EQ(g->selectedID, id(c));
    EXPECT_EQ(desktop.frame(c), g->frame);
    EXPECT_EQ(desktop.activeWindow(), c);
    EXPECT_EQ(manager->status(), L10n::text("Added %@ to tab group", {"c"}));
    EXPECT_EQ(panels.dropFeedback.current, std::nullopt) << "the flash waits for the next turn";
    // The flash is queued; runPending runs it, and it appears over the strip's visible frame.
    clock.runPending();
    ASSERT_TRUE(panels.dropFeedback.current);
    EXPECT_EQ(panels.dropFeedback.current->frame, strips.visibleFrame(g->id));
    EXPECT_EQ(panels.dropFeedback.current->title, L10n::text("Grouped"));

    // No tab is named, so photo goes to the end, and the one saved record lists all four.
    strips.dropTab(g->id, id(photo));
    EXPECT_EQ(titles(*g), (Titles{"a", "c", "b", "photo"}));
    EXPECT_TRUE(manager->selectedIDs().empty()) << "a window that joins a group is no longer ticked";
    ASSERT_EQ(savedFile().size(), 1u);
    EXPECT_EQ(titles(savedFile().front()), (Titles{"a", "c", "b", "photo"}));
}

TEST_F(Drops, DroppingATabOnItsOwnStripReordersIt) {
    auto g = makeGroup({a, b, c});
    // a dropped before c in {a, b, c} is taken out and put back just in front of c, giving {b, a,
    // c}.
    strips.dropTab(g->id, id(a), id(c));
    EXPECT_EQ(titles(*g), (Titles{"b", "a", "c"}));
    EXPECT_EQ(strips.find(g->id)->tabs, (Titles{"b", "a", "c"}));
    EXPECT_EQ(titles(savedFile().front()), (Titles{"b", "a", "c"}));
    EXPECT_EQ(manager->status(), L10n::text("Reordered tabs"));

    manager->dropWindow(id(b), g->id, std::nullopt);
    EXPECT_EQ(titles(*g), (Titles{"a", "c", "b"})) << "no tab named: the end";

    // From here any status change fails the test: a already sits just before c in {a, c, b}, so
    // the drop must change and announce nothing.
    QObject::connect(manager.get(), &WindowManager::statusChanged, [&] { ADD_FAILURE() << "status set to " << manager->status(); });
    strips.dropTab(g->id, id(a), id(c));
    EXPECT_EQ(titles(*g), (Titles{"a", "c", "b"})) << "dropped where it already is";
    EXPECT_EQ(manager->groups().size(), 1u);
}

TEST_F(Drops, MovingOneOfTwoTabsAwayDissolvesItsGroup) {
    auto source = makeGroup({a, b});
    auto target = makeGroup({c, photo});
    const Rect bFrame = *desktop.frame(b);

    // a leaves a two-member source for the target, so the source dissolves: its strip and saved
    // record go, b keeps its frame and a takes the target's.
    strips.dropTab(target->id, id(a), id(photo));
    EXPECT_EQ(titles(*target), (Titles{"c", "a", "photo"}));
    ASSERT_EQ(manager->groups().size(), 1u);
    EXPECT_FALSE(strips.find(source->id)) << "its strip is closed";
    ASSERT_EQ(savedFile().size(), 1u) << "its saved record is deleted";
    EXPECT_EQ(savedFile().front().id, target->id);
    EXPECT_EQ(desktop.frame(b), bFrame) << "the window left behind stays where it is";
    EXPECT_EQ(desktop.frame(a), target->frame);
}

// A join that cannot happen must not take the window out of its group first.
TEST_F(Drops, ImpossibleJoinLeavesTheSourceGroupAlone) {
    auto source = makeGroup({a, b});
    auto target = makeGroup({c, photo});
    const auto savedBefore = savedFile();

    // a is closed and the list reloaded, but the group still holds a, so dropping the source's
    // first member fails and nothing changes, the saved file included.
    desktop.userClose(a);
    manager->reloadWindowListPreservingSelection();  // the list knows; reconciliation has not run yet
    manager->dropWindow(source->windows.front()->id, target->id, std::nullopt);
    EXPECT_EQ(titles(*source), (Titles{"a", "b"}));
    EXPECT_EQ(titles(*target), (Titles{"c", "photo"}));
    EXPECT_EQ(savedFile(), savedBefore);
    EXPECT_EQ(manager->status(), L10n::text("This window is no longer available"));

    // Putting b into the target by hand makes it a member of both groups; the drop is refused and
    // the source keeps b.
    target->windows.push_back(listed(b));  // a window held by two groups
    manager->dropWindow(id(b), target->id, std::nullopt);
    EXPECT_EQ(titles(*source), (Titles{"a", "b"}));
    EXPECT_EQ(manager->status(), L10n::text("%@ is already in the target tab group", {"b"}));
}

TEST_F(Drops, TabDraggedOutOfAGroupOfTwoDissolvesItAndDeletesItsRecord) {
    auto g = makeGroup({a, b});
    strips.dragOut(g->id, id(b), Point{960, 400});
    EXPECT_TRUE(manager->groups().empty());
    EXPECT_TRUE(strips.strips.empty());
    EXPECT_TRUE(savedFile().empty());
    // Released at (960, 400), b is centred on x 960 at the group's width, so its origin is 960 −
    // width/2 in x and 412 in y.
    EXPECT_EQ(desktop.frame(b)->origin, (Point{960 - g->frame.width() / 2, 412}));
    EXPECT_EQ(desktop.activeWindow(), b);
    EXPECT_EQ(manager->status(), L10n::text("Removed %@ and dissolved the tab group", {"b"}));
}

TEST_F(Drops, TabReleasedAtTheScreenEdgeLandsInsideIt) {
    auto g = makeGroup({a, b, c});
    strips.click(g->id, id(b));
    const Size size = g->frame.size;

    // The release point is 5 inside the right edge, so b is pulled back to end at 1920: x = 1920 −
    // width, and y is 312, 12 below the release point.
    strips.dragOut(g->id, id(b), Point{1915, 300});  // 5 from the right edge of the usable area
    EXPECT_EQ(desktop.frame(b), (Rect{1920 - size.width, 312, size.width, size.height}));
    EXPECT_EQ(titles(*g), (Titles{"a", "c"}));
    EXPECT_EQ(g->selectedID, id(c)) << "the tab that took its place is in front";
    EXPECT_EQ(strips.find(g->id)->selectedID, id(c));
    EXPECT_EQ(strips.find(g->id)->tabs, (Titles{"a", "c"}));
    EXPECT_EQ(titles(savedFile().front()), (Titles{"a", "c"}));
    EXPECT_EQ(manager->status(), L10n::text("Removed %@ from the tab group", {"b"}));

    // The lifecycle log in the state folder must hold a detach entry naming the group, b's id, its
    // application's bundle and the drag as the source.
    std::ifstream in(folders.state.value() / "lifecycle.log");
    const std::string log{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(log.find("detach-tab-action group=" + g->id.toString() + " detached=" + id(b) +
                       " bundle=org.example.editor source=drag"),
              std::string::npos);
}

TEST_F(Drops, BadgeDroppedOnATitleBarGroupsTheTwoWindows) {
    // a's badge released inside b, away from its title bar, makes no group.
    manager->groupWindow(id(a), {400, 190});  // 40 below b's top edge: inside b
    EXPECT_TRUE(manager->groups().empty());

    manager->groupWindow(id(photo), {500, 220});  // 20 below c's top edge, above photo
    ASSERT_EQ(manager->groups().size(), 1u);
    auto g = manager->groups().front();
    EXPECT_EQ(titles(*g), (Titles{"c", "photo"}));

    // A badge over a grouped member's title bar neither moves a into that group nor makes a new
    // one.
    manager->groupWindow(id(a), {500, g->frame.minY() + 5});  // a member's title bar
    EXPECT_EQ(manager->groups().size(), 1u);
    EXPECT_EQ(titles(*g), (Titles{"c", "photo"}));
}

}  // namespace
