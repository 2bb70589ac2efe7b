// Putting windows at frames against a desktop that clamps, applies late or refuses.
#include "ManagerFixture.h"

using namespace corvane;
using corvane::testing::ManagerFixture;

namespace {

// One terminal window. Call counts are reset after start(), so only the calls made by each test
// are counted.
class Move : public ManagerFixture {
protected:
    WindowElement element;
    WindowRef target;
    void SetUp() override {
        element = window(app("Terminal", "org.example.term"), "shell", {50, 60, 700, 500});
        start();
        target = listed(element);
        ASSERT_TRUE(target);
        desktop.resetCallCounts();
    }
};

TEST_F(Move, WritesOnlyWhenTheWindowIsNotAlreadyThere) {
    // A difference of half a point in x and in height counts as already there, so nothing is
    // written.
    EXPECT_TRUE(manager->move(target, {50.5, 60, 700, 499.5}));
    EXPECT_EQ(desktop.calls().writes(), 0);

    const Rect frame{200, 150, 640, 480};
    EXPECT_TRUE(manager->move(target, frame));
    // A change of both origin and size costs three writes: two position writes and one size write.
    EXPECT_EQ(desktop.calls().setPosition, 2);
    EXPECT_EQ(desktop.calls().setSize, 1);
    EXPECT_EQ(target->frame, frame);
    EXPECT_EQ(desktop.frame(element), frame);

    // Only moved, as a group dragged by its strip: one write.
    desktop.resetCallCounts();
    // Only the origin changes, since 480.5 is within half a point of 480, so a single position
    // write is made. The desktop stores a height of 480.
    const Rect moved{260, 190, 640, 480.5};
    EXPECT_TRUE(manager->move(target, moved));
    EXPECT_EQ(desktop.calls().setPosition, 1);
    EXPECT_EQ(desktop.calls().setSize, 0);
    EXPECT_EQ(desktop.frame(element), (Rect{260, 190, 640, 480}));
}

// With a size increment of 6×13 from a base of 4×4, the size 600×400 can't be reached exactly. The
// move still reports success, and target->frame keeps the requested frame. A repeat finds the
// window off target and writes all three again.
TEST_F(Move, ClampedSizeIsAcceptedAndSeenOnTheNextRead) {
    desktop.setSizeHints(element, {.increment = Size{6, 13}, .base = Size{4, 4}});
    EXPECT_TRUE(manager->move(target, {0, 0, 600, 400})) << "the window manager accepted the request";
    auto actual = desktop.frame(element);
    ASSERT_TRUE(actual);
    EXPECT_NE(actual->size, (Size{600, 400}));

    desktop.resetCallCounts();
    EXPECT_TRUE(manager->move(target, {0, 0, 600, 400}));
    EXPECT_EQ(desktop.calls().writes(), 3) << "still off target, so it asks again";
    EXPECT_EQ(target->frame, (Rect{0, 0, 600, 400}));
}

// The frame takes 0.2 s to appear. Once it has landed, the same move finds the window already
// there and writes nothing.
TEST_F(Move, LateFrameIsNotWrittenTwice) {
    desktop.faults(element).frameDelay = Seconds(0.2);
    const Rect frame{300, 300, 500, 400};
    EXPECT_TRUE(manager->move(target, frame));
    EXPECT_NE(desktop.frame(element), frame);
    clock.advance(Seconds(0.2));
    desktop.resetCallCounts();
    EXPECT_TRUE(manager->move(target, frame));
    EXPECT_EQ(desktop.calls().writes(), 0);
}

// A refused write makes the move fail after all three writes have been tried. target keeps the
// frame last read from the desktop.
TEST_F(Move, RefusedWriteFailsAndKeepsTheFrameRead) {
    desktop.faults(element).refusesFrameWrites = true;
    EXPECT_FALSE(manager->move(target, {0, 0, 300, 300}));
    EXPECT_EQ(desktop.calls().setPosition, 2) << "every write is attempted";
    EXPECT_EQ(desktop.calls().setSize, 1);
    EXPECT_EQ(target->frame, (Rect{50, 60, 700, 500}));
}

// When the current frame can't be read, all three writes are made rather than skipped.
TEST_F(Move, UnreadableFrameStillWrites) {
    desktop.faults(element).frame = ReadFault::wrongType;
    EXPECT_TRUE(manager->move(target, {10, 10, 400, 300}));
    EXPECT_EQ(desktop.calls().writes(), 3);
}

class StagedMove : public ManagerFixture {};

// For this Finder window, the position is written at once and the size later. A second move 0.1 s
// in supersedes the first. 0.05 s after it the size is still 700×500, and 0.15 s after it the
// second frame is in place in full.
TEST_F(StagedMove, SizeFollowsThePositionAndANewerMoveSupersedes) {
    auto element = window(app("Finder", "com.apple.finder"), "Home", {0, 0, 700, 500});
    start();
    auto finder = listed(element);

    EXPECT_TRUE(manager->move(finder, {100, 100, 600, 400}));
    EXPECT_EQ(desktop.frame(element), (Rect{100, 100, 700, 500})) << "position first";
    clock.advance(Seconds(0.1));
    EXPECT_TRUE(manager->move(finder, {200, 200, 500, 300}));
    clock.advance(Seconds(0.05));
    EXPECT_EQ(desktop.frame(element)->size, (Size{700, 500})) << "the superseded size step does nothing";
    clock.advance(Seconds(0.1));
    EXPECT_EQ(desktop.frame(element), (Rect{200, 200, 500, 300}));
    EXPECT_EQ(finder->frame, (Rect{200, 200, 500, 300}));
}

// On a staged move the refusal is reported after 0.15 s, with a status that names the application.
TEST_F(StagedMove, RefusedSizeReportsTheApplication) {
    auto element = window(app("Finder", "com.apple.finder"), "Home", {0, 0, 700, 500});
    start();
    auto finder = listed(element);
    desktop.faults(element).refusesFrameWrites = true;
    EXPECT_FALSE(manager->move(finder, {100, 100, 600, 400}));
    clock.advance(Seconds(0.15));
    EXPECT_EQ(manager->status(), L10n::text("Cannot resize %@. Check Accessibility permission.", {"Finder"}));
}

}  // namespace
