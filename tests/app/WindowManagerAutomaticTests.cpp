// Groups that collect ungrouped windows by their rules.
#include "ManagerFixture.h"

using namespace corvane;
using corvane::testing::EditorAndViewer;

namespace {

using Titles = std::vector<std::string>;
using Scope = AutomaticGroupRule::ApplicationScope;

// Starts the manager on the windows the tests name, a, b and c of the editor and photo of the
// viewer.
class Collecting : public EditorAndViewer {
protected:
    void SetUp() override {
        openWindows();
        start();
    }
    // The true argument switches collecting on for the group with this rule.
    void collect(const GroupRef& g, AutomaticGroupRule rule) { manager->updateAutomaticRule(rule, true, g->id); }
};

TEST_F(Collecting, FirstMatchingGroupTakesAWindowUntilTheUserTakesItOut) {
    auto editors = makeGroup({a, b});
    auto viewers = makeGroup({photo});
    // editors takes only the editor's windows; viewers gets a default rule, made after editors.
    collect(editors, {Scope::onlySelected, {"org.example.editor"}, ""});
    collect(viewers, {});
    EXPECT_EQ(titles(*editors), (Titles{"a", "b", "c"})) << "switching on collects at once";
    EXPECT_EQ(desktop.frame(c), editors->frame);
    EXPECT_EQ(editors->selectedID, id(a)) << "the selected tab stays";
    EXPECT_EQ(strips.find(editors->id)->tabs, (Titles{"a", "b", "c"}));
    EXPECT_EQ(manager->status(), L10n::text("Automatically adding ungrouped windows"));

    const auto d = window(editor, "d");
    tick();
    // viewers' rule could take d as well, but the group made first gets it.
    EXPECT_EQ(titles(*editors), (Titles{"a", "b", "c", "d"})) << "a new window of the first matching group's application joins it";
    EXPECT_EQ(titles(*viewers), (Titles{"photo"}));

    manager->detachTab(editors->id, id(d), std::nullopt);
    // Taking d out excludes it from editors; within the ticks viewers collects it.
    tick(6);
    EXPECT_EQ(titles(*viewers), (Titles{"photo", "d"})) << "taken out of one group, it is free for the next";

    manager->setAutomaticallyIncludesUngroupedWindows(false, viewers->id);
    EXPECT_EQ(titles(*viewers), (Titles{"photo"})) << "its own first member stays, the collected one goes";
    tick(6);
    EXPECT_EQ(titles(*editors), (Titles{"a", "b", "c"})) << "d stays out of the group it was taken from";
    manager->setAutomaticallyIncludesUngroupedWindows(false, editors->id);
    EXPECT_EQ(titles(*editors), (Titles{"a", "b"}));
    // The group gains c and d, the windows it collected before.
    manager->setAutomaticallyIncludesUngroupedWindows(true, editors->id);
    EXPECT_EQ(titles(*editors), (Titles{"a", "b", "c", "d"})) << "switching off and on again forgets exclusions";
    ASSERT_EQ(savedFile().size(), 2u);
    // Two groups are saved; the first lists c and d as collected members and keeps its rule.
    EXPECT_EQ(savedFile().front().automaticMembers->size(), 2u);
    EXPECT_EQ(savedFile().front().automaticRule, editors->automaticRule);
}

TEST_F(Collecting, SwitchingOffReturnsCollectedWindowsAndKeepsManualOnes) {
    auto g = makeGroup({a, b});
    // The rule takes any application's window matching "photo"; c is then dropped in by hand
    // before b, and photo is clicked to the front.
    collect(g, {Scope::all, {}, "photo"});
    strips.dropTab(g->id, id(c), id(b));  // dragged in by hand
    strips.click(g->id, id(photo));
    ASSERT_EQ(titles(*g), (Titles{"a", "c", "b", "photo"}));
    const Rect frame = g->frame;

    manager->setAutomaticallyIncludesUngroupedWindows(false, g->id);
    EXPECT_EQ(titles(*g), (Titles{"a", "c", "b"}));
    // The returned window is placed 28 px right and down from the group's frame, with the group's
    // size.
    EXPECT_EQ(desktop.frame(photo), (Rect{frame.minX() + 28, frame.minY() + 28, frame.width(), frame.height()}));
    EXPECT_EQ(g->selectedID, id(a)) << "the collected tab was in front: the first tab takes its place";
    EXPECT_EQ(desktop.activeWindow(), a);
    EXPECT_EQ(manager->status(), L10n::text("Automatic inclusion disabled; keeping manual members only"));

    auto viewers = makeGroup({photo});
    // c is taken out of g by hand so that viewers' rule, matching "c", can collect it.
    manager->detachTab(g->id, id(c), std::nullopt);
    collect(viewers, {Scope::all, {}, "c"});
    ASSERT_EQ(titles(*viewers), (Titles{"photo", "c"}));
    manager->setAutomaticallyIncludesUngroupedWindows(false, viewers->id);
    EXPECT_EQ(titles(*viewers), (Titles{"photo"})) << "a group's own first member stays";

    auto only = makeGroup({c});
    manager->closeGroup(only->id, false);
    manager->createSingleWindowGroup(listed(c));
    only = manager->groups().back();
    // c is marked as collected by hand, so the group has no manual member left.
    only->automaticMembership.automaticIDs.insert(id(c));
    manager->setAutomaticallyIncludesUngroupedWindows(false, only->id);
    EXPECT_FALSE(strips.find(only->id)) << "a group of collected windows only ends";
    // g and viewers remain.
    EXPECT_EQ(manager->groups().size(), 2u);
}

TEST_F(Collecting, WindowsASavedGroupWaitsForAreLeftToIt) {
    auto notes = app("Notes", "org.example.notes");
    auto x = window(notes, "x"), y = window(notes, "y");
    tick();
    makeGroup({x, y});
    manager.reset();
    // y closes while the manager is down, so on restart the saved group of x and y cannot be
    // restored yet.
    desktop.userClose(y);
    start();
    clock.runPending();
    ASSERT_TRUE(manager->groups().empty()) << "one of two windows is back: the saved group waits";

    auto g = makeGroup({a, b});
    collect(g, {});
    // The default rule takes every other ungrouped window.
    EXPECT_EQ(titles(*g), (Titles{"a", "b", "c", "photo"})) << "x is kept for the group that waits for it";
}

TEST_F(Collecting, ASavedCollectingGroupComesBackWithWhatItsRuleTakes) {
    auto g = makeGroup({a, b});
    collect(g, {Scope::all, {}, "photo"});
    ASSERT_EQ(titles(*g), (Titles{"a", "b", "photo"}));
    const auto gid = g->id;
    g.reset();
    manager.reset();
    // Both applications end while the manager is down, so none of the saved group's windows exist
    // on restart.
    desktop.terminateApplication(editor);
    desktop.terminateApplication(viewer);
    clock.runPending();
    start();
    clock.runPending();
    ASSERT_TRUE(manager->groups().empty());

    // An application none of its members waits for.
    auto camera = desktop.launchApplication({.bundleIdentifier = "org.example.camera", .name = "Camera"});
    window(camera, "another photo");
    tick();
    ASSERT_EQ(manager->groups().size(), 1u) << "a collecting group needs one window";
    EXPECT_EQ(manager->groups().front()->id, gid);
    // The group comes back with only the new window its rule matches, counted as collected.
    EXPECT_EQ(titles(*manager->groups().front()), (Titles{"another photo"}));
    EXPECT_EQ(manager->groups().front()->automaticMembership.automaticIDs.size(), 1u);
}

}  // namespace
