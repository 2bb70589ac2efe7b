// Screen-region layouts by dragging the layout button of a strip or of a badge: the preview
// follows the pointer and the release lays the group or the window out; Escape, a resize during
// the drag, or a release off every screen applies nothing.
#include "ManagerFixture.h"
#include "core/GroupLayout.h"

using namespace corvane;
using corvane::testing::ManagerFixture;
using corvane::testing::RecordingBadge;
using corvane::testing::RecordingCloseConfirmation;
using corvane::testing::RecordingOutline;

namespace {

// A group of a and b sits on the primary screen. loose is activated last, so it holds the focus
// and the badge. The clock advances let the group's activation checks and loose's activation
// settle before each test.
class LayoutDrags : public ManagerFixture {
protected:
    std::int32_t editor = 0;
    WindowElement a, b, loose;
    GroupRef group;
    // The primary screen, and a shorter one to its right: below it lies no screen at all.
    const Screen primary{"primary", {0, 0, 1920, 1080}, {0, 32, 1920, 1048}};
    const Screen side{"side", {1920, 0, 1280, 720}, {1920, 0, 1280, 720}};
    static constexpr Point leftHalf{400, 540}, rightHalf{1536, 540}, middle{960, 540}, offScreen{2000, 900};

    void SetUp() override {
        desktop.setScreens({primary, side});
        editor = app("Editor", "org.example.editor");
        a = window(editor, "a", {300, 300, 800, 500});
        b = window(editor, "b", {350, 320, 800, 500});
        // loose is opened directly rather than through window(), with an explicit title bar height
        // of 29.
        loose = desktop.openWindow({.pid = editor, .frame = {500, 100, 700, 400}, .title = "loose", .titleBarHeight = 29});
        start();
        group = makeGroup({a, b});
        clock.advance(Seconds(0.5));  // the activation and its checks are done
        desktop.userActivate(loose);
        clock.advance(Seconds(0.4));
    }
    RecordingOutline& preview() { return panels.layoutPreview; }
    // The left half of the primary screen's usable area, below the strip's room.
    const Rect groupOnTheLeft{0, 32 + 43, 960, 1048 - 43};
};

// Beginning in the middle shows no preview. Moving into the left half shows an outline with the
// region's label, while the windows stay put. Releasing hides the outline, and the layout lands
// once pending work runs.
TEST_F(LayoutDrags, AStripsLayoutDragPreviewsTheRegionAndTheReleaseLaysTheGroupOutThere) {
    const Rect before = group->frame;
    strips.beginLayoutDrag(group->id, middle);
    EXPECT_EQ(preview().current, std::nullopt) << "the middle band offers no layout";
    strips.moveLayoutDrag(leftHalf);
    EXPECT_EQ(preview().current, (RecordingOutline::Shown{groupOnTheLeft, L10n::text("Left Half")}));
    EXPECT_EQ(group->frame, before) << "nothing moves during the drag";
    strips.endLayoutDrag(leftHalf);
    EXPECT_EQ(preview().current, std::nullopt);
    clock.runPending();
    EXPECT_EQ(group->frame, groupOnTheLeft);
    EXPECT_EQ(desktop.frame(a), groupOnTheLeft);
    EXPECT_EQ(desktop.frame(b), groupOnTheLeft);
    EXPECT_EQ(manager->status(), L10n::text("Left Half"));
}

// Three drags apply nothing: a release with no point (Escape), a release off every screen, and a
// drag during which a member's size changed.
TEST_F(LayoutDrags, EscapeAResizeOrAReleaseOffEveryScreenAppliesNothing) {
    const Rect before = group->frame;
    strips.beginLayoutDrag(group->id, middle);
    strips.moveLayoutDrag(leftHalf);
    ASSERT_TRUE(preview().current);
    strips.endLayoutDrag(std::nullopt);
    EXPECT_EQ(preview().current, std::nullopt) << "Escape";
    clock.runPending();
    EXPECT_EQ(group->frame, before);

    strips.beginLayoutDrag(group->id, middle);
    strips.moveLayoutDrag(leftHalf);
    ASSERT_TRUE(preview().current);
    strips.moveLayoutDrag(offScreen);
    EXPECT_EQ(preview().current, std::nullopt) << "off every screen the preview goes";
    strips.endLayoutDrag(offScreen);
    clock.runPending();
    EXPECT_EQ(group->frame, before) << "and so does what was under the pointer before";

    strips.beginLayoutDrag(group->id, middle);
    strips.moveLayoutDrag(leftHalf);
    // a is widened by 40 during the drag, so the next move drops the preview. Restoring the old
    // frame doesn't revive the drag, and the release lays nothing out.
    desktop.userSetFrame(a, {before.origin, {before.width() + 40, before.height()}});
    strips.moveLayoutDrag(leftHalf);
    EXPECT_EQ(preview().current, std::nullopt) << "someone resizes the window: the drag is off";
    desktop.userSetFrame(a, before);
    strips.moveLayoutDrag(leftHalf);
    strips.endLayoutDrag(leftHalf);
    clock.runPending();
    EXPECT_EQ(group->frame, before);
}

// A badge drag begun while a strip drag is under way cancels the strip drag. The badge drag starts
// 5 points inside the badge's right edge, at its vertical middle. It lays out loose alone, using
// the full right half of the usable area with no strip room, and the group keeps its frame.
TEST_F(LayoutDrags, TheBadgesLayoutDragLaysOutItsWindowAloneAndCancelsADragBeforeIt) {
    strips.beginLayoutDrag(group->id, middle);
    strips.moveLayoutDrag(leftHalf);
    const Rect before = group->frame;

    ASSERT_TRUE(panels.badge.frame) << "loose has the focus and its badge";
    const auto& drag = panels.badge.actions().layoutDrag;
    drag.onBegin({panels.badge.frame->maxX() - 5, panels.badge.frame->midY()});
    drag.onMove(rightHalf);
    const Rect rightHalfOfPrimary{960, 32, 960, 1048};
    EXPECT_EQ(preview().current, (RecordingOutline::Shown{rightHalfOfPrimary, L10n::text("Right Half")}))
        << "no room for a strip above a window alone";
    drag.onEnd(rightHalf);
    strips.endLayoutDrag(leftHalf);  // the strip's drag was cancelled by the badge's
    clock.runPending();
    EXPECT_EQ(desktop.frame(loose), rightHalfOfPrimary);
    EXPECT_EQ(group->frame, before);
    EXPECT_EQ(manager->status(), L10n::text("Window layout applied"));
}

// loose joins the group after the release but before pending work runs. The pending layout is then
// not applied, and loose ends on the group's frame.
TEST_F(LayoutDrags, AWindowThatJoinedAGroupBeforeTheLayoutLandsIsLeftToItsGroup) {
    const auto& drag = panels.badge.actions().layoutDrag;
    drag.onBegin({panels.badge.frame->maxX() - 5, panels.badge.frame->midY()});
    drag.onMove(rightHalf);
    drag.onEnd(rightHalf);
    strips.dropTab(group->id, id(loose));
    clock.runPending();
    EXPECT_EQ(desktop.frame(loose), group->frame);
}

}  // namespace
