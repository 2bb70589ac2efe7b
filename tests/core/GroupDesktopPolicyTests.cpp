/*
 * Checks how a group's desktop follows its windows. The check takes the group's recorded desktop,
 * the front member and the other members, and expects a transition back. Going by the case names,
 * each transition holds the group desktop that results, the members told to follow it, and the
 * members that leave the group. Sticky members are on all desktops, and members whose desktop is
 * unknown are also covered.
 */
#include <gtest/gtest.h>

#include "core/GroupDesktopPolicy.h"

namespace corvane {
namespace {

using GroupDesktopPolicy::Member;
using GroupDesktopPolicy::Transition;
// The all-desktops value serves both as a member's desktop and as a group desktop, so one short
// name covers both roles in the table.
constexpr int sticky = GroupDesktopPolicy::allDesktops;

// The front member decides the desktop. In "front moved", the group is on 0 and "a" is now on 1,
// so the group becomes 1 and "b" and "c" are told to follow. A back member that moved while the
// front stayed is listed as leaving instead. An unknown desktop, whether the front's or a
// member's, produces no decision for that window.
TEST(GroupDesktopPolicy, Transition) {
    struct Case {
        const char* what;
        std::optional<int> groupDesktop;
        Member front;
        std::vector<Member> others;
        Transition expected;
    };
    for (const auto& c : std::vector<Case>{
             {"all together, nothing to do", 0, {"a", 0, 0}, {{"b", 0, 0}}, {0, {}, {}}},
             {"front moved: the rest follow", 0, {"a", 1, 0}, {{"b", 0, 0}, {"c", 0, 0}}, {1, {"b", "c"}, {}}},
             {"back member moved alone leaves", 0, {"a", 0, 0}, {{"b", 2, 0}, {"c", 0, 0}}, {0, {}, {"b"}}},
             {"front and back moved together: the back one follows", 0, {"a", 1, 0}, {{"b", 2, 0}}, {1, {"b"}, {}}},
             {"a joining window moves to the group", 0, {"a", 0, 0}, {{"b", 3, std::nullopt}}, {0, {"b"}, {}}},
             {"a joining window put in front moves to the group too", 0, {"b", 3, std::nullopt}, {{"a", 0, 0}},
              {0, {"b"}, {}}},
             {"a follower that got the focus before it arrived still follows", 1, {"b", 0, 0}, {{"a", 1, 1}},
              {1, {"b"}, {}}},
             {"first look: all gather on the front's desktop", std::nullopt, {"a", 2, std::nullopt},
              {{"b", 0, std::nullopt}}, {2, {"b"}, {}}},
             {"a follower the window manager has not moved yet is asked again", 1, {"a", 1, 1}, {{"b", 0, 0}},
              {1, {"b"}, {}}},
             {"sticky members stay", 0, {"a", 1, 0}, {{"b", sticky, sticky}}, {1, {}, {}}},
             {"a member made sticky stays", 0, {"a", 0, 0}, {{"b", sticky, 0}}, {0, {}, {}}},
             {"a sticky front keeps everyone where they are", 0, {"a", sticky, 0}, {{"b", 0, 0}, {"c", 3, 0}},
              {sticky, {}, {}}},
             {"a front no longer sticky gathers the group", sticky, {"a", 1, sticky}, {{"b", 0, 0}}, {1, {"b"}, {}}},
             {"unknown front decides nothing", 0, {"a", std::nullopt, 0}, {{"b", 2, 0}}, {0, {}, {}}},
             {"unknown member is left alone", 0, {"a", 1, 0}, {{"b", std::nullopt, 0}}, {1, {}, {}}},
         })
        EXPECT_EQ(GroupDesktopPolicy::transition(c.groupDesktop, c.front, c.others), c.expected) << c.what;
}

}  // namespace
}  // namespace corvane
