/*
 * Checks automatic grouping and undo. AutomaticGroupRule matches an application and a window title
 * against keywords. AutomaticGroupMembership tracks which windows an automatic group collected,
 * excluded or got by hand. GroupUndoHistory is a bounded stack of steps, and GroupUndoPolicy works
 * out which groups a layout change touched and how a step's groups are rebuilt from the windows
 * still there.
 */
#include <gtest/gtest.h>

#include "core/AutomaticGroupMembership.h"
#include "core/AutomaticGroupRule.h"
#include "core/GroupUndoHistory.h"
#include "core/GroupUndoPolicy.h"

using namespace corvane;

using Ids = std::vector<std::string>;
using Scope = AutomaticGroupRule::ApplicationScope;

TEST(AutomaticGroupRule, Matches) {
    struct Case {
        const char* name;
        AutomaticGroupRule rule;
        const char* application;
        const char* title;
        bool expected;
    };
    // The table expects a default rule to match everything. Keywords are split on any run of
    // spaces, and each must appear in the title regardless of case, order or accents. The scope
    // then admits only the listed applications, or every application except them; only-selected
    // with an empty list admits none.
    for (const auto& c : std::vector<Case>{
             {"the default rule takes every window", {}, "xterm", "anything", true},
             {"keywords in any case and order, extra spaces", {Scope::all, {}, " report  2024 "}, "a", "2024 REPORT draft", true},
             {"one keyword missing", {Scope::all, {}, "report 2024"}, "a", "report only", false},
             {"accents are ignored both ways", {Scope::all, {}, "cafe"}, "a", "Menu du Café", true},
             {"only selected: listed application", {Scope::onlySelected, {"xterm"}, ""}, "xterm", "t", true},
             {"only selected: another application", {Scope::onlySelected, {"xterm"}, ""}, "mousepad", "t", false},
             {"only selected with none selected matches nothing", {Scope::onlySelected, {}, ""}, "xterm", "t", false},
             {"excluding selected never takes that application", {Scope::excludingSelected, {"xterm"}, ""}, "xterm", "t", false},
             {"excluding selected takes the others", {Scope::excludingSelected, {"xterm"}, "notes"}, "mousepad", "Notes", true},
         })
        EXPECT_EQ(c.rule.matches(c.application, c.title), c.expected) << c.name;
}

TEST(AutomaticGroupMembership, CollectsExcludesAndReturnsManualMembers) {
    AutomaticGroupMembership m;
    // isEnabled starts false, so nothing is collected until it is switched on.
    EXPECT_EQ(m.additions({"a", "b"}, {}), Ids{}) << "nothing while collecting is off";
    m.isEnabled = true;
    // "c" is already grouped and the second "a" is a repeat, so only the first occurrences of "a"
    // and "b" come back.
    EXPECT_EQ(m.additions({"a", "b", "a", "c"}, {"c"}), (Ids{"a", "b"})) << "grouped and repeated ids are left";
    m.recordAutomatic("a");
    m.recordAutomatic("b");
    m.exclude("b");
    EXPECT_EQ(m.additions({"a", "b"}, {}), Ids{"a"}) << "a window taken out is not collected again";
    m.recordManual("b");
    EXPECT_EQ(m.additions({"b"}, {}), Ids{"b"}) << "putting it back by hand lifts the exclusion";
    m.recordAutomatic("d");
    // remapIDs renames the recorded automatic member "d" to "e", so disable below treats "e" as
    // automatic.
    m.remapIDs({{"d", "e"}});
    // disable returns the given ids that were not recorded as automatic, keeping their order.
    EXPECT_EQ(m.disable({"m1", "a", "e", "m2"}), (Ids{"m1", "m2"})) << "manual members in their order";
    EXPECT_EQ(m, AutomaticGroupMembership{}) << "switching off forgets everything";
}

TEST(GroupUndoHistory, KeepsTheNewestUpToItsCapacity) {
    GroupUndoHistory<int> history(10);
    // Eleven records into a capacity of ten drop the oldest, leaving 2 to 11.
    for (int i = 1; i <= 11; ++i) history.record(i);
    EXPECT_EQ(history.count(), 10u);
    EXPECT_EQ(*history.last(), 11);
    EXPECT_EQ(history.pop(), 11);
    history.removeAll();
    EXPECT_EQ(history.pop(), std::nullopt);
    // A capacity below one is raised to one.
    EXPECT_EQ(GroupUndoHistory<int>(0).capacity(), 1u);
    EXPECT_EQ(GroupUndoHistory<int>(1).capacity(), 1u);
}

TEST(GroupUndoPolicy, ChangedGroups) {
    const Uuid g1 = Uuid::random(), g2 = Uuid::random(), g3 = Uuid::random();
    const std::vector<UndoGroupLayout> before{{g1, {"a", "b"}, "a"}, {g2, {"c", "d"}, "c"}};
    struct Case {
        const char* name;
        std::vector<UndoGroupLayout> after;
        std::set<Uuid> expected;
    };
    // Only member lists and their order count, so a new selection alone changes nothing. A group
    // that appears or disappears is reported as changed.
    for (const auto& c : std::vector<Case>{
             {"a new selection alone", {{g1, {"a", "b"}, "b"}, {g2, {"c", "d"}, "d"}}, {}},
             {"reordered tabs", {{g1, {"b", "a"}, "a"}, {g2, {"c", "d"}, "c"}}, {g1}},
             {"a window moved between groups", {{g1, {"a"}, "a"}, {g2, {"c", "d", "b"}, "c"}}, {g1, g2}},
             {"a group created and one removed", {{g1, {"a", "b"}, "a"}, {g3, {"c", "d"}, "c"}}, {g2, g3}},
         })
        EXPECT_EQ(GroupUndoPolicy::changedGroups(before, c.after), c.expected) << c.name;
}

TEST(GroupUndoPolicy, RestoreGivesEachWindowToOneGroup) {
    const Uuid g1 = Uuid::random(), g2 = Uuid::random(), g3 = Uuid::random();
    const std::vector<UndoGroupLayout> layouts{{g1, {"a", "b", "c"}, "b"}, {g2, {"c", "d"}, "d"}, {g3, {"e"}, "e"}};
    // "b" closed, "d" now held by a group outside the step, "c" asked for twice.
    const auto restored = GroupUndoPolicy::restore(layouts, {"a", "c", "d", "e"}, {"d", "e"});
    // In g1, "b" is not among the live windows and the front becomes "a". g2 loses "c" to g1,
    // which asked first, and "d" to the outside holder, so nothing is left of it. g3's only window
    // "e" is also held outside, so it is dropped as well.
    EXPECT_EQ(restored, (std::vector<UndoGroupLayout>{{g1, {"a", "c"}, "a"}}));
    EXPECT_TRUE(GroupUndoPolicy::restore(layouts, {}, {}).empty());
}
