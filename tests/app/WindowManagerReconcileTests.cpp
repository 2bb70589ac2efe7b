// Members whose windows close or whose application ends, and titles that change.
#include <QObject>
#include <fstream>

#include "ManagerFixture.h"

using namespace corvane;
using corvane::testing::EditorAndViewer;

namespace {

using Titles = std::vector<std::string>;

// Each test starts with the EditorAndViewer windows open and the manager started.
class Reconciliation : public EditorAndViewer {
protected:
    void SetUp() override {
        openWindows();
        start();
    }
    // Reads lifecycle.log from the state folder as one string; a file that cannot be opened gives
    // an empty string, so each find then fails.
    std::string log() const {
        std::ifstream in(folders.state.value() / "lifecycle.log");
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST_F(Reconciliation, ClosedMembersLeaveHiddenOnesStay) {
    auto g = makeGroup({a, b, c});
    // b is made the shown member, a is minimised and the desktop changes; two ticks must keep all
    // three as members.
    strips.click(g->id, id(b));
    desktop.userMinimize(a, true);
    desktop.userSwitchDesktop(1);
    tick(2);
    EXPECT_EQ(titles(g->windows), (Titles{"a", "b", "c"})) << "minimised or on another desktop is not closed";

    desktop.userClose(b);
    tick();
    EXPECT_EQ(titles(g->windows), (Titles{"a", "c"}));
    // b was shown, and c, after it in the list, becomes the shown member.
    EXPECT_EQ(g->selectedID, id(c)) << "the member behind the closed one comes to the front";
    EXPECT_EQ(strips.find(g->id)->tabs, (Titles{"a", "c"}));
    EXPECT_EQ(strips.find(g->id)->selectedID, id(c));
    // The saved record keeps the closed b after the live members, a then c.
    EXPECT_EQ(titles(savedFile().front()), (Titles{"a", "c", "b"})) << "the closed member waits in the record";

    desktop.userClose(c);
    tick();
    // Only a is left, and one member is no group, so the group dissolves and its strip goes.
    EXPECT_TRUE(manager->groups().empty()) << "one member left of several";
    EXPECT_TRUE(strips.strips.empty());
    ASSERT_EQ(savedFile().size(), 1u) << "the record stays for the windows' return";
    EXPECT_EQ(titles(savedFile().front()), (Titles{"a", "c", "b"}));
    EXPECT_TRUE(desktop.exists(a));
    // The dissolution is written to the lifecycle log with the group's id.
    EXPECT_NE(log().find("reconcile-dissolve group=" + g->id.toString()), std::string::npos);
}

TEST_F(Reconciliation, AWindowThatGetsAClosedMembersIdIsAnotherWindow) {
    auto g = makeGroup({a, b, c});
    // The free window keeps any rule but the window number from giving b's place to the newcomer.
    window(editor, "free");  // so no rule but the number could hand b's place to the newcomer
    tick();
    // b's window number, compared after the newcomer reuses the element.
    const auto number = desktop.numberOf(b);

    desktop.userClose(b);
    // The newcomer reuses b's element and gets the same number, yet is a different window titled
    // stranger.
    const auto stranger = desktop.openWindow({.pid = editor, .frame = {150, 150, 800, 600}, .title = "stranger", .reusing = b});
    ASSERT_EQ(stranger, b);
    ASSERT_EQ(desktop.numberOf(stranger), number);
    tick();
    EXPECT_EQ(titles(g->windows), (Titles{"a", "c"})) << "the closed member left; the newcomer did not take its place";
    ASSERT_TRUE(listed(stranger));
    EXPECT_EQ(listed(stranger)->title, "stranger");
    const auto saved = savedFile().front();
    EXPECT_EQ(titles(saved), (Titles{"a", "c", "b"}));
    // The saved b member drops its number, since the number now belongs to the stranger.
    EXPECT_EQ(saved.members[2].windowNumber, std::nullopt) << "its number is another window's now";

    // A new window starts another restoration pass, which must not take the stranger back by its
    // number.
    window(editor, "later");  // the next restoration pass
    tick(7);
    EXPECT_EQ(titles(g->windows), (Titles{"a", "c"})) << "not taken back by the number it had";
    // A window titled b does come back, as the third member.
    desktop.openWindow({.pid = editor, .title = "b"});
    tick();
    EXPECT_EQ(titles(g->windows), (Titles{"a", "c", "b"})) << "a window with its title still comes back";
}

TEST_F(Reconciliation, TerminatedApplicationDissolvesItsGroupAtOnce) {
    auto g = makeGroup({a, photo});
    const auto photoID = id(photo);
    const auto photoNumber = std::to_string(*listed(photo)->windowNumber);

    desktop.terminateApplication(viewer);
    // The termination is handled by running pending work, before any tick.
    clock.runPending();  // the termination handler, before any tick
    EXPECT_TRUE(manager->groups().empty());
    // Of the four windows only photo went; the three Editor windows stay listed.
    EXPECT_EQ(manager->windows().size(), 3u);
    EXPECT_EQ(savedFile().size(), 1u);
    // The change entry lists for each member its id, bundle, pid, what the probes found and
    // whether it counts as live; photo's process is gone and its window missing, so it is removed
    // and no survivors are named.
    EXPECT_NE(log().find("reconcile-change group=" + g->id.toString() + " removed=" + photoID + " survivors= observableWindowCount=3 members=[id=" +
                         id(a) + ",bundle=org.example.editor,pid=" + std::to_string(editor) +
                         ",running=true,process=true,ax=true,windowNumber=" + std::to_string(*listed(a)->windowNumber) +
                         ",windowServer=present,live=true; id=" + photoID + ",bundle=org.example.viewer,pid=" + std::to_string(viewer) +
                         ",running=unknown,process=false,ax=unavailable,windowNumber=" + photoNumber +
                         ",windowServer=missing,live=false]"),
              std::string::npos)
        << log();
}

TEST_F(Reconciliation, UnprobeableProcessKeepsItsWindows) {
    auto g = makeGroup({a, photo});
    // Windows that cannot be read and a process state that cannot be known are no proof of an
    // ended window, so both members stay.
    desktop.setWindowsReadFault(viewer, ReadFault::fails);
    desktop.setProcessState(viewer, ProcessState::unknown);
    tick(3);
    EXPECT_EQ(g->windows.size(), 2u);
}

TEST_F(Reconciliation, TitleChangeRedrawsTheTabAndReachesTheRecordAndTheList) {
    auto g = makeGroup({a, b});
    // Lets the activation's checks finish, so their announcements are not counted below.
    tick();  // the activation's checks are done
    // The user works in an ungrouped window over the strip: the strip steps aside.
    desktop.userSetFrame(photo, {100, 80, 600, 400});
    desktop.userActivate(photo);
    clock.advance(Seconds(0.1));
    // The strip is hidden under photo; the title change below must redraw the tabs without showing
    // it again.
    ASSERT_TRUE(strips.find(g->id)->hidden);
    // Counters are connected after setup, so they count only what the title changes announce.
    int listChanges = 0, groupChanges = 0;
    QObject::connect(manager.get(), &WindowManager::windowsChanged, [&] { ++listChanges; });
    QObject::connect(manager.get(), &WindowManager::groupsChanged, [&] { ++groupChanges; });

    desktop.userSetTitle(b, "b — draft");
    tick();
    EXPECT_EQ(strips.find(g->id)->tabs, (Titles{"a", "b — draft"}));
    EXPECT_TRUE(strips.find(g->id)->hidden) << "a redraw does not bring a hidden strip back";
    EXPECT_EQ(listed(b)->title, "b — draft") << "the settings rows follow without a reload";
    EXPECT_EQ(listChanges, 1);
    EXPECT_EQ(groupChanges, 1);
    // The record has the old title right after the tick and the new one after 0.75 s more.
    EXPECT_EQ(titles(savedFile().front()), (Titles{"a", "b"}));
    clock.advance(Seconds(0.75));
    EXPECT_EQ(titles(savedFile().front()), (Titles{"a", "b — draft"}));

    desktop.userSetTitle(photo, "photo 2");
    // A title change of an ungrouped window announces one list change and no group change.
    tick(3);
    EXPECT_EQ(listed(photo)->title, "photo 2");
    EXPECT_EQ(listChanges, 2);
    EXPECT_EQ(groupChanges, 1) << "an ungrouped window's title is no group's change, and unchanged titles announce nothing";
}

}  // namespace
