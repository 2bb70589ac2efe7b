/*
 * Tests takeMatchingCGWindow. It picks a window number from a pool of snapshots for a process,
 * title and frame, and removes the chosen entry so that the number cannot be handed out twice.
 */
#include <gtest/gtest.h>

#include "core/WindowNumberPairing.h"

using namespace corvane;

TEST(WindowNumberPairing, TakeMatchingCGWindow) {
    const std::vector<CGWindowSnapshot> pool{
        {10, 7, "Notes", {0, 0, 800, 600}},
        {11, 7, "Notes", {900, 0, 800, 600}},
        {12, 7, "Draft", {10, 10, 800, 600}},
        {13, 8, "Notes", {0, 0, 800, 600}},
    };
    // Selection keeps the process's entries, narrows to same-titled ones if any exist, then takes
    // the nearest frame. An empty or unmatched title falls back to every window of the process. An
    // unknown process gives nullopt and leaves the pool intact.
    struct Case { std::int32_t pid; std::string title; Rect frame; std::optional<std::uint32_t> expected; };
    for (const auto& c : std::vector<Case>{
             {7, "Notes", {905, 0, 800, 600}, 11},
             {7, "Notes", {10, 10, 800, 600}, 10},  // the title narrows before distance counts
             {7, "", {10, 10, 800, 600}, 12},       // no title: nearest of the process
             {7, "Other", {10, 10, 800, 600}, 12},  // no title match: all of the process
             {9, "Notes", {0, 0, 800, 600}, std::nullopt},
         }) {
        auto remaining = pool;
        auto number = takeMatchingCGWindow(c.pid, c.title, c.frame, remaining);
        EXPECT_EQ(number, c.expected) << c.pid << " " << c.title << " " << c.frame;
        // Exactly one entry disappears when a number is returned, and none otherwise.
        EXPECT_EQ(remaining.size(), pool.size() - (number ? 1 : 0));
        for (const auto& s : remaining) EXPECT_NE(std::optional(s.number), number);
    }
}

TEST(WindowNumberPairing, SameTitledWindowsGetDifferentNumbers) {
    std::vector<CGWindowSnapshot> pool{{20, 7, "Terminal", {0, 0, 800, 600}}, {21, 7, "Terminal", {100, 100, 800, 600}}};
    // The first window enumerated is nearer to the second entry; the other window takes what is left.
    EXPECT_EQ(takeMatchingCGWindow(7, "Terminal", {90, 90, 800, 600}, pool), 21u);
    EXPECT_EQ(takeMatchingCGWindow(7, "Terminal", {95, 95, 800, 600}, pool), 20u);
    EXPECT_EQ(takeMatchingCGWindow(7, "Terminal", {95, 95, 800, 600}, pool), std::nullopt);
}

// Entries 30 and 31 are both 10 away from x 10, so the tie goes to the one earlier in the pool.
TEST(WindowNumberPairing, EqualDistanceTakesTheEarlierEntry) {
    std::vector<CGWindowSnapshot> pool{{30, 7, "", {0, 0, 800, 600}}, {31, 7, "", {20, 0, 800, 600}}};
    EXPECT_EQ(takeMatchingCGWindow(7, "", {10, 0, 800, 600}, pool), 30u);
}
