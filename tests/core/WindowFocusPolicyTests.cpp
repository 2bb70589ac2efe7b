/*
 * Covers two decisions of WindowFocusPolicy. The first is which window id counts as focused, given
 * the focused id the desktop reports, the frontmost process and a list of window candidates. The
 * second is whether an activation took effect.
 */
#include <gtest/gtest.h>

#include "core/WindowFocusPolicy.h"

using namespace corvane;

TEST(WindowFocusPolicy, FocusedWindowID) {
    // The named constants and row comments show the field order: the id, then the owning process,
    // then a main-window flag, then a focused flag.
    const WindowFocusCandidate other{"9-a", 9, true, true};
    const WindowFocusCandidate plain1{"7-a", 7, false, false}, plain2{"7-b", 7, false, false};
    const WindowFocusCandidate focused{"7-c", 7, false, true}, main{"7-d", 7, true, false};
    struct Case {
        std::optional<std::string> focusedID;
        std::optional<std::int32_t> frontmost;
        std::vector<WindowFocusCandidate> candidates;
        std::optional<std::string> expected;
    };
    // Resolution order: a reported focused id that matches a candidate wins. Otherwise, among the
    // frontmost process's candidates, the main window is taken, then the focused one, then the
    // first in list order. No frontmost process, or none of its windows, gives nullopt.
    for (const auto& c : std::vector<Case>{
             {"9-a", 7, {other, plain1}, "9-a"},                  // the desktop's focused window wins
             {"gone", 7, {other, plain1, focused}, "7-c"},        // an unknown focused id falls through
             {std::nullopt, 7, {plain1, focused, main}, "7-d"},   // main before focused
             {std::nullopt, 7, {plain1, focused}, "7-c"},         // focused before first
             {std::nullopt, 7, {other, plain1, plain2}, "7-a"},   // neither: first of the process
             {std::nullopt, 8, {other, plain1}, std::nullopt},    // frontmost process has no window
             {std::nullopt, std::nullopt, {other}, std::nullopt},
             {"gone", std::nullopt, {}, std::nullopt},
         })
        EXPECT_EQ(WindowFocusPolicy::focusedWindowID(c.focusedID, c.frontmost, c.candidates), c.expected)
            << c.focusedID.value_or("-") << " frontmost " << c.frontmost.value_or(-1);
}

// Activation counts only when the target process is frontmost and its window reports focus. An
// unknown frontmost process fails.
TEST(WindowFocusPolicy, ActivationSucceeded) {
    struct Case { std::int32_t target; std::optional<std::int32_t> frontmost; bool focused; bool expected; };
    for (const auto& c : std::vector<Case>{
             {7, 7, true, true},
             {7, 7, false, false},
             {7, 8, true, false},
             {7, std::nullopt, true, false},
         })
        EXPECT_EQ(WindowFocusPolicy::activationSucceeded(c.target, c.frontmost, c.focused), c.expected)
            << c.target << " " << c.frontmost.value_or(-1) << " " << c.focused;
}
