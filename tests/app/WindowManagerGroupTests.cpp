// Making, editing, renaming and removing groups, and their saved records.
#include <QObject>
#include <fstream>

#include "ManagerFixture.h"
#include "core/SavedTabGroup.h"
#include "app/persistence/GroupPersistence.h"

using namespace corvane;
using corvane::testing::ManagerFixture;

namespace {

class Groups : public ManagerFixture {
protected:
    // Process ids returned by app(). Windows are opened under them, and the lifecycle test expects
    // the editor's id in the pid field of a member.
    std::int32_t editor = 0, viewer = 0;
    WindowElement notes, todo, photo;

    void SetUp() override {
        editor = app("Editor", "org.example.editor");
        viewer = app("Viewer", "org.example.viewer");
        notes = window(editor, "notes", {100, 100, 800, 300});
        todo = window(editor, "todo", {400, 300, 600, 500});
        photo = window(viewer, "photo", {50, 50, 700, 90});
        start();
    }
    // Flips the selection of each window's listed entry in the order given, so the first one named
    // is the first one ticked.
    void toggle(std::initializer_list<WindowElement> elements) {
        for (auto e : elements) manager->toggleSelection(listed(e));
    }
    // Titles in the group's tab order, so comparing these vectors also checks the order of
    // members.
    std::vector<std::string> memberTitles(const TabGroup& g) const {
        std::vector<std::string> titles;
        for (const auto& w : g.windows) titles.push_back(w->title);
        return titles;
    }
};

// The frame comes from notes, the first window ticked, and notes becomes the selected tab. photo
// is moved onto that same frame. The name joins the distinct application names with " + ", the
// ticks are cleared afterwards, and the new group is written to the saved file.
TEST_F(Groups, CreatingFromTicksLowersTheFrameNamesAndSavesTheGroup) {
    toggle({notes, photo});
    manager->createGroup();

    ASSERT_EQ(manager->groups().size(), 1u);
    const auto& g = *manager->groups().front();
    // 100 + 43 = 143 and 300 − 43 = 257, so the strip's room is taken from the top of the window
    // and its bottom edge stays where it was.
    EXPECT_EQ(g.frame, (Rect{100, 143, 800, 257})) << "a 300-point window is lowered by 43";
    EXPECT_EQ(desktop.frame(photo), g.frame);
    EXPECT_EQ(g.fallbackName, "Editor + Viewer");
    EXPECT_EQ(g.selectedID, listed(notes)->id);
    EXPECT_TRUE(manager->selectedIDs().empty());
    EXPECT_EQ(manager->status(), L10n::text("Created a tab group with %@ windows", {"2"}));

    auto saved = savedFile();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].id, g.id);
    EXPECT_EQ(saved[0].name, "Editor + Viewer");
    EXPECT_EQ(saved[0].members.size(), 2u);
    EXPECT_EQ(saved[0].selectedMember->title, "notes");
}

// low is opened after start(), so a tick is needed before the manager lists it. Its height is 90,
// and a third of that is 30: y goes from 10 to 40 and the height from 90 to 60. Both windows
// belong to the editor, so its name appears only once.
TEST_F(Groups, SmallWindowIsLoweredByAThirdAndOneApplicationIsNamedOnce) {
    auto low = window(editor, "low", {10, 10, 500, 90});
    ManagerFixture::tick();
    toggle({low, todo});
    manager->createGroup();
    ASSERT_EQ(manager->groups().size(), 1u);
    EXPECT_EQ(manager->groups().front()->frame, (Rect{10, 40, 500, 60}));
    EXPECT_EQ(manager->groups().front()->fallbackName, "Editor");
}

// Three refusals in turn. The first comes with nothing ticked. The second comes from ticking a
// window that already belongs to a group, which is named "Editor" after its application. The third
// comes from an untrusted desktop, which also clears trusted() and leaves the one existing group
// alone.
TEST_F(Groups, CreationRefusals) {
    manager->createGroup();
    EXPECT_EQ(manager->status(), L10n::text("Select at least two windows to create a tab group"));

    toggle({notes, todo});
    manager->createGroup();
    // photo is the only window ticked when the permission refusal is checked below.
    toggle({photo});
    auto grouped = listed(notes);
    manager->toggleSelection(grouped);
    EXPECT_FALSE(manager->selectedIDs().contains(grouped->id));
    EXPECT_EQ(manager->status(), L10n::text("%@ already belongs to %@. Drag its tab to move it.", {"notes", "Editor"}));

    desktop.setTrusted(false, false);
    manager->createGroup();
    EXPECT_FALSE(manager->trusted());
    EXPECT_EQ(manager->status(), L10n::text("Accessibility permission is required before creating a group"));
    EXPECT_EQ(manager->groups().size(), 1u);
}

