// Saved groups rebuilt after a restart of Velmora or of the grouped applications.
#include <fstream>

#include "ManagerFixture.h"
#include "app/persistence/GroupPersistence.h"

using namespace corvane;
using corvane::testing::ManagerFixture;

namespace {

using Titles = std::vector<std::string>;

// Adds two lookups so a test can compare the groups rebuilt after a restart with the groups it
// made before: one finds a live group by id, the other lists a group's titles.
class Restoration : public ManagerFixture {
protected:
    // Scans manager->groups() in order and returns nullptr when no live group has the id, so
    // callers assert on the result before they dereference it.
    GroupRef live(const Uuid& id) const {
        for (const auto& g : manager->groups())
            if (g->id == id) return g;
        return nullptr;
    }
    // Titles come out in the group's tab order, which is the order the expected lists are written
    // in.
    static Titles titles(const TabGroup& g) {
        Titles out;
        for (const auto& w : g.windows) out.push_back(w->title);
        return out;
    }
};

TEST_F(Restoration, RestartOfVelmoraAloneRebuildsEveryGroupAtOnce) {
    auto editor = app("Editor", "org.example.editor");
    auto viewer = app("Viewer", "org.example.viewer");
    auto a = window(editor, "a"), b = window(editor, "b"), c = window(editor, "c");
    auto photo = window(viewer, "photo");
    start();
    auto first = makeGroup({a, b});
    manager->renameGroup(first->id, "Work");
    // Clicking b's tab makes b the front member, and the restart must bring that selection back.
    strips.click(first->id, listed(b)->id);
    auto second = makeGroup({c, photo});
    // The ids and the frame are copied out here because the handles are released before the
    // restart and later checks find the groups through live() by id.
    const auto firstID = first->id, secondID = second->id;
    const Rect firstFrame = first->frame;
    first.reset(), second.reset();
    // This snapshot of the file lets the test check that the untouched second record is written
    // back unchanged after the restart.
    const auto saved = savedFile();

    // While Velmora was away, one window's title changed; it kept its number.
    desktop.userSetTitle(a, "a, edited");
    // Window a kept its number, so its record still matches it even though the saved title no
    // longer does, and the rebuilt group then shows the new title.
    restart();

    ASSERT_EQ(manager->groups().size(), 2u) << manager->status();
    auto work = live(firstID);
    ASSERT_TRUE(work);
    EXPECT_EQ(titles(*work), (Titles{"a, edited", "b"}));
    EXPECT_EQ(work->customName, "Work");
    EXPECT_EQ(work->frame, firstFrame);
    EXPECT_EQ(work->selectedID, listed(b)->id) << "the front member is in front again";
    ASSERT_TRUE(live(secondID));
    EXPECT_EQ(titles(*live(secondID)), (Titles{"c", "photo"}));
    EXPECT_TRUE(strips.find(firstID) && strips.find(secondID));
    // The status line counts the restored groups, which is 2 here.
    EXPECT_EQ(manager->status(), L10n::text("Restored %@ saved tab group(s)", {"2"}));
    // An empty management group would mean a saved member still waits for its window, and here
    // every member found one.
    for (const auto& g : manager->managementGroups()) EXPECT_FALSE(g->windows.empty()) << "nothing waits";
    // Restoring must not append a new record beside the saved one, so the file still holds exactly
    // two.
    ASSERT_EQ(savedFile().size(), 2u) << "no second record of the same group";
    EXPECT_EQ(savedFile()[1], saved[1]);
}

TEST_F(Restoration, RelaunchedApplicationsWindowsAppearingOneByOne) {
    auto editor = app("Editor", "org.example.editor");
    auto a = window(editor, "a", {100, 100, 800, 600});
    auto b = window(editor, "b", {150, 150, 800, 600});
    auto c = window(editor, "c", {200, 200, 800, 600});
    start();
    auto g = makeGroup({a, b, c});
    const auto id = g->id;
    const Rect frame = g->frame;
    g.reset();

    // The manager is gone before the editor quits, so both programs are down together and all
    // three members must wait for windows after the restart.
    manager.reset();
    desktop.terminateApplication(editor);
    clock.runPending();
    restart();
    // The status is captured while every member waits, because the next check expects one arriving
    // window to leave the status as it was.
    const auto waitingStatus = manager->status();
    EXPECT_TRUE(manager->groups().empty());

    auto relaunched = desktop.launchApplication({.bundleIdentifier = "org.example.editor", .name = "Editor"});
    // The relaunched windows open at frames that differ from each other and from the saved frame,
    // so matching frames afterwards prove the windows were moved.
    auto newA = window(relaunched, "a", {10, 10, 500, 400});
    tick();
    // One present member is not enough to rebuild a group, and two are.
    EXPECT_TRUE(manager->groups().empty()) << "one of three is not enough";
    EXPECT_EQ(manager->status(), waitingStatus);

    auto newB = window(relaunched, "b", {20, 20, 500, 400});
    tick();
    ASSERT_EQ(manager->groups().size(), 1u);
    auto rebuilt = manager->groups().front();
    EXPECT_EQ(rebuilt->id, id);
    EXPECT_EQ(titles(*rebuilt), (Titles{"a", "b"}));
    EXPECT_EQ(desktop.frame(newA), frame);
    EXPECT_EQ(desktop.frame(newB), frame);
    // The record keeps all three members while only two are live, so the missing window can still
    // join later.
    EXPECT_EQ(savedFile().front().members.size(), 3u) << "the third still waits in the record";

    auto newC = window(relaunched, "c", {30, 30, 500, 400});
    tick();
    EXPECT_EQ(titles(*rebuilt), (Titles{"a", "b", "c"}));
    EXPECT_EQ(desktop.frame(newC), frame);
    EXPECT_EQ(strips.find(id)->tabs, (Titles{"a", "b", "c"}));
    ASSERT_EQ(savedFile().size(), 1u);
    // The third member's record now holds the relaunched window's number instead of the number
    // saved before the quit.
    EXPECT_EQ(savedFile().front().members[2].windowNumber, desktop.numberOf(newC));
}

TEST_F(Restoration, GroupComesBackWhenItsApplicationRelaunchesWhileVelmoraRuns) {
    auto editor = app("Editor", "org.example.editor");
    auto viewer = app("Viewer", "org.example.viewer");
    auto a = window(editor, "a");
    auto photo = window(viewer, "photo");
    start();
    auto g = makeGroup({a, photo});
    const auto id = g->id;
    const Rect frame = g->frame;
    g.reset();

    desktop.terminateApplication(editor);
    clock.runPending();
    // Velmora keeps running, and with only photo left the group stops being live, although its
    // record stays in the file.
    ASSERT_TRUE(manager->groups().empty());

    auto relaunched = desktop.launchApplication({.bundleIdentifier = "org.example.editor", .name = "Editor"});
    auto newA = window(relaunched, "a", {0, 0, 400, 300});
    tick();
    ASSERT_EQ(manager->groups().size(), 1u);
    EXPECT_EQ(manager->groups().front()->id, id);
    EXPECT_EQ(titles(*manager->groups().front()), (Titles{"a", "photo"}));
    EXPECT_EQ(desktop.frame(newA), frame);
    // The group that comes back replaces its old record instead of adding a second one.
    EXPECT_EQ(savedFile().size(), 1u);
}

TEST_F(Restoration, EarlierSavedGroupTakesTheWindowBothWaitFor) {
    // Both records are identical apart from their id and the title of the editor member, so they
    // compete for the same single shell window.
    auto record = [](std::string other) {
        SavedTabGroup r;
        r.id = Uuid::random();
        r.name = "Term";
        // Each member leaves its optional field empty and is described only by a bundle
        // identifier, an application name and a title.
        r.members = {{std::nullopt, "org.example.term", "Term", "shell"}, {std::nullopt, "org.example.editor", "Editor", other}};
        r.x = 10, r.y = 50, r.width = 700, r.height = 500;
        return r;
    };
    const auto first = record("notes"), second = record("todo");
    // The file is written before start() so that the manager reads both records when it launches.
    ASSERT_TRUE(GroupPersistence::save({first, second}, folders.data.value() / "groups.json"));
    auto term = app("Term", "org.example.term");
    auto editor = app("Editor", "org.example.editor");
    auto shell = window(term, "shell");
    window(editor, "notes");
    window(editor, "todo");
    start();
    clock.runPending();

    // Only one shell window exists, so only one group can be rebuilt, and it is the record that
    // comes first in the file.
    ASSERT_EQ(manager->groups().size(), 1u);
    EXPECT_EQ(manager->groups().front()->id, first.id);
    EXPECT_EQ(manager->groups().front()->windows.front()->element, shell);

    auto secondShell = window(term, "shell");
    tick();
    ASSERT_TRUE(live(second.id)) << "the second group is rebuilt once a window of its own is there";
    EXPECT_EQ(live(second.id)->windows.front()->element, secondShell);
    EXPECT_EQ(titles(*live(second.id)), (Titles{"shell", "todo"}));
}

// A frame in the file is only a wish: whatever it says, the windows keep a usable size on screen,
// with room for the strip above them, and the file never gets the bad frame back.
TEST_F(Restoration, HostileSavedFrameIsClampedWhenRead) {
    // The screen's usable frame is {0, 32, 1920, 1048}; the strip's band leaves {0, 75, 1920, 1005}.
    struct Case {
        // This name labels the failures through SCOPED_TRACE.
        const char* name;
        // This frame is written into the record as its x, y, width and height.
        Rect saved;
        // This frame is expected on the group, on both windows and in the file written back. For
        // "off screen", x is pulled up to 0 and y to 75 + 1005 − 600 = 480 so the window ends at
        // the band's bottom. Widths and heights of zero or less become 200 × 150, while the origin
        // is kept when it lies inside the band.
        Rect expected;
    };
    for (const auto& c : std::vector<Case>{
             {"usable", {100, 200, 800, 600}, {100, 200, 800, 600}},
             {"huge width", {0, 0, 1e308, 600}, {0, 75, 1920, 600}},
             {"huge everything", {1e308, 1e308, 1e308, 1e308}, {0, 75, 1920, 1005}},
             {"negative size", {100, 200, -600, -600}, {100, 200, 200, 150}},
             {"zero size", {100, 200, 0, 0}, {100, 200, 200, 150}},
             {"smallest double", {5e-324, 5e-324, 5e-324, 5e-324}, {0, 75, 200, 150}},
             {"past the int range", {100, 200, 4294967297, 65510}, {0, 75, 1920, 1005}},
             {"off screen", {-5000, 9000, 800, 600}, {0, 480, 800, 600}},
             {"strip above the screen", {300, 40, 800, 600}, {300, 75, 800, 600}},
         }) {
        SCOPED_TRACE(c.name);
        // Every case starts from nothing: the manager is destroyed and the whole root folder is
        // removed, so no earlier case's file or state carries over.
        manager.reset();
        std::filesystem::remove_all(root);
        SavedTabGroup record;
        record.id = Uuid::random();
        record.name = "Editor";
        record.members = {{std::nullopt, "org.example.editor", "Editor", "a"}, {std::nullopt, "org.example.editor", "Editor", "b"}};
        record.x = c.saved.minX(), record.y = c.saved.minY(), record.width = c.saved.width(), record.height = c.saved.height();
        ASSERT_TRUE(GroupPersistence::save({record}, folders.data.value() / "groups.json"));
        auto editor = app("Editor", "org.example.editor");
        auto a = window(editor, "a"), b = window(editor, "b");
        start();
        // Running the pending work lets the restore happen before the frames are checked.
        clock.runPending();

        ASSERT_TRUE(live(record.id)) << manager->status();
        EXPECT_EQ(live(record.id)->frame, c.expected);
        EXPECT_EQ(desktop.frame(a), c.expected);
        EXPECT_EQ(desktop.frame(b), c.expected);
        // Both windows stay in the manager's window list after being clamped, so they can still be
        // regrouped.
        EXPECT_EQ(manager->windows().size(), 2u) << "both stay listed, so they can be regrouped";
        ASSERT_EQ(savedFile().size(), 1u);
        // The file gets the clamped frame and never the frame that was read.
        EXPECT_EQ(savedFile().front().frame(), c.expected);
        // The manager is torn down and the editor quits so that the next case opens fresh windows.
        manager.reset();
        desktop.terminateApplication(editor);
    }
}

TEST_F(Restoration, BadRecordsStayInTheFileWhileTheGoodOnesAreRestored) {
    SavedTabGroup good;
    good.id = Uuid::random();
    good.name = "Editor";
    good.members = {{std::nullopt, "org.example.editor", "Editor", "a"}, {std::nullopt, "org.example.editor", "Editor", "b"}};
    good.x = 100, good.y = 200, good.width = 800, good.height = 600;
    // This record is refused because its id is not a UUID.
    const auto badID = nlohmann::json::parse(R"({"id": "not-a-uuid", "name": "N", "members": [], "x": 1, "y": 2,
        "width": 300, "height": 400})");
    // This record is refused only because of its window number, and the status counts it as the
    // second unreadable record.
    const auto badNumber = nlohmann::json::parse(R"({"id": "0F0E3B0A-0000-4000-8000-000000000001", "name": "N", "x": 1,
        "y": 2, "width": 300, "height": 400, "members": [{"bundleIdentifier": "a", "appName": "A", "title": "t",
        "windowNumber": 4294967296}]})");
    // The good record sits between the two bad ones, so the written order shows where kept records
    // end up.
    auto file = nlohmann::json::array({badID, good.toJson(), badNumber});
    std::filesystem::create_directories(folders.data.value());
    std::ofstream(folders.data.value() / "groups.json") << file.dump();
    auto editor = app("Editor", "org.example.editor");
    window(editor, "a"), window(editor, "b");
    start();
    // The unreadable records are counted while the file is read in start(), before any pending
    // work runs.
    EXPECT_EQ(manager->status(), "2 saved tab group(s) could not be read and are kept in the file as they are");
    clock.runPending();

    ASSERT_TRUE(live(good.id)) << manager->status();
    manager->renameGroup(good.id, "Renamed");  // a save
    // Advancing the clock lets the deferred save reach the file.
    clock.advance(Seconds(1));
    const auto written = nlohmann::json::parse(std::ifstream(folders.data.value() / "groups.json"));
    // All three entries survive: the good record comes first, followed by the two bad records
    // exactly as they were read and in their old order.
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[0]["customName"], "Renamed");
    EXPECT_EQ(written[1], badID);
    EXPECT_EQ(written[2], badNumber);
}

}  // namespace
