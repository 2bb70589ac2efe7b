// The Alt+Tab switcher on the simulated desktop: the cycle of Alt, Tab and the other keys, the
// keyboard held while it is open, choosing, searching, the card controls and window images.
#include <functional>
#include <map>

#include "SwitcherFixture.h"

using namespace corvane;
using corvane::testing::SwitcherFixture;

namespace {

class Switcher : public SwitcherFixture {
protected:
    // Process identifiers of the two applications, set in SetUp and passed to window() and
    // terminateApplication().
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
    // Reads the manager's own open state, which can differ from preview.shown, the panel still
    // drawn on screen; TheClosedPanelStaysUpUntilTheChosenWindowIsActive relies on that
    // difference.
    bool isOpen() const { return manager->windowPreview().isVisible(); }
};

TEST_F(Switcher, AltTabOpensOnTheWindowBehindTabCyclesAndReleasingAltSwitches) {
    altTab();
    ASSERT_TRUE(isOpen()) << manager->status();
    EXPECT_EQ(preview.titles(), (std::vector<std::string>{"photo", "todo", "notes"})) << "front to back";
    // The selection starts one card behind the front window, so a single Alt+Tab and release goes
    // to the window used before.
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

    // hold(0) lets go of every modifier, which ends the cycle with the selected card chosen.
    hold(0);
    EXPECT_FALSE(isOpen());
    EXPECT_FALSE(desktop.keyboardHeld()) << "the keyboard is given back";
    EXPECT_EQ(desktop.activeWindow(), notes);
    // Every Tab was taken by the switcher while it held the keyboard.
    EXPECT_TRUE(keysThatReachedWindows().empty()) << "Tab never reached a window";
}

TEST_F(Switcher, TheClosedPanelStaysUpUntilTheChosenWindowIsActive) {
    // The window manager answers late, or never (it refuses the focus).
    for (const auto delay : {Seconds(0.05), Seconds(10)}) {
        // focusDelay holds back the moment the chosen window becomes active, for every window.
        desktop.globalFaults().focusDelay = delay;
        altTab();
        hold(0);
        EXPECT_FALSE(isOpen());
        EXPECT_FALSE(desktop.keyboardHeld());
        EXPECT_TRUE(preview.shown) << "still on screen while the choice is on its way";
        clock.advance(Seconds(0.04));
        EXPECT_TRUE(preview.shown);
        clock.advance(Seconds(0.02));
        EXPECT_EQ(!preview.shown, delay < Seconds(1)) << "down as the window comes";
        clock.advance(Seconds(0.1));
        EXPECT_FALSE(preview.shown) << "and in any case a moment later";
        // Lets the 10 s activation land before the next pass, so one pass's late focus cannot
        // reach the next.
        clock.advance(Seconds(11));
    }
    desktop.globalFaults().focusDelay = Seconds(0);
    altTab();
    press(KeyCode::escape);
    // A cancel chooses nothing, so there is no window to wait for.
    EXPECT_FALSE(preview.shown) << "a cancel takes it down at once";
}

TEST_F(Switcher, ReturnAndEscapeEndTheCycleAndNeverReachTheWindowInFront) {
    altTab();
    press(KeyCode::escape);
    EXPECT_FALSE(isOpen());
    EXPECT_FALSE(desktop.keyboardHeld());
    // Escape closes without choosing: photo, the window in front before the cycle, stays active.
    EXPECT_EQ(desktop.activeWindow(), photo) << "Escape cancels";
    // Alt is still down from the cancelled cycle, so Tab must open nothing until Alt is let go
    // once.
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
    // The cycle ended with Return, so the later release must not choose a second time.
    EXPECT_EQ(desktop.activeWindow(), notes) << "letting go of Alt after Return chooses nothing more";
    EXPECT_TRUE(keysThatReachedWindows().empty());
}

TEST_F(Switcher, TypingWithoutSearchGoesNowhereAndArrowsMoveInTheGrid) {
    altTab();
    // A letter typed without Alt+S is taken by the switcher and neither reaches a window nor the
    // search text.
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
    // Frame of the panel before the search starts, compared after Alt+S to show the panel keeps
    // its size and place.
    const Rect closedFrame = *preview.frame;
    press(KeyCode::s, "s");
    EXPECT_TRUE(manager->windowPreview().model().isSearching);
    EXPECT_EQ(*preview.frame, closedFrame) << "the search row was there from the start: nothing jumps";
    EXPECT_TRUE(preview.typed.empty()) << "Alt+S starts the search and types nothing";
    // While searching, releasing Alt keeps the panel open; a choice then needs Return or a click.
    hold(0);
    EXPECT_TRUE(isOpen()) << "releasing Alt while searching does not switch";

    press(31, "o");
    press(17, "t");
    // Each letter typed joins the search text.
    EXPECT_EQ(preview.searchText, "ot");
    EXPECT_EQ(preview.titles(), (std::vector<std::string>{"photo", "notes"}));
    EXPECT_EQ(preview.selectedTitle(), "photo") << "the selected card was filtered out";
    // In a search the arrows go to the text field rather than moving the selection.
    press(KeyCode::leftArrow);
    EXPECT_EQ(preview.typed.back().keyCode, KeyCode::leftArrow) << "left and right move the text cursor";
    // Tab still moves the selection, from photo to notes.
    press(KeyCode::tab);
    EXPECT_EQ(preview.selectedTitle(), "notes");
    // The text becomes "ote", which only notes matches.
    press(14, "e");
    EXPECT_EQ(preview.titles(), (std::vector<std::string>{"notes"}));
    press(KeyCode::returnKey);
    EXPECT_FALSE(isOpen());
    EXPECT_FALSE(desktop.keyboardHeld());
    EXPECT_EQ(desktop.activeWindow(), notes);
    EXPECT_TRUE(keysThatReachedWindows().empty());
}

// Each ending is tried in turn after the same steps, and the one named is printed when a check
// fails.
TEST_F(Switcher, ASearchEndedWithAltAlreadyUpLeavesTheNextAltTabWorking) {
    // Each way a search ends after Alt was let go; the next Alt+Tab must open at once.
    const std::vector<std::pair<std::string, std::function<void()>>> endings{
        {"Return", [&] { press(KeyCode::returnKey); }},
        {"Escape", [&] { press(KeyCode::escape); }},
        {"a card clicked", [&] { preview.clickCard(0); }},
        {"a click outside", [&] { desktop.userClick({preview.frame->minX() - 5, preview.frame->midY()}); clock.runPending(); }},
    };
    // Each pass opens, starts a search, lets go of Alt, types and ends the search one way; a fresh
    // Alt+Tab must then open, and Escape and a release leave no state behind for the next pass.
    for (const auto& [name, end] : endings) {
        altTab();
        press(KeyCode::s, "s");
        hold(0);
        press(31, "o");
        end();
        ASSERT_FALSE(isOpen()) << name;
        altTab();
        EXPECT_TRUE(isOpen()) << "after " << name;
        press(KeyCode::escape);
        hold(0);
    }
    EXPECT_TRUE(keysThatReachedWindows().empty());
}

TEST_F(Switcher, TheHintOnTheStatusLineGoesWithThePanel) {
    // The status line after this style change is saved as before and must come back when the
    // switcher closes.
    manager->setWindowPreviewStyle(WindowPreviewStyle::icons);
    const std::string before = manager->status();
    altTab();
    EXPECT_EQ(manager->status(), "Release Alt to switch · Press Tab to cycle · Esc to cancel");
    press(KeyCode::escape);
    // A cancel puts back whatever the status line said before the switcher opened.
    EXPECT_EQ(manager->status(), before) << "what the line said before comes back";
    hold(0);
    altTab();
    hold(0);
    EXPECT_EQ(manager->status(), "Showing todo");
    altTab();
    preview.useControl(id(todo), WindowPreviewControlAction::minimizeWindow);
    hold(0);
    // A control's message set during the cycle is kept when the switcher closes, rather than being
    // replaced by the message from before.
    EXPECT_EQ(manager->status(), "Minimized todo") << "news from the switcher stays";
}

TEST_F(Switcher, AClickOutsideThePanelCancelsAndOneOnACardChoosesIt) {
    altTab();
    ASSERT_TRUE(preview.frame);
    // Frame of the open panel, used to aim clicks inside, past and outside it.
    const Rect panel = *preview.frame;
    desktop.userClick({panel.midX(), panel.midY()});
    // runPending lets the click's handling run before the panel is checked.
    clock.runPending();
    EXPECT_TRUE(isOpen()) << "a click on the panel is the panel's";
    // A card's menu at x = maxX - 20 and 180 wide reaches 160 points past the panel's right edge;
    // a click at maxX + 100 lands on the menu.
    preview.menu = Rect(panel.maxX() - 20, panel.midY(), 180, 50);
    desktop.userClick({panel.maxX() + 100, panel.midY() + 20});
    clock.runPending();
    EXPECT_TRUE(isOpen()) << "so is one on a card's menu reaching past it";
    preview.menu.reset();
    // Five points left of the panel is outside both the panel and the menu, now that the menu is
    // gone.
    desktop.userClick({panel.minX() - 5, panel.midY()});
    clock.runPending();
    EXPECT_FALSE(isOpen());
    EXPECT_FALSE(desktop.keyboardHeld());
    // A click outside cancels, so photo, in front before the cycle, stays active.
    EXPECT_EQ(desktop.activeWindow(), photo);

    hold(0);
    altTab();
    // Card 2 is notes, the third card front to back; a click chooses it at once, and the later
    // release of Alt changes nothing.
    preview.clickCard(2);
    EXPECT_FALSE(isOpen());
    EXPECT_FALSE(desktop.keyboardHeld());
    EXPECT_EQ(desktop.activeWindow(), notes);
    hold(0);
    EXPECT_EQ(desktop.activeWindow(), notes);
}

TEST_F(Switcher, ACardControlKeepsTheSwitcherOpenRefreshingAndAltThenOnlyCloses) {
    altTab();
    // A control used on a card acts on its window and keeps the switcher open.
    preview.useControl(id(notes), WindowPreviewControlAction::minimizeWindow);
    EXPECT_EQ(manager->status(), "Minimized notes");
    EXPECT_EQ(desktop.isMinimized(notes), true);
    EXPECT_TRUE(isOpen());
    desktop.userClose(todo);
    // Panel width while three cards are shown, before the refresh drops one.
    const double widthForThree = preview.frame->width();
    clock.advance(Seconds(0.6));
    // notes is minimised, not closed, so it stays listed.
    EXPECT_EQ(preview.titles(), (std::vector<std::string>{"photo", "notes"})) << "the refresh drops the closed window";
    // One card fewer takes away one card width, 236, and one gap, 12.
    EXPECT_EQ(preview.frame->width(), widthForThree - 236 - 12) << "the panel fits the cards left";
    EXPECT_EQ(preview.selectedTitle(), "notes") << "the selection stays at its place when its window is gone";
    hold(0);
    EXPECT_FALSE(isOpen());
    // After a control, releasing Alt closes without choosing, so photo stays active and notes
    // stays minimised.
    EXPECT_EQ(desktop.activeWindow(), photo) << "releasing Alt after a control closes without switching";
    EXPECT_EQ(desktop.isMinimized(notes), true);
}

TEST_F(Switcher, AltKeysWorkTheControlsOfTheSelectedCard) {
    altTab();
    ASSERT_EQ(preview.selectedTitle(), "todo");
    press(46, "m");  // Alt+M
    EXPECT_EQ(desktop.isMinimized(todo), true);
    press(13, "w");  // Alt+W
    // runPending lets the close take effect before the window is checked.
    clock.runPending();
    EXPECT_FALSE(desktop.exists(todo));
    EXPECT_TRUE(isOpen());
    hold(0);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(desktop.activeWindow(), photo) << "after a control, letting go of Alt only closes";
    EXPECT_TRUE(keysThatReachedWindows().empty());
}

TEST_F(Switcher, ControlsReportRefusals) {
    altTab();
    // Refused controls leave a status message that names the window's application.
    desktop.setControlDenied(true);
    preview.useControl(id(todo), WindowPreviewControlAction::toggleZoomWindow);
    EXPECT_EQ(manager->status(), "Editor did not allow this window to be resized");
    preview.useControl(id(todo), WindowPreviewControlAction::closeApplication);
    EXPECT_EQ(manager->status(), "Editor did not allow the application to be closed");
    desktop.setControlDenied(false);
    // With control allowed again, closing the application asks each Editor window to close and
    // leaves Viewer's photo.
    preview.useControl(id(todo), WindowPreviewControlAction::closeApplication);
    EXPECT_EQ(manager->status(), "Closing Editor");
    clock.runPending();
    EXPECT_FALSE(desktop.exists(todo));
    EXPECT_FALSE(desktop.exists(notes)) << "every window of the application is asked to close";
    EXPECT_TRUE(desktop.exists(photo));
}

TEST_F(Switcher, WindowImagesAreKeptForWindowsThatShowNothingNow) {
    // In the default thumbnail style the images are kept ready before the switcher opens.
    EXPECT_TRUE(desktop.imagesKeptReady()) << "thumbnails are the default style";
    altTab();
    ASSERT_TRUE(preview.shown);
    for (const auto& item : preview.shown->items()) EXPECT_TRUE(item.thumbnail) << item.title;
    // Card 2 is notes, the third card front to back; its image is kept for the comparison after
    // minimising.
    const auto notesImage = preview.shown->items()[2].thumbnail;
    // The kept image is no larger than the card draws it, 220 by 145.
    EXPECT_LE(notesImage->width, 220) << "kept at the size the card draws it";
    EXPECT_LE(notesImage->height, 145);
    press(KeyCode::escape);
    hold(0);

    // A minimised window moves to the end of the cards and shows nothing now, so its earlier image
    // must be reused.
    desktop.userMinimize(notes, true);
    altTab();
    ASSERT_EQ(preview.titles().back(), "notes");
    // The same image object as before, not a new capture.
    EXPECT_EQ(preview.shown->items().back().thumbnail, notesImage) << "a minimised window keeps its last image";
    EXPECT_GT(manager->windowPreview().thumbnailBytes(), 0u);
}

TEST_F(Switcher, ThePanelOpensWithKeptImagesAndShowsFreshOnesAsTheyCome) {
    // Opened through separate Alt and Tab steps, with no images kept yet, the first panel shows
    // cards without images.
    hold(alt);
    press(KeyCode::tab);
    ASSERT_TRUE(preview.shown);
    const int captures = desktop.captureCount();
    for (const auto& item : preview.shown->items()) EXPECT_FALSE(item.thumbnail) << "nothing kept yet: " << item.title;
    // imagesPerUpdate gets one entry per panel update; cleared so only updates after expose are
    // counted.
    preview.imagesPerUpdate.clear();
    preview.expose();
    clock.runPending();
    EXPECT_GT(desktop.captureCount(), captures);
    for (const auto& item : preview.shown->items()) EXPECT_TRUE(item.thumbnail) << item.title;
    const auto all = std::ptrdiff_t(preview.shown->items().size());
    // Some update showed more than zero but fewer than all images, so the cards filled in one by
    // one instead of all at the end.
    EXPECT_TRUE(std::any_of(preview.imagesPerUpdate.begin(), preview.imagesPerUpdate.end(),
                            [&](std::ptrdiff_t images) { return images > 0 && images < all; }))
        << "cards show their images before the last one is taken";
    press(KeyCode::escape);
    hold(0);

    // Reopened, every card shows an image at once from those kept in the first cycle.
    hold(alt);
    press(KeyCode::tab);
    ASSERT_TRUE(preview.shown);
    for (const auto& item : preview.shown->items()) EXPECT_TRUE(item.thumbnail) << "kept from before: " << item.title;
}

TEST_F(Switcher, AltLetGoWhileTheImagesAreTakenChoosesAtOnce) {
    hold(alt);
    press(KeyCode::tab);
    const int captures = desktop.captureCount();
    // expose starts the image taking, and Alt is let go at once after it.
    preview.expose();
    hold(0);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(desktop.activeWindow(), todo);
    EXPECT_LE(desktop.captureCount() - captures, 1) << "no image is taken once the window is chosen";
}

TEST_F(Switcher, WithoutWindowImagesTheCardsShowIconsAndSaySo) {
    // With thumbnails unavailable, the thumbnail style falls back to app icons and the status line
    // says so.
    desktop.setThumbnailsAvailable(false);
    altTab();
    ASSERT_TRUE(isOpen());
    for (const auto& item : preview.shown->items()) EXPECT_FALSE(item.thumbnail);
    EXPECT_EQ(manager->status(), "Thumbnails unavailable; showing app icons. Change the style in Alt+Tab settings.");
}

TEST_F(Switcher, OtherStylesTakeNoImages) {
    // A change of style is announced on the status line and stored under windowPreviewStyle.
    manager->setWindowPreviewStyle(WindowPreviewStyle::titles);
    EXPECT_EQ(manager->status(), "Alt+Tab appearance changed to Title list");
    EXPECT_EQ(settings.stringValue("windowPreviewStyle"), "titles");
    // Only the thumbnail style keeps images ready, so this style keeps none.
    EXPECT_FALSE(desktop.imagesKeptReady());
    const int captures = desktop.captureCount();
    altTab();
    // The title list draws no window images, so opening the panel captures none.
    EXPECT_EQ(desktop.captureCount(), captures);
    EXPECT_EQ(preview.shown->style, WindowPreviewStyle::titles);
    // The title list style lays its items out in one column.
    EXPECT_EQ(preview.shown->columnCount, 1);
    EXPECT_EQ(manager->status(), "Release Alt to switch · Press Tab to cycle · Esc to cancel");
}

TEST_F(Switcher, ThePanelIsCentredOnTheScreenUnderThePointer) {
    // The pointer is put in the middle of screens[1], the screen above the primary, so the panel
    // must open there.
    desktop.setScreens(SimulatedDesktop::screensWithSecondaryAbove());
    const auto screens = desktop.screens();
    desktop.setPointerLocation({screens[1].frame.midX(), screens[1].frame.midY()});
    altTab();
    ASSERT_TRUE(preview.frame);
    const Rect visible = screens[1].visibleFrame;
    // Centred on the visible frame of the screen under the pointer, within half a point.
    EXPECT_NEAR(preview.frame->midX(), visible.midX(), 0.5);
    EXPECT_NEAR(preview.frame->midY(), visible.midY(), 0.5);
    // Three cards of 236 plus 32 plus two gaps of 12: 708 + 32 + 24 = 764.
    EXPECT_EQ(preview.frame->width(), 3 * 236 + 32 + 2 * 12);
    // 40 + 235 + 32 + 28 = 335.
    EXPECT_EQ(preview.frame->height(), 40 + 235 + 32 + 28) << "search row, cards, hint";
}

TEST_F(Switcher, UnderAScaleFactorThePanelIsMeasuredInPoints) {
    // With two pixels per point the frame doubles: 2 × 764 = 1528, and the image width limit of
    // 220 becomes 440.
    preview.pixelsPerPoint = 2;
    altTab();
    ASSERT_TRUE(preview.frame);
    EXPECT_EQ(preview.frame->width(), 2 * (3 * 236 + 32 + 2 * 12));
    EXPECT_LE(preview.shown->items()[0].thumbnail->width, 440);
}

TEST_F(Switcher, NothingToShowSaysSoAndWaitsForAltToBeLetGo) {
    // With both applications ended and their windows gone, there is no card to show.
    desktop.terminateApplication(editor);
    desktop.terminateApplication(viewer);
    clock.runPending();
    altTab();
    // With nothing to show, the switcher neither opens nor holds the keyboard, and the status line
    // says why.
    EXPECT_FALSE(isOpen());
    EXPECT_FALSE(desktop.keyboardHeld());
    EXPECT_EQ(manager->status(), "No windows are available for preview");
    window(app("Other", "org.example.other"), "late");
    // A window that appears while Alt is still down does not reopen the switcher in the same
    // cycle.
    press(KeyCode::tab);
    EXPECT_FALSE(isOpen()) << "nothing until Alt is released";
    hold(0);
    altTab();
    // After Alt was let go, a new Alt+Tab lists the late window.
    EXPECT_TRUE(isOpen());
}

TEST_F(Switcher, OneWindowIsPreselectedAndChosen) {
    desktop.terminateApplication(editor);
    clock.runPending();
    altTab();
    // With one window the selection stays on it rather than on a card behind it.
    EXPECT_EQ(preview.selectedTitle(), "photo");
    hold(0);
    EXPECT_EQ(desktop.activeWindow(), photo);
}

TEST_F(Switcher, AChosenWindowThatWentAwayIsIgnored) {
    altTab();
    // The chosen window closes before Alt is let go.
    desktop.userClose(todo);
    hold(0);
    EXPECT_FALSE(isOpen());
    EXPECT_FALSE(desktop.keyboardHeld());
    // The chosen window has gone, so nothing is activated and photo stays in front.
    EXPECT_EQ(desktop.activeWindow(), photo);
}

TEST_F(Switcher, AKeyboardHeldElsewhereStillLetsAltEndTheCycle) {
    // Another holder of the keyboard: the switcher still opens and Alt is still seen, but the
    // keyboard is not taken.
    desktop.setKeyboardHeldElsewhere(true);
    altTab();
    ASSERT_TRUE(isOpen());
    EXPECT_FALSE(desktop.keyboardHeld());
    hold(0);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(desktop.activeWindow(), todo);
}

// Quick Alt+Tabs (tap Tab, let go of Alt) go back and forth between the two windows used last.
enum class InFront { plainWindow, group, plainWindowOverAHiddenTabRaised, settingsWindow };
// One case: what is set up in front before the first switch, and the title expected in front after
// each quick Alt+Tab.
struct QuickSwitchRow {
    InFront inFront;
    // Titles, one per quick Alt+Tab, in the order they must come.
    std::vector<std::string> afterEachSwitch;  // the window in front after each quick Alt+Tab
};

class QuickSwitch : public Switcher, public ::testing::WithParamInterface<QuickSwitchRow> {};

TEST_P(QuickSwitch, GoesToTheWindowUsedBeforeNeverToAHiddenTab) {
    switch (GetParam().inFront) {
    case InFront::plainWindow: break;
    case InFront::group: {
        auto g = makeGroup({notes, todo});
        manager->activate(g->id, id(notes), true);
        clock.runPending();
        desktop.userActivate(photo);
        clock.runPending();
        desktop.userActivate(notes);
        clock.runPending();
        break;
    }
    case InFront::plainWindowOverAHiddenTabRaised: {
        auto g = makeGroup({notes, todo});
        manager->activate(g->id, id(notes), true);
        clock.runPending();
        desktop.raise(todo);  // stacked over the tab shown, by some other program
        desktop.userActivate(photo);
        clock.runPending();
        break;
    }
    case InFront::settingsWindow: {
        // A window of the manager's own process, of the switcherOnly kind, in front; the quick
        // switches alternate photo and that window.
        const auto own = desktop.addApplication({.pid = SimulatedDesktop::ownPid, .name = "Velmora", .isRegular = false});
        desktop.openWindow({.pid = own, .frame = {300, 300, 700, 500}, .title = "Velmora", .kind = WindowKind::switcherOnly});
        clock.runPending();
        break;
    }
    }
    // Each pass is one quick Alt+Tab: open and release at once, choosing the card behind the front
    // window.
    for (const auto& expected : GetParam().afterEachSwitch) {
        altTab();
        hold(0);
        EXPECT_EQ(desktop.title(*desktop.activeWindow()), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Switcher, QuickSwitch,
                         ::testing::Values(QuickSwitchRow{InFront::plainWindow, {"todo", "photo", "todo"}},
                                           QuickSwitchRow{InFront::group, {"photo", "notes", "photo"}},
                                           QuickSwitchRow{InFront::plainWindowOverAHiddenTabRaised, {"notes", "photo", "notes"}},
                                           QuickSwitchRow{InFront::settingsWindow, {"photo", "Velmora", "photo"}}));

TEST_F(Switcher, AGroupedWindowsCardNamesItsGroupAndTabReachesItsHiddenTabsLast) {
    auto g = makeGroup({notes, todo});
    manager->renameGroup(g->id, "Writing");
    manager->activate(g->id, id(notes), true);
    clock.runPending();
    altTab();
    ASSERT_TRUE(preview.shown);
    std::vector<std::pair<std::string, std::string>> cards;
    for (const auto& item : preview.shown->items()) cards.emplace_back(item.title, item.groupName);
    EXPECT_EQ(cards, (std::vector<std::pair<std::string, std::string>>{{"notes", "Writing"}, {"photo", ""}, {"todo", "Writing"}}));
    press(KeyCode::tab);
    EXPECT_EQ(preview.selectedTitle(), "todo") << "Tab reaches the hidden tab after the others";
    hold(0);
    EXPECT_EQ(desktop.activeWindow(), todo);
    // Choosing a hidden tab also makes it the tab the group shows.
    EXPECT_EQ(g->selectedID, id(todo)) << "the group shows the tab chosen";
}

TEST_F(Switcher, AWindowOnAnotherDesktopIsShownThereAndTheCardsSayWhereWindowsAre) {
    desktop.moveToDesktop(notes, 1);
    desktop.userMinimize(todo, true);
    clock.runPending();
    altTab();
    ASSERT_TRUE(preview.shown);
    std::map<std::string, std::string> whereabouts;
    for (const auto& item : preview.shown->items()) whereabouts[item.title] = item.whereabouts;
    EXPECT_EQ(whereabouts, (std::map<std::string, std::string>{{"photo", ""}, {"notes", "On desktop 2"}, {"todo", "Minimized"}}));
    while (preview.selectedTitle() != "notes") press(KeyCode::tab);
    hold(0);
    // Choosing a window on another desktop switches to that desktop.
    EXPECT_EQ(desktop.currentDesktop(), 1) << "the person is taken to the window's desktop";
    EXPECT_EQ(desktop.activeWindow(), notes);
}

TEST_F(Switcher, ADialogStandingOnItsOwnIsListedButNeverGrouped) {
    // A lone switcherOnly window of its own application: kept out of the grouping list but offered
    // by the switcher.
    const auto question = desktop.openWindow({.pid = app("Question", "zenity"), .frame = {400, 300, 420, 200}, .title = "Really?",
                                              .kind = WindowKind::switcherOnly});
    clock.runPending();
    manager->refresh();
    EXPECT_FALSE(listed(question)) << "not offered for grouping";
    altTab();
    // The newest window, in front, is the first card.
    EXPECT_EQ(preview.titles().front(), "Really?");
    // Four cards: the selection starts at index 1, photo; three Tabs go to 2, 3 and past the end
    // to 0, the dialog.
    press(KeyCode::tab);
    press(KeyCode::tab);
    press(KeyCode::tab);
    hold(0);
    EXPECT_EQ(desktop.activeWindow(), question);
}

}  // namespace
