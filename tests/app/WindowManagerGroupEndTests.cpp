// However a group ends, nothing is kept for it afterwards: not its strip, not its hidden or
// minimised state, its zoom or resize frames, its join check, its pending title save, nor its place
// as the last active group. Only a group whose windows closed keeps its saved record, to come back.
#include <algorithm>
#include <cctype>
#include <functional>

#include "ManagerFixture.h"
#include "core/SettingsKeys.h"

using namespace corvane;
using corvane::testing::EditorAndViewer;

namespace {

class GroupEnd;

struct Way {
    const char* name;
    std::function<void(GroupEnd&, const GroupRef&)> end;
    bool keepsSavedRecord;
};

class GroupEnd : public EditorAndViewer, public ::testing::WithParamInterface<Way> {
protected:
    void SetUp() override {
        openWindows();
        settings.setValue(std::string(SettingsKeys::confirmBeforeClosingGroupWindow), false);
        start();
    }

public:
    // A group of a and b holding every kind of state kept for a group, beside a group of c and photo.
    GroupRef busyGroup() {
        other = makeGroup({c, photo});
        auto g = makeGroup({a, b});
        manager->resizeGroup(g->id, {20, 10}, false);
        manager->toggleZoomGroup(g->id);
        manager->scheduleTitlePersistence(*g);
        manager->expectGroupJoinFrame(g->frame, g->id, listed(b));
        manager->minimizeGroup(g->id);
        return g;
    }
    bool hasSavedRecord(const Uuid& id) const {
        const auto& saved = manager->savedGroups();
        return std::any_of(saved.begin(), saved.end(), [&](const SavedTabGroup& s) { return s.id == id; });
    }
    using EditorAndViewer::a;
    using EditorAndViewer::b;
    using EditorAndViewer::desktop;
    using EditorAndViewer::id;
    using EditorAndViewer::manager;
    using EditorAndViewer::tick;
    GroupRef other;
};

TEST_P(GroupEnd, ForgetsEverythingKeptForIt) {
    const auto& way = GetParam();
    auto g = busyGroup();
    ASSERT_TRUE(manager->keepsStateOf(g->id));
    ASSERT_TRUE(manager->minimizedGroupIDs().contains(g->id));

    way.end(*this, g);
    EXPECT_FALSE(manager->keepsStateOf(g->id));
    EXPECT_EQ(strips.find(g->id), nullptr);
    EXPECT_NE(manager->lastActiveGroupID(), std::optional(g->id));
    EXPECT_EQ(hasSavedRecord(g->id), way.keepsSavedRecord);
    EXPECT_TRUE(manager->keepsStateOf(other->id)) << "the other group is left as it was";
    clock.advance(Seconds(2));
    EXPECT_FALSE(manager->keepsStateOf(g->id)) << "nothing scheduled for it brings anything back";
}

INSTANTIATE_TEST_SUITE_P(
    EachWay, GroupEnd,
    ::testing::Values(
        Way{"closing the group", [](GroupEnd& t, const GroupRef& g) { t.manager->closeGroup(g->id, false); }, false},
        Way{"detaching the last but one",
            [](GroupEnd& t, const GroupRef& g) { t.manager->detachTab(g->id, t.id(t.b), std::nullopt); }, false},
        Way{"closing a tab's window",
            [](GroupEnd& t, const GroupRef& g) {
                t.manager->closeTab(g->id, t.id(t.b));
                t.tick(3);
            },
            false},
        Way{"closing all its windows",
            [](GroupEnd& t, const GroupRef& g) {
                t.manager->closeAllWindows(g->id);
                t.tick(3);
            },
            false},
        Way{"moving the last but one away",
            [](GroupEnd& t, const GroupRef&) { t.manager->dropWindow(t.id(t.b), t.other->id, std::nullopt); }, false},
        Way{"its windows closing",
            [](GroupEnd& t, const GroupRef&) {
                t.desktop.userClose(t.a);
                t.desktop.userClose(t.b);
                t.tick(3);
            },
            true}),
    [](const ::testing::TestParamInfo<Way>& info) {
        std::string name;
        for (const char* p = info.param.name; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });

}  // namespace