// When one member refuses frame writes, no group is kept. The status names that member's
// application, not its window.
TEST_F(Groups, RefusedFrameStopsCreation) {
    desktop.faults(photo).refusesFrameWrites = true;
    toggle({notes, photo});
    manager->createGroup();
    EXPECT_TRUE(manager->groups().empty());
    EXPECT_EQ(manager->status(), L10n::text("Could not resize %@. Its window changed or does not support grouping.", {"Viewer"}));
}

// A single-window group is named after its application. Asking again for a window that is already
// grouped is refused, and no second group is made.
TEST_F(Groups, SingleWindowGroup) {
    manager->createSingleWindowGroup(listed(todo));
    ASSERT_EQ(manager->groups().size(), 1u);
    EXPECT_EQ(manager->groups().front()->fallbackName, "Editor");
    EXPECT_EQ(manager->status(), L10n::text("Created a tab group with %@", {"todo"}));
    manager->createSingleWindowGroup(listed(todo));
    EXPECT_EQ(manager->status(), L10n::text("%@ already belongs to a tab group", {"todo"}));
    EXPECT_EQ(manager->groups().size(), 1u);
}

TEST_F(Groups, EditingKeepsTabOrderAppendsNewMembersAndDetachesRemovedOnes) {
    toggle({notes, todo});
    manager->createGroup();
    auto g = manager->groups().front();
    g->selectedID = listed(todo)->id;
    const Rect todoFrameInGroup = *desktop.frame(todo);

    // The editor ticks the manual members, then the user changes the ticks.
    manager->setSelectedIDs({listed(todo)->id, listed(photo)->id});
    ASSERT_TRUE(manager->updateGroup(g->id)) << manager->status();
    EXPECT_EQ(memberTitles(*g), (std::vector<std::string>{"todo", "photo"}));
    EXPECT_EQ(g->selectedID, listed(todo)->id) << "the selected member stays selected";
    EXPECT_EQ(desktop.frame(photo), g->frame);
    // The detached window is placed 28 points right of and 28 points below the group frame's
    // origin.
    EXPECT_EQ(desktop.frame(notes)->origin, (Point{todoFrameInGroup.minX() + 28, todoFrameInGroup.minY() + 28}));
    EXPECT_EQ(manager->status(), L10n::text("Updated tab group with %@ windows", {"2"}));

    manager->setSelectedIDs({listed(photo)->id});
    EXPECT_FALSE(manager->updateGroup(g->id));
    EXPECT_EQ(manager->status(), L10n::text("Select at least two available windows to save the group"));
    EXPECT_FALSE(manager->updateGroup(Uuid::random()));
    EXPECT_EQ(manager->status(), L10n::text("This tab group is no longer available"));
}

// Names are trimmed, so "  Work \n" is stored as "Work". A name that is all whitespace clears the
// custom name, and the fallback from the application names shows again. The saved file follows
// each rename.
TEST_F(Groups, RenamingToSpacesClearsTheCustomName) {
    toggle({notes, photo});
    manager->createGroup();
    auto g = manager->groups().front();
    manager->renameGroup(g->id, "  Work \n");
    EXPECT_EQ(g->customName, "Work");
    EXPECT_EQ(WindowManager::groupName(*g), "Work");
    EXPECT_EQ(savedFile().front().customName, "Work");
    manager->renameGroup(g->id, " \t ");
    EXPECT_EQ(g->customName, std::nullopt);
    EXPECT_EQ(WindowManager::groupName(*g), "Editor + Viewer");
    EXPECT_EQ(savedFile().front().customName, std::nullopt);
}

