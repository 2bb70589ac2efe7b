/*
 * Checks how a group is kept in step with the real windows. First, whether one window is still
 * alive is judged from evidence that may be missing. Then the member list is reconciled against
 * the set of live ids, giving the survivors, the new front member and the removed ids.
 */
#include <gtest/gtest.h>

#include "core/GroupWindowLifecyclePolicy.h"
#include "core/GroupWindowLivenessPolicy.h"

using namespace corvane;

using IDs = std::vector<std::string>;

TEST(GroupWindowLivenessPolicy, IsLive) {
    // Window numbers currently shown on screen; a case passes this set or an empty one.
    const std::set<std::uint32_t> observable{40, 41};
    struct Case {
        const char* name;
        std::optional<bool> listed, applicationRunning, processRunning;
        std::optional<std::uint32_t> number;
        std::set<std::uint32_t> observable;
        bool expected;
    };
    // The table expects an explicit false for the application or the process to rule a window out,
    // and unknown values to keep it. A window that is no longer listed survives only when it has a
    // number found in the shown set.
    for (const auto& c : std::vector<Case>{
             {"listed by a running application", true, true, true, 40, observable, true},
             {"application ended, even if still listed", true, false, true, 40, observable, false},
             {"process gone", true, true, false, 40, observable, false},
             {"nothing known keeps the window", std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, true},
             {"unreadable list of a running application", std::nullopt, true, true, 99, observable, true},
             {"no longer listed but shown, as on another desktop", false, true, true, 41, observable, true},
             {"no longer listed and not shown", false, true, true, 99, observable, false},
             {"no longer listed, no number", false, true, true, std::nullopt, observable, false},
             {"no longer listed and no window list", false, true, true, 40, {}, false},
         })
        EXPECT_EQ(GroupWindowLivenessPolicy::isLive(c.listed, c.applicationRunning, c.processRunning, c.number, c.observable),
                  c.expected)
            << c.name;
}

TEST(GroupWindowLifecyclePolicy, Reconcile) {
    struct Case {
        const char* name;
        IDs members;
        std::string selected;
        std::set<std::string> live;
        // Written in brace order as surviving members, front member, removed ids, e.g. {{"a",
        // "c"}, "c", {"b"}}.
        GroupWindowReconciliation expected;
    };
    // A gone front member is replaced by the next member after it, or by the new last one when it
    // was last; an unknown front falls to the first survivor. A group of two or more distinct
    // members that drops below two dissolves, with no members and no front, while a group that
    // began with one distinct member keeps it. Removed lists only ids that are not live, and
    // repeated ids count once.
    for (const auto& c : std::vector<Case>{
             {"nothing gone", {"a", "b", "c"}, "b", {"a", "b", "c"}, {{"a", "b", "c"}, "b", {}}},
             {"front member gone: the next one takes the front", {"a", "b", "c"}, "b", {"a", "c"}, {{"a", "c"}, "c", {"b"}}},
             {"last front member gone: the new last one", {"a", "b", "c"}, "c", {"a", "b"}, {{"a", "b"}, "b", {"c"}}},
             {"another member gone: the front stays", {"a", "b", "c"}, "a", {"a", "c"}, {{"a", "c"}, "a", {"b"}}},
             {"unknown front: the first survivor", {"a", "b", "c"}, "x", {"b", "c"}, {{"b", "c"}, "b", {"a"}}},
             {"one of two left dissolves", {"a", "b"}, "a", {"a"}, {{}, std::nullopt, {"b"}}},
             {"none left dissolves", {"a", "b"}, "a", {}, {{}, std::nullopt, {"a", "b"}}},
             {"a single member lives on", {"a"}, "a", {"a"}, {{"a"}, "a", {}}},
             {"a single member gone", {"a"}, "a", {}, {{}, std::nullopt, {"a"}}},
             {"a repeated id counts once", {"a", "b", "a", "c"}, "c", {"a", "b"}, {{"a", "b"}, "b", {"c"}}},
             {"a repeated id is not a second member", {"a", "a"}, "a", {"a"}, {{"a"}, "a", {}}},
         })
        EXPECT_EQ(GroupWindowLifecyclePolicy::reconcile(c.members, c.selected, c.live), c.expected) << c.name;
}
