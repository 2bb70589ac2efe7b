/*
 * WindowDragLayoutPolicy is exercised as a small state machine seeded with the frame at drag
 * start. Each update takes the current frame, the pointer and the screen found under it, then sets
 * revealedScreen and isCancelled. A screen is revealed only while the pointer lies inside it and
 * the window size still matches the start. A size change or cancel() turns the drag off for the
 * rest of its life.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/WindowDragLayoutPolicy.h"

using namespace corvane;

TEST(WindowDragLayoutPolicy, RevealsTheScreenUnderThePointerUntilTheWindowIsResized) {
    const Rect start{100, 100, 800, 600};
    const Rect primary{0, 0, 1920, 1080};
    struct Case {
        const char* name;
        Rect frame;
        Point pointer;
        std::optional<Rect> screen;
        std::optional<Rect> revealed;
        bool cancelled;
    };
    // Moving the window without resizing keeps the reveal. A width 1.5 off still counts as the
    // same size, while 2 off in either direction cancels. A pointer at x 1920 is outside a screen
    // of width 1920, so that edge is exclusive.
    for (const auto& c : std::vector<Case>{
             {"pointer on the screen", start, {10, 500}, primary, primary, false},
             {"window moved, same size", {300, 400, 800, 600}, {10, 500}, primary, primary, false},
             {"pointer on no screen", start, {-5, 500}, std::nullopt, std::nullopt, false},
             {"pointer outside the screen given", start, {1920, 500}, primary, std::nullopt, false},
             {"width 1.5 off", {100, 100, 801.5, 600}, {10, 500}, primary, primary, false},
             {"width 2 off", {100, 100, 802, 600}, {10, 500}, primary, std::nullopt, true},
             {"height 2 smaller", {100, 100, 800, 598}, {10, 500}, primary, std::nullopt, true},
         }) {
        // Each row starts from a fresh state so that one row's cancellation cannot carry over to
        // the next.
        WindowDragLayoutPolicy state(start);
        state.update(c.frame, c.pointer, c.screen);
        EXPECT_EQ(state.revealedScreen, c.revealed) << c.name;
        EXPECT_EQ(state.isCancelled, c.cancelled) << c.name;
    }
}

TEST(WindowDragLayoutPolicy, LeavingEveryScreenClearsWhatWasRevealedAndACancelledDragStaysOff) {
    const Rect primary{0, 0, 1920, 1080};
    WindowDragLayoutPolicy state({100, 100, 800, 600});
    state.update({100, 100, 800, 600}, {10, 500}, primary);
    ASSERT_EQ(state.revealedScreen, primary);
    state.update({100, 100, 800, 600}, {-40, 500}, std::nullopt);
    EXPECT_EQ(state.revealedScreen, std::nullopt);

    state.update({100, 100, 800, 600}, {10, 500}, primary);
    state.cancel();
    EXPECT_EQ(state.revealedScreen, std::nullopt);
    state.update({100, 100, 800, 600}, {10, 500}, primary);
    EXPECT_TRUE(state.isCancelled);
    EXPECT_EQ(state.revealedScreen, std::nullopt) << "nothing revives a cancelled drag";

    // The width grows by 100 and is then restored. Cancellation is sticky rather than recomputed
    // from the latest frame.
    WindowDragLayoutPolicy resized({100, 100, 800, 600});
    resized.update({100, 100, 900, 600}, {10, 500}, primary);
    resized.update({100, 100, 800, 600}, {10, 500}, primary);
    EXPECT_TRUE(resized.isCancelled) << "a size back where it was does not revive it";
    EXPECT_EQ(resized.revealedScreen, std::nullopt);
}
