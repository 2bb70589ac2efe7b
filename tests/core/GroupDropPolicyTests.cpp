/*
 * Covers two drag-and-group decisions. The first finds which window title bar or group strip, if
 * any, under the pointer accepts a dragged window. The second works out the remaining members, the
 * new selection and whether the group dissolves when one tab detaches. Candidates are listed front
 * to back, so the first one under the pointer hides everything behind it.
 */
#include <gtest/gtest.h>

#include "core/GroupDetachmentPolicy.h"
#include "core/WindowGroupDropPolicy.h"

using namespace corvane;
using Candidate = WindowGroupDropPolicy::Candidate;

TEST(WindowGroupDropPolicy, Target) {
    // A fresh random id marks the strip candidate. The strip case expects that same candidate back
    // unchanged.
    const Uuid strip = Uuid::random();
    // Its accepted drop area is the top 28 points. The first case expects the returned candidate's
    // frame cut to {100, 100, 800, 28}, so y 120 hits and y 140 does not.
    const Candidate tall{"w-tall", {100, 100, 800, 600}, std::nullopt};
    // At only 20 high, this window's whole height counts as its bar. The expected frame is
    // returned uncut, and y 119 still falls inside it.
    const Candidate low{"w-low", {100, 100, 400, 20}, std::nullopt};
    // This id is passed in the grouped set at the call below, so its title bar is never a target,
    // and a drag starting from it ignores strips.
    const Candidate grouped{"w-grouped", {100, 100, 800, 600}, std::nullopt};
    const Candidate stripPanel{std::nullopt, {100, 60, 800, 40}, strip};
    // This candidate has neither an id nor a strip. In front of a window, it blocks the window's
    // title bar behind it.
    const Candidate ownPanel{std::nullopt, {100, 100, 300, 300}, std::nullopt};
    const Candidate unlisted{std::nullopt, {100, 100, 800, 600}, std::nullopt};
    const Candidate dragged{"w-dragged", {100, 100, 800, 600}, std::nullopt};
    struct Case {
        const char* name;
        std::string source;
        Point pointer;
        std::vector<Candidate> frontToBack;
        std::optional<Candidate> expected;
    };
    for (const auto& c : std::vector<Case>{
             {"20 below the top: the title bar", "w-dragged", {300, 120}, {tall},
              Candidate{"w-tall", {100, 100, 800, 28}, std::nullopt}},
             {"40 below the top: inside the window", "w-dragged", {300, 140}, {tall}, std::nullopt},
             {"a low window's bar is its height", "w-dragged", {300, 119}, {low},
              Candidate{"w-low", {100, 100, 400, 20}, std::nullopt}},
             {"a group member's title bar", "w-dragged", {300, 110}, {grouped}, std::nullopt},
             {"a strip", "w-dragged", {300, 70}, {stripPanel, tall}, stripPanel},
             {"a window in front of the strip hides it", "w-dragged", {300, 70}, {Candidate{"w-tall", {100, 50, 800, 600}, std::nullopt}, stripPanel},
              Candidate{"w-tall", {100, 50, 800, 28}, std::nullopt}},
             {"an own panel blocks what lies behind", "w-dragged", {300, 110}, {ownPanel, tall}, std::nullopt},
             {"an unlisted window", "w-dragged", {300, 110}, {unlisted}, std::nullopt},
             {"its own title bar", "w-dragged", {300, 110}, {dragged, tall}, std::nullopt},
             {"a grouped window is not dragged by a badge", "w-grouped", {300, 70}, {stripPanel}, std::nullopt},
             {"nothing under the pointer", "w-dragged", {50, 50}, {tall, stripPanel}, std::nullopt},
         })
        EXPECT_EQ(WindowGroupDropPolicy::target(c.source, c.pointer, c.frontToBack, {"w-grouped"}), c.expected) << c.name;
}

// The expected transition holds the members left, the tab selected afterwards and whether the
// group dissolves. Detaching the selected middle tab selects the next one, and detaching the
// selected last tab selects the new last one. Detaching a tab behind keeps the front tab. One tab
// left, or none, dissolves the group, and an id that is not a member gives no transition.
TEST(GroupDetachmentPolicy, Transition) {
    using IDs = std::vector<std::string>;
    using T = GroupDetachmentTransition<std::string>;
    struct Case {
        const char* name;
        std::string detaching;
        IDs members;
        std::string selected;
        std::optional<T> expected;
    };
    for (const auto& c : std::vector<Case>{
             {"front middle tab: the next one", "b", {"a", "b", "c"}, "b", T{{"a", "c"}, "c", false}},
             {"front last tab: the new last one", "c", {"a", "b", "c"}, "c", T{{"a", "b"}, "b", false}},
             {"a tab behind: the front stays", "b", {"a", "b", "c"}, "a", T{{"a", "c"}, "a", false}},
             {"one of two dissolves", "a", {"a", "b"}, "a", T{{"b"}, "b", true}},
             {"the only tab", "a", {"a"}, "a", T{{}, std::nullopt, true}},
             {"not a member", "x", {"a", "b"}, "a", std::nullopt},
         })
        EXPECT_EQ(GroupDetachmentPolicy::transition<std::string>(c.detaching, c.members, c.selected), c.expected) << c.name;
}
