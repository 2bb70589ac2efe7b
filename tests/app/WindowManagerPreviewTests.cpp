// The Alt+Tab switcher on the simulated desktop: the cycle of Alt, Tab and the other keys, the
// keyboard held while it is open, choosing, searching, the card controls and window images.
#include "SwitcherFixture.h"

using namespace corvane;
using corvane::testing::SwitcherFixture;

namespace {

class Switcher : public SwitcherFixture {
protected:
    std::int32_t editor = 0, viewer = 0;
    WindowElement notes, todo, photo;

    void SetUp() override {
        editor = app("Editor", "org.example.editor");
        viewer = app("Viewer", "org.example.viewer");
        notes = window(editor, "notes", {100, 100, 800, 600});
        todo = window(editor, "todo", {150, 150, 800, 600});
        photo = window(viewer, "photo", {900, 200, 600, 500});  // in front, active
        settings.setValue("recentWindowOrderEnabled", false);
        settings.setValue("applicationPriorityEnabled", false);
        startWithSwitcher();
    }
    bool isOpen() const { return manager->windowPreview().isVisible(); }
};

TEST_F(Switcher, AltTabOpensOnTheWindowBehindTabCyclesAndReleasingAltSwitches) {
    altTab();
    ASSERT_TRUE(isOpen()) << manager->status();
    EXPECT_EQ(preview.titles(), (std::vector<std::string>{"photo", "todo", "notes"})) << "front to back";
    EXPECT_EQ(preview.selectedTitle(), "todo") << "the window behind the current one";
    EXPECT_TRUE(desktop.keyboardHeld());
    EXPECT_EQ(manager->status(), "Release Alt to switch · Press Tab to cycle · Esc to cancel");

    press(KeyCode::tab);
    EXPECT_EQ(preview.selectedTitle(), "notes");
    hold(alt | shift);
    press(KeyCode::tab);
    hold(alt);
    EXPECT_EQ(preview.selectedTitle(), "todo");
    press(KeyCode::tab);
    press(KeyCode::tab);
    EXPECT_EQ(preview.selectedTitle(), "photo") << "Tab wraps around";
    press(KeyCode::tab);
    press(KeyCode::tab);

    hold(0);
    EXPECT_FALSE(isOpen());
    EXPECT_FALSE(desktop.keyboardHeld()) << "the keyboard is given back";
    EXPECT_EQ(desktop.activeWindow(), notes);
    EXPECT_TRUE(keysThatReachedWindows().empty()) << "Tab never reached a window";
}

TEST_F(Switcher, ReturnAndEscapeEndTheCycleAndNeverReachTheWindowInFront) {
    altTab();
    press(KeyCode::escape);
    EXPECT_FALSE(isOpen());
    EXPECT_FALSE(desktop.keyboardHeld());
    EXPECT_EQ(desktop.activeWindow(), photo) << "Escape cancels";
    press(KeyCode::tab);
    EXPECT_FALSE(isOpen()) << "Alt is still held from the cycle Escape ended";
    EXPECT_EQ(keysThatReachedWindows(), (std::vector<std::uint16_t>{}));

    hold(0);
    altTab();
    ASSERT_TRUE(isOpen()) << "a new cycle after Alt was let go";
    press(KeyCode::tab);
    press(KeyCode::returnKey);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(desktop.activeWindow(), notes);
    hold(0);
    EXPECT_EQ(desktop.activeWindow(), notes) << "letting go of Alt after Return chooses nothing more";
    EXPECT_TRUE(keysThatReachedWindows().empty());
}

TEST_F(Switcher, TypingWithoutSearchGoesNowhereAndArrowsMoveInTheGrid) {
    altTab();
    press(40, "k");
    press(KeyCode::rightArrow);
    EXPECT_EQ(preview.selectedTitle(), "notes");
    press(KeyCode::leftArrow);
    press(KeyCode::leftArrow);
    EXPECT_EQ(preview.selectedTitle(), "photo");
    EXPECT_TRUE(keysThatReachedWindows().empty()) << "the switcher holds the keyboard";
    EXPECT_TRUE(preview.typed.empty());
}

TEST_F(Switcher, SearchFiltersTheCardsAndReleasingAltNoLongerSwitches) {
    altTab();
    const double closedHeight = preview.frame->height();
    press(KeyCode::s, "s");
    EXPECT_TRUE(manager->windowPreview().model().isSearching);
    EXPECT_EQ(preview.frame->height(), closedHeight + 90) << "room for the search field";
    EXPECT_TRUE(preview.typed.empty()) << "Alt+S starts the search and types nothing";
    hold(0);
    EXPECT_TRUE(isOpen()) << "releasing Alt while searching does not switch";

    press(31, "o");
    press(17, "t");
    EXPECT_EQ(preview.searchText, "ot");
    EXPECT_EQ(preview.titles(), (std::vector<std::string>{"photo", "notes"}));
    EXPECT_EQ(preview.selectedTitle(), "photo") << "the selected card was filtered out";
    press(KeyCode::leftArrow);
    EXPECT_EQ(preview.typed.back().keyCode, KeyCode::leftArrow) << "left and right move the text cursor";
    press(KeyCode::tab);
    EXPECT_EQ(preview.selectedTitle(), "notes");
    press(14, "e");
    EXPECT_EQ(preview.titles(), (std::vector<std::string>{"notes"}));
    press(KeyCode::returnKey);
    EXPECT_FALSE(isOpen());
    EXPECT_FALSE(desktop.keyboardHeld());
    EXPECT_EQ(desktop.activeWindow(), notes);
    EXPECT_TRUE(keysThatReachedWindows().empty());
}

TEST_F(Switcher, AClickOutsideThePanelCancelsAndOneOnACardChoosesIt) {
    altTab();
    ASSERT_TRUE(preview.frame);
    const Rect panel = *preview.frame;
    desktop.userClick({panel.midX(), panel.midY()});
    clock.runPending();
    EXPECT_TRUE(isOpen()) << "a click on the panel is the panel's";
    desktop.userClick({panel.minX() - 5, panel.midY()});
    clock.runPending();
    EXPECT_FALSE(isOpen());
    EXPECT_FALSE(desktop.keyboardHeld());
    EXPECT_EQ(desktop.activeWindow(), photo);

    hold(0);
    altTab();
    preview.clickCard(2);
    EXPECT_FALSE(isOpen());
    EXPECT_FALSE(desktop.keyboardHeld());
    EXPECT_EQ(desktop.activeWindow(), notes);
    hold(0);
    EXPECT_EQ(desktop.activeWindow(), notes);
}

TEST_F(Switcher, ACardControlKeepsTheSwitcherOpenRefreshingAndAltThenOnlyCloses) {
    altTab();
    preview.useControl(id(notes), WindowPreviewControlAction::minimizeWindow);
    EXPECT_EQ(manager->status(), "Minimized notes");
    EXPECT_EQ(desktop.isMinimized(notes), true);
    EXPECT_TRUE(isOpen());
    desktop.userClose(todo);
    clock.advance(Seconds(0.6));
    EXPECT_EQ(preview.titles(), (std::vector<std::string>{"photo", "notes"})) << "the refresh drops the closed window";
    EXPECT_EQ(preview.selectedTitle(), "notes") << "the selection stays at its place when its window is gone";
    hold(0);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(desktop.activeWindow(), photo) << "releasing Alt after a control closes without switching";
    EXPECT_EQ(desktop.isMinimized(notes), true);
}

TEST_F(Switcher, ControlsReportRefusals) {
    altTab();
    desktop.setControlDenied(true);
    preview.useControl(id(todo), WindowPreviewControlAction::toggleZoomWindow);
    EXPECT_EQ(manager->status(), "Editor did not allow this window to be resized");
    preview.useControl(id(todo), WindowPreviewControlAction::closeApplication);
    EXPECT_EQ(manager->status(), "Editor did not allow the application to be closed");
    desktop.setControlDenied(false);
    preview.useControl(id(todo), WindowPreviewControlAction::closeApplication);
    EXPECT_EQ(manager->status(), "Closing Editor");
    clock.runPending();
    EXPECT_FALSE(desktop.exists(todo));
    EXPECT_FALSE(desktop.exists(notes)) << "every window of the application is asked to close";
    EXPECT_TRUE(desktop.exists(photo));
}

TEST_F(Switcher, WindowImagesAreKeptForWindowsThatShowNothingNow) {
    EXPECT_TRUE(desktop.imagesKeptReady()) << "thumbnails are the default style";
    altTab();
    ASSERT_TRUE(preview.shown);
    for (const auto& item : preview.shown->items()) EXPECT_TRUE(item.thumbnail) << item.title;
    const auto notesImage = preview.shown->items()[2].thumbnail;
    EXPECT_LE(notesImage->width, 330);
    EXPECT_LE(notesImage->height, 218);
    press(KeyCode::escape);
    hold(0);

    desktop.userMinimize(notes, true);
    altTab();
    ASSERT_EQ(preview.titles().back(), "notes");
    EXPECT_EQ(preview.shown->items().back().thumbnail, notesImage) << "a minimised window keeps its last image";
    EXPECT_GT(manager->windowPreview().thumbnailBytes(), 0u);
}

TEST_F(Switcher, ThePanelOpensWithKeptImagesAndTakesFreshOnesOnceOnScreen) {
    hold(alt);
    press(KeyCode::tab);
    ASSERT_TRUE(preview.shown);
    const int captures = desktop.captureCount();
    for (const auto& item : preview.shown->items()) EXPECT_FALSE(item.thumbnail) << "nothing kept yet: " << item.title;
    preview.expose();
    EXPECT_GT(desktop.captureCount(), captures);
    for (const auto& item : preview.shown->items()) EXPECT_TRUE(item.thumbnail) << item.title;
    press(KeyCode::escape);
    hold(0);

    hold(alt);
    press(KeyCode::tab);
    ASSERT_TRUE(preview.shown);
    for (const auto& item : preview.shown->items()) EXPECT_TRUE(item.thumbnail) << "kept from before: " << item.title;
}

TEST_F(Switcher, WithoutWindowImagesTheCardsShowIconsAndSaySo) {
    desktop.setThumbnailsAvailable(false);
    altTab();
    ASSERT_TRUE(isOpen());
    for (const auto& item : preview.shown->items()) EXPECT_FALSE(item.thumbnail);
    EXPECT_EQ(manager->status(), "Thumbnails unavailable; showing app icons. Change the style in Alt+Tab settings.");
}

TEST_F(Switcher, OtherStylesTakeNoImages) {
    manager->setWindowPreviewStyle(WindowPreviewStyle::titles);
    EXPECT_EQ(manager->status(), "Alt+Tab appearance changed to Title list");
    EXPECT_EQ(settings.stringValue("windowPreviewStyle"), "titles");
    EXPECT_FALSE(desktop.imagesKeptReady());
    const int captures = desktop.captureCount();
    altTab();
    EXPECT_EQ(desktop.captureCount(), captures);
    EXPECT_EQ(preview.shown->style, WindowPreviewStyle::titles);
    EXPECT_EQ(preview.shown->columnCount, 1);
    EXPECT_EQ(manager->status(), "Release Alt to switch · Press Tab to cycle · Esc to cancel");
}

TEST_F(Switcher, ThePanelIsCentredOnTheScreenUnderThePointer) {
    desktop.setScreens(SimulatedDesktop::screensWithSecondaryAbove());
    const auto screens = desktop.screens();
    desktop.setPointerLocation({screens[1].frame.midX(), screens[1].frame.midY()});
    altTab();
    ASSERT_TRUE(preview.frame);
    const Rect visible = screens[1].visibleFrame;
    EXPECT_NEAR(preview.frame->midX(), visible.midX(), 0.5);
    EXPECT_NEAR(preview.frame->midY(), visible.midY(), 0.5);
    EXPECT_EQ(preview.frame->width(), 3 * 236 + 32 + 2 * 12);
    EXPECT_EQ(preview.frame->height(), 235 + 32 + 28);
}

TEST_F(Switcher, UnderAScaleFactorThePanelIsMeasuredInPoints) {
    preview.pixelsPerPoint = 2;
    altTab();
    ASSERT_TRUE(preview.frame);
    EXPECT_EQ(preview.frame->width(), 2 * (3 * 236 + 32 + 2 * 12));
    EXPECT_LE(preview.shown->items()[0].thumbnail->width, 660);
}

TEST_F(Switcher, NothingToShowSaysSoAndWaitsForAltToBeLetGo) {
    desktop.terminateApplication(editor);
    desktop.terminateApplication(viewer);
    clock.runPending();
    altTab();
    EXPECT_FALSE(isOpen());
    EXPECT_FALSE(desktop.keyboardHeld());
    EXPECT_EQ(manager->status(), "No windows are available for preview");
    window(app("Other", "org.example.other"), "late");
    press(KeyCode::tab);
    EXPECT_FALSE(isOpen()) << "nothing until Alt is released";
    hold(0);
    altTab();
    EXPECT_TRUE(isOpen());
}

TEST_F(Switcher, OneWindowIsPreselectedAndChosen) {
    desktop.terminateApplication(editor);
    clock.runPending();
    altTab();
    EXPECT_EQ(preview.selectedTitle(), "photo");
    hold(0);
    EXPECT_EQ(desktop.activeWindow(), photo);
}

TEST_F(Switcher, AChosenWindowThatWentAwayIsIgnored) {
    altTab();
    desktop.userClose(todo);
    hold(0);
    EXPECT_FALSE(isOpen());
    EXPECT_FALSE(desktop.keyboardHeld());
    EXPECT_EQ(desktop.activeWindow(), photo);
}

TEST_F(Switcher, AKeyboardHeldElsewhereStillLetsAltEndTheCycle) {
    desktop.setKeyboardHeldElsewhere(true);
    altTab();
    ASSERT_TRUE(isOpen());
    EXPECT_FALSE(desktop.keyboardHeld());
    hold(0);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(desktop.activeWindow(), todo);
}

}  // namespace
