/*
 * Table-driven checks of the group navigation helpers and of group activation. Each test runs a
 * list of cases through one static function and compares the result with the expected value. The
 * streamed text names the failing case. Covered are cycling through members with wraparound,
 * picking a tab by number, reordering tabs, deciding whether a window raise must lift the whole
 * group, and the order of the member moves relative to the single activation.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GroupActivation.h"
#include "core/GroupNavigation.h"
#include "core/TabOrder.h"
#include "core/WindowRaisePolicy.h"

using namespace corvane;

using IDs = std::vector<std::string>;

// With no current item, or a current item missing from the list, forward starts at the first item
// and backward at the last. Otherwise the step wraps, so "c" forward gives "a". A single item
// wraps onto itself, and an empty list gives nothing.
TEST(GroupNavigation, Destination) {
    struct Case { IDs items; std::optional<std::string> current; bool forward; std::optional<std::string> expected; };
    for (const auto& c : std::vector<Case>{
             {{}, std::nullopt, true, std::nullopt},
             {{}, "a", false, std::nullopt},
             {{"a", "b", "c"}, std::nullopt, true, "a"},
             {{"a", "b", "c"}, std::nullopt, false, "c"},
             {{"a", "b", "c"}, "gone", true, "a"},
             {{"a", "b", "c"}, "gone", false, "c"},
             {{"a", "b", "c"}, "a", true, "b"},
             {{"a", "b", "c"}, "b", false, "a"},
             {{"a", "b", "c"}, "c", true, "a"},
             {{"a", "b", "c"}, "a", false, "c"},
             {{"a"}, "a", true, "a"},
         })
        EXPECT_EQ(GroupNavigation::destination(c.items, c.current, c.forward), c.expected)
            << "from " << c.current.value_or("none") << (c.forward ? " forward" : " backward");
}

// Tab numbers count from one, so 1 is "a" and 3 is "c". Zero, negatives and anything past the end
// give nothing, as does any number on an empty list.
TEST(GroupNavigation, TabCountsFromOne) {
    const IDs items{"a", "b", "c"};
    struct Case { int number; std::optional<std::string> expected; };
    for (const auto& c : std::vector<Case>{{1, "a"}, {3, "c"}, {0, std::nullopt}, {4, std::nullopt}, {5, std::nullopt},
                                           {-1, std::nullopt}})
        EXPECT_EQ(GroupNavigation::tab(items, c.number), c.expected) << c.number;
    EXPECT_EQ(GroupNavigation::tab(IDs{}, 1), std::nullopt);
}

// Each expectation removes the id and then inserts it before the target. Moving "a" before "c"
// leaves b,c,d, and inserting before "c" gives b,a,c,d. A missing or unknown target appends the id
// at the end. An unknown id, or a move before itself, returns the list as it was.
TEST(TabOrder, Moving) {
    const IDs ids{"a", "b", "c", "d"};
    struct Case { const char* name; std::string id; std::optional<std::string> before; IDs expected; };
    for (const auto& c : std::vector<Case>{
             {"forwards before a target", "a", "c", {"b", "a", "c", "d"}},
             {"backwards before a target", "d", "b", {"a", "d", "b", "c"}},
             {"before the first", "c", "a", {"c", "a", "b", "d"}},
             {"before the following one stays put", "b", "c", {"a", "b", "c", "d"}},
             {"no target appends", "b", std::nullopt, {"a", "c", "d", "b"}},
             {"unknown target appends", "a", "x", {"b", "c", "d", "a"}},
             {"before itself is unchanged", "b", "b", ids},
             {"an unknown id is unchanged", "x", "a", ids},
         })
        EXPECT_EQ(TabOrder::moving(c.id, c.before, ids), c.expected) << c.name;
    EXPECT_EQ(TabOrder::moving("a", std::nullopt, IDs{}), IDs{});
}

// The full raise is skipped in just one row: the group was active, it is already above the others,
// and nothing forces it. Setting force brings the raise back even then.
TEST(WindowRaisePolicy, OnlyTheActiveFrontGroupSkipsTheFullRaise) {
    struct Case { bool groupWasActive, groupAlreadyAboveOthers, force, expected; };
    for (const auto& c : std::vector<Case>{
             {true, true, false, false},
             {true, true, true, true},
             {false, true, false, true},
             {true, false, false, true},
             {false, false, false, true},
         })
        EXPECT_EQ(WindowRaisePolicy::requiresFullGroupRaise(c.groupWasActive, c.groupAlreadyAboveOthers, c.force), c.expected)
            << c.groupWasActive << c.groupAlreadyAboveOthers << c.force;
}

// The move callback reports failure for "b" and "d", so perform is expected to return exactly
// those ids in member order. Every member is moved before the one activation, and activation still
// happens once for an empty list.
TEST(GroupActivation, MovesEveryMemberThenActivatesOnce) {
    IDs events;
    auto move = [&](const std::string& id) {
        events.push_back("move " + id);
        return id != "b" && id != "d";
    };
    auto activate = [&] { events.push_back("activate"); };

    EXPECT_EQ(GroupActivation::perform(IDs{"a", "b", "c", "d"}, move, activate), (IDs{"b", "d"}));
    EXPECT_EQ(events, (IDs{"move a", "move b", "move c", "move d", "activate"}));

    events.clear();
    EXPECT_EQ(GroupActivation::perform(IDs{}, move, activate), IDs{});
    EXPECT_EQ(events, IDs{"activate"});
}
