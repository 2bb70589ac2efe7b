/*
 * Tests WindowIdentityMatcher::remapIDs, which carries selected windows over to current ids. It
 * matches by application and exact title, then pairs by nearest frame, using each current window
 * at most once. Also checks that WindowInventoryMonitor reports a change only when the set of
 * window numbers differs.
 */
#include <gtest/gtest.h>

#include "core/WindowIdentity.h"
#include "core/WindowInventoryMonitor.h"

using namespace corvane;

namespace {
// The default application id lets most rows vary only id, title and frame.
WindowIdentitySnapshot snap(std::string id, std::string title, Rect frame, std::string app = "org.gnome.TextEditor") {
    return {std::move(id), std::move(app), std::move(title), frame};
}
}  // namespace

TEST(WindowIdentityMatcher, RemapIDs) {
    const Rect left{0, 0, 800, 600}, right{900, 0, 800, 600};
    struct Case {
        const char* name;
        std::vector<WindowIdentitySnapshot> selected, current;
        std::set<std::string> expected;
    };
    // The first row shows that neither the old id nor an identical frame is needed: a frame
    // shifted by 2 and 3 and 2 shorter still maps. The third row shows that two selected windows
    // competing for one current window yield a single id.
    for (const auto& c : std::vector<Case>{
             {"relaunched application keeps its window under the new id",
              {snap("100-1", "notes", left)},
              {snap("200-7", "notes", {2, 3, 800, 598})},
              {"200-7"}},
             {"same title twice maps one to one by frame",
              {snap("100-1", "notes", right), snap("100-2", "notes", left)},
              {snap("200-1", "notes", left), snap("200-2", "notes", right)},
              {"200-2", "200-1"}},
             {"a current window is taken once, even when nearer to the second",
              {snap("100-1", "notes", right), snap("100-2", "notes", right)},
              {snap("200-1", "notes", right)},
              {"200-1"}},
             {"a changed title drops out", {snap("100-1", "notes", left)}, {snap("100-1", "notes *", left)}, {}},
             {"another application with the same title is not taken",
              {snap("100-1", "notes", left)},
              {snap("300-1", "notes", left, "org.kde.kate")},
              {}},
         })
        EXPECT_EQ(WindowIdentityMatcher::remapIDs(c.selected, c.current), c.expected) << c.name;
}

TEST(WindowIdentityMatcher, NearestFrameWinsOverListOrder) {
    // The first current window of the pair is far away; pairing by list order would swap them.
    auto result = WindowIdentityMatcher::remapIDs({snap("old", "notes", {900, 0, 800, 600})},
                                                  {snap("far", "notes", {0, 0, 800, 600}), snap("near", "notes", {905, 2, 800, 600})});
    EXPECT_EQ(result, std::set<std::string>{"near"});
}

// observe returns true only when the set differs from the previous call. The first empty
// observation is no change, and the same numbers in another order are the same set.
TEST(WindowInventoryMonitor, ReportsEachChangeOnce) {
    WindowInventoryMonitor monitor;
    EXPECT_FALSE(monitor.observe({}));
    EXPECT_TRUE(monitor.observe({0x1400003, 0x1600007}));
    EXPECT_FALSE(monitor.observe({0x1600007, 0x1400003}));
    EXPECT_TRUE(monitor.observe({0x1400003}));
    EXPECT_EQ(monitor.windowNumbers, (std::set<std::uint32_t>{0x1400003}));
}