// Three title saves are scheduled 0.5 s apart, and none of them is written. 0.75 s after the last
// one, exactly one write has happened, and it holds the newest title. The quiet period needed is
// therefore over 0.5 s and at most 0.75 s, and each new schedule restarts it.
TEST_F(Groups, BurstOfTitleChangesWritesOnce) {
    toggle({notes, photo});
    manager->createGroup();
    auto g = manager->groups().front();
    int writes = 0;
    QObject::connect(manager.get(), &WindowManager::savedGroupsChanged, [&] { ++writes; });
    for (int i = 0; i < 3; ++i) {
        g->windows.front()->title = "notes " + std::to_string(i);
        desktop.userSetTitle(notes, g->windows.front()->title);
        manager->scheduleTitlePersistence(*g);
        clock.advance(Seconds(0.5));
    }
    EXPECT_EQ(writes, 0);
    clock.advance(Seconds(0.25));
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(savedFile().front().members.front().title, "notes 2");
}

// Closing with true removes the group and its saved record. Both windows stay open, and notes
// stays at its grouped frame.
TEST_F(Groups, ClosingAGroupLeavesItsWindowsAndDeletesItsRecord) {
    toggle({notes, photo});
    manager->createGroup();
    auto g = manager->groups().front();
    const Rect frame = *desktop.frame(notes);
    manager->closeGroup(g->id, true);
    EXPECT_TRUE(manager->groups().empty());
    EXPECT_TRUE(savedFile().empty());
    EXPECT_EQ(desktop.frame(notes), frame);
    EXPECT_TRUE(desktop.exists(photo));
}

// The screen's visible area is 0,30 to 1000,800. Without a pointer, 800,650 300×200 overflows
// right and bottom, so it is pulled back to 1000−300 = 700 and 800−200 = 600. With a pointer, x is
// centred on it (500−150 = 350) and y is 12 below it (10+12 = 22), raised to the visible top of
// 30. Off every screen, 5000−150 = 4850 and y stays at 22.
TEST_F(Groups, DetachedFrameStaysOnItsScreen) {
    desktop.setScreens({{"main", {0, 0, 1000, 800}, {0, 30, 1000, 770}}});
    auto w = listed(notes);
    desktop.userSetFrame(notes, {800, 650, 300, 200});
    EXPECT_EQ(manager->detachedFrame(w, std::nullopt), (Rect{700, 600, 300, 200}));
    EXPECT_EQ(manager->detachedFrame(w, Point{500, 10}), (Rect{350, 30, 300, 200})) << "12 below the pointer, kept below the panel";
    EXPECT_EQ(manager->detachedFrame(w, Point{5000, 10}), (Rect{4850, 22, 300, 200})) << "off every screen: unclamped";
}

// Records saved before the manager starts. waiting() describes two editor windows titled "gone"
// and "also gone", with the second one selected. Neither window is open.
class SavedGroupsAtStart : public ManagerFixture {
protected:
    SavedTabGroup waiting() {
        SavedTabGroup record;
        record.id = Uuid::random();
        record.name = "Editor";
        record.members = {{std::nullopt, "org.example.editor", "Editor", "gone"}, {std::nullopt, "org.example.editor", "Editor", "also gone"}};
        record.selectedMember = record.members[1];
        record.x = 10, record.y = 20, record.width = 500, record.height = 400;
        return record;
    }
};

// The tick that sees the new window reloads once, and the next five do not. The sixth tick after
// that reload retries once, and the twelve ticks after it bring no further reloads.
TEST_F(SavedGroupsAtStart, WaitingGroupRetriesAReloadOnTheSixthTickAfterWindowsArrive) {
    ASSERT_TRUE(GroupPersistence::save({waiting()}, folders.data.value() / "groups.json"));
    const auto editor = app("Editor", "org.example.editor");
    window(editor, "notes");
    auto& m = start();
    // Runs the work scheduled by start() before counting, so none of it is counted as a reload.
    clock.runPending();
    int reloads = 0;
    QObject::connect(&m, &WindowManager::windowsChanged, [&] { ++reloads; });
    window(editor, "draft");
    tick(1);
    EXPECT_EQ(reloads, 1) << "the new window";
    tick(5);
    EXPECT_EQ(reloads, 1);
    tick(1);
    EXPECT_EQ(reloads, 2) << "the retry, in case a window was not ready to be matched";
    tick(12);
    EXPECT_EQ(reloads, 2) << "nothing new came: no more retries";
}

