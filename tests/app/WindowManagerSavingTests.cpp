// Saved groups reach the file after the operation, once for a burst of changes, and at once on quit;
// a save that fails is still told on the status line.
#include <fstream>
#include <sstream>

#include "ManagerFixture.h"

using namespace corvane;
using corvane::testing::EditorAndViewer;
namespace fs = std::filesystem;

namespace {

// SetUp opens the windows and starts the manager, so every test begins with Velmora running and no
// group made.
class Saving : public EditorAndViewer {
protected:
    void SetUp() override {
        openWindows();
        start();
    }
    fs::path file() const { return *folders.data / "groups.json"; }
    // The file is read as raw bytes so that comparing it with a marker string is exact.
    static std::string readText(const fs::path& path) {
        std::ostringstream out;
        out << std::ifstream(path, std::ios::binary).rdbuf();
        return out.str();
    }
    void writeFile(const std::string& text) const { std::ofstream(file(), std::ios::binary) << text; }
    // Moving an unreadable groups.json aside leaves files named with the prefix
    // "groups.json.unreadable-", and this collects them.
    std::vector<fs::path> movedAside() const {
        std::vector<fs::path> out;
        for (const auto& entry : fs::directory_iterator(*folders.data))
            if (entry.path().filename().string().starts_with("groups.json.unreadable-")) out.push_back(entry.path());
        return out;
    }
    std::string fileText() const { return readText(file()); }
    // What is on disk now, without saving what waits.
    std::vector<SavedTabGroup> onDisk() const { return GroupPersistence::load(file(), std::nullopt); }
    // Gives an empty string unless the file holds exactly one group that has a selected member.
    std::string selectedTitle() const {
        auto saved = onDisk();
        return saved.size() == 1 && saved[0].selectedMember ? saved[0].selectedMember->title : "";
    }
};

TEST_F(Saving, ABurstOfTabClicksIsOneWriteAfterTheLastClickArrived) {
    auto g = makeGroup({a, b, c});
    // makeGroup writes nothing at once; the save is deferred.
    EXPECT_FALSE(fs::exists(file())) << "nothing is written on the operation's path";
    clock.advance(Seconds(1));
    ASSERT_EQ(selectedTitle(), "a");

    const std::string before = fileText();
    // Six clicks 0.02 s apart make up one burst, and each click pushes the write back again.
    for (auto member : {b, c, a, b, c, b}) {
        strips.click(g->id, id(member));
        clock.advance(Seconds(0.02));
    }
    EXPECT_EQ(fileText(), before) << "still within the burst";
    // The last click is then 0.02 + 0.35 = 0.37 s old, and by then the single write must have
    // happened.
    clock.advance(Seconds(0.35));
    EXPECT_EQ(selectedTitle(), "b") << "the burst's last state, at most a fraction of a second late";

    // Nothing changed since: no further write comes, and a click on the tab in front changes nothing.
    writeFile("marker");
    // The marker shows whether any write happens, and clicking b while it is already in front must
    // not schedule one.
    strips.click(g->id, id(b));
    clock.advance(Seconds(2));
    EXPECT_EQ(fileText(), "marker");
}

TEST_F(Saving, ABurstOfTabClicksIsOneWriteWhileTheWindowManagerFocusesLate) {
    auto g = makeGroup({a, b});
    clock.advance(Seconds(1));
    writeFile("marker");
    desktop.globalFaults().focusDelay = Seconds(0.15);  // a tick in the burst reads the focus of the click before
    // Nine clicks 0.2 s apart take 1.8 s; they alternate b, a, …, and the ninth click has index 8,
    // which selects b.
    for (int click = 0; click < 9; ++click) {
        strips.click(g->id, id(click % 2 ? a : b));
        clock.advance(Seconds(0.2));
    }
    EXPECT_EQ(fileText(), "marker") << "written during the burst";
    clock.advance(Seconds(0.5));
    EXPECT_EQ(selectedTitle(), "b");
}

TEST_F(Saving, AStreamOfChangesThatNeverPausesIsStillSavedWithinTwoSeconds) {
    auto g = makeGroup({a, b});
    clock.advance(Seconds(1));
    writeFile("marker");
    int clicks = 0;
    // The loop stops at the first write or after 25 clicks, that is 2.5 s of clicks 0.1 s apart.
    for (; clicks < 25 && fileText() == "marker"; ++clicks) {
        strips.click(g->id, id(clicks % 2 ? a : b));
        clock.advance(Seconds(0.1));
    }
    EXPECT_NE(fileText(), "marker") << "two and a half seconds of clicks and nothing saved";
    // At least 19 clicks means the write came while the clicking went on, about two seconds into
    // the stream.
    EXPECT_GE(clicks, 19) << "saved while the clicks went on, not at the first pause";
}

TEST_F(Saving, QuittingWritesWhatIsStillToBeSaved) {
    auto g = makeGroup({a, b});
    clock.advance(Seconds(1));
    strips.click(g->id, id(b));
    manager->renameGroup(g->id, "Work");
    // Destroying the manager writes the pending rename and selection at once, without waiting for
    // the clock.
    manager.reset();
    auto saved = onDisk();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].customName, "Work");
    ASSERT_TRUE(saved[0].selectedMember);
    EXPECT_EQ(saved[0].selectedMember->title, "b");
}

TEST_F(Saving, AnUnreadableFileIsMovedAsideBeforeTheFirstWriteOnly) {
    manager.reset();
    fs::create_directories(*folders.data);
    writeFile("{ not groups");
    // The manager starts with garbage in groups.json.
    start();
    ::testing::internal::CaptureStderr();
    auto g = makeGroup({a, b});
    clock.advance(Seconds(1));
    ::testing::internal::GetCapturedStderr();
    auto aside = movedAside();
    ASSERT_EQ(aside.size(), 1u);
    // The file moved aside keeps the unreadable text byte for byte.
    EXPECT_EQ(readText(aside[0]), "{ not groups");
    ASSERT_EQ(onDisk().size(), 1u);

    // Velmora's own file is replaced without being read again, whatever is found there.
    writeFile("{ not groups either");
    // This rename saves over the new garbage directly, without reading it again.
    manager->renameGroup(g->id, "Work");
    clock.advance(Seconds(1));
    // Still only one file moved aside: moving aside happens only before the first write.
    EXPECT_EQ(movedAside().size(), 1u);
    auto saved = onDisk();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].customName, "Work");
}

}  // namespace