// A record with no open windows is listed as a management group with no windows, under the
// record's name. A rename changes only customName. After a restart, closing it removes it from the
// list and, a second later, from the file, and offers undo. Undo restores the record unchanged and
// still waiting. Opening windows with its members' titles then rebuilds the group under the same
// id.
TEST_F(SavedGroupsAtStart, PlaceholderIsListedRenamedAndKeepsItsMembers) {
    auto record = waiting();
    ASSERT_TRUE(GroupPersistence::save({record}, folders.data.value() / "groups.json"));
    auto& m = start();
    auto management = m.managementGroups();
    ASSERT_EQ(management.size(), 1u);
    EXPECT_TRUE(management.front()->windows.empty());
    EXPECT_EQ(WindowManager::groupName(*management.front()), "Editor");

    m.renameGroup(record.id, "Writing");
    auto saved = savedFile();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].customName, "Writing");
    EXPECT_EQ(saved[0].members, record.members);
    EXPECT_EQ(saved[0].selectedMember, record.selectedMember);

    auto other = waiting();
    for (auto& member : other.members) member.bundleIdentifier = "org.example.viewer";
    ASSERT_TRUE(GroupPersistence::save({saved[0], other}, folders.data.value() / "groups.json"));
    // Dropping the manager makes start() build a new one that reads the groups file just written.
    manager.reset();  // a restart: the next run reads the file
    auto& again = start();
    clock.runPending();
    again.closeGroup(record.id, true);
    EXPECT_EQ(again.managementGroups().size(), 1u);
    // The file is read only after a second has passed, and by then it shows the deletion.
    clock.advance(Seconds(1));
    ASSERT_EQ(savedFile().size(), 1u);
    EXPECT_EQ(savedFile()[0].id, other.id);
    EXPECT_EQ(again.status(), L10n::text("Deleted %@ — %@ undoes it", {"Writing", "Ctrl+Alt+Z"}));
    ASSERT_EQ(again.groupingUndoCount(), 1u);

    // Back first, as it was, and still waiting: its windows opening now rebuild it.
    again.undoGrouping();
    EXPECT_EQ(again.status(), L10n::text("Grouping undone"));
    EXPECT_EQ(again.groupingUndoCount(), 0u);
    clock.advance(Seconds(1));
    ASSERT_EQ(savedFile().size(), 2u);
    EXPECT_EQ(savedFile()[0], saved[0]);
    // No editor application is running in this run, so it is launched before the member windows
    // open.
    const auto editor = desktop.launchApplication({.bundleIdentifier = "org.example.editor", .name = "Editor"});
    window(editor, "gone");
    window(editor, "also gone");
    tick(10);
    ASSERT_EQ(again.groups().size(), 1u);
    EXPECT_EQ(again.groups().front()->id, record.id);
    EXPECT_EQ(again.groups().front()->windows.size(), 2u);
}

}  // namespace

namespace {

// Reuses the Groups windows and reads the lifecycle log from the state folder.
class Lifecycle : public Groups {
protected:
    // Returns the whole file as one string. If the file can't be opened, the stream is failed and
    // the string is empty, so every find below misses.
    std::string log() const {
        std::ifstream in(folders.state.value() / "lifecycle.log");
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST_F(Lifecycle, GroupEventsAreLoggedOneLineEach) {
    toggle({notes, todo, photo});
    manager->createGroup();
    auto g = manager->groups().front();
    manager->setSelectedIDs({listed(notes)->id, listed(photo)->id});
    ASSERT_TRUE(manager->updateGroup(g->id));

    const auto text = log();
    EXPECT_NE(text.find(" [DEBUG-CVLIFECYCLE] launch pid=100 bundle="), std::string::npos);
    EXPECT_NE(text.find(" [DEBUG-CVLIFECYCLE] create group=" + g->id.toString() + " selected=" + listed(notes)->id +
                        " members=[id=" + listed(notes)->id + ",bundle=org.example.editor,pid=" + std::to_string(editor) +
                        ",windowNumber=" + std::to_string(*listed(notes)->windowNumber) + "; "),
              std::string::npos);
    EXPECT_NE(text.find(" [DEBUG-CVLIFECYCLE] edit-group-remove group=" + g->id.toString() + " removed=" + listed(todo)->id + "\n"),
              std::string::npos);
    EXPECT_NE(text.find(" [DEBUG-CVLIFECYCLE] persist-members-removed group=" + g->id.toString() +
                        " removed=[bundle=org.example.editor,windowNumber=" + std::to_string(*listed(todo)->windowNumber) + "]"),
              std::string::npos);
}

}  // namespace
