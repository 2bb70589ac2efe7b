// The Alt+Tab switcher and the global shortcuts on a real X server under a real window manager,
// with keys typed through XTEST as a person's: Alt+Tab opens the panel, Tab cycles, letting go of
// Alt shows the chosen window; Return and Escape typed while it is open never reach the window in
// front; Ctrl+Alt+Right shows the next tab of the group in front; a combination another client
// holds is reported and the others keep working. Every wait is for the state expected, with a bound.
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <map>

#include "app/WindowManager.h"
#include "core/L10n.h"
#include "ui/TabStripPanels.h"
#include "ui/WindowPreviewCard.h"
#include "ui/WindowPreviewPanel.h"
#include "ui/WindowPreviewView.h"
#include "ui/WindowSearchPanel.h"
#include "QtOnX11.h"
#include "XTestPointer.h"

namespace corvane {
namespace {

using testing::TestClientProcess;
using testing::waitFor;
using testing::XTestPointer;

// X keysyms rather than keycodes: each is turned into this server's keycode through the map that
// Keyboard reads when it is built, so the tests do not depend on the keyboard layout.
constexpr xcb_keysym_t spaceKey = 0x20, altKey = 0xffe9, controlKey = 0xffe3, tabKey = 0xff09, returnKey = 0xff0d, escapeKey = 0xff1b,
                       rightKey = 0xff53, xKey = 'x', gKey = 'g', sKey = 's', oKey = 'o';

// A person at the keyboard: XTEST input on a connection of its own.
class Keyboard {
public:
    // Opens a second connection to the display named by the environment, so the faked keys come
    // from a client other than the Qt application under test.
    Keyboard() : c_(xcb_connect(nullptr, nullptr)) {
        const xcb_setup_t* setup = xcb_get_setup(c_);
        // The keycode range is inclusive at both ends: with a minimum of 8 and a maximum of 255
        // there are 248 keycodes to read.
        const int count = setup->max_keycode - setup->min_keycode + 1;
        // The reply lists keysyms_per_keycode entries for each keycode in turn, starting at
        // min_keycode.
        auto* map = xcb_get_keyboard_mapping_reply(
            c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, std::uint8_t(count)), nullptr);
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
        // Walking the table backwards means the entry with the lowest index is written last, so a
        // keysym found on several keycodes or in several columns maps to the first keycode that
        // carries it. With 4 keysyms per keycode, index 9 belongs to min_keycode + 2. Zero entries
        // (no symbol) are skipped.
        for (int i = count * map->keysyms_per_keycode - 1; i >= 0; --i)
            if (syms[i]) codes_[syms[i]] = xcb_keycode_t(setup->min_keycode + i / map->keysyms_per_keycode);
        // The reply is allocated by xcb and must be released with free.
        std::free(map);
    }
    // Closing the connection also makes the server drop any grab this connection still holds.
    ~Keyboard() { xcb_disconnect(c_); }
    // std::map::at throws std::out_of_range for a keysym that no keycode carries, so an unknown
    // key fails loudly and is never sent as keycode 0.
    xcb_keycode_t code(xcb_keysym_t sym) const { return codes_.at(sym); }
    void down(xcb_keysym_t sym) { fake(XCB_KEY_PRESS, sym); }
    void up(xcb_keysym_t sym) { fake(XCB_KEY_RELEASE, sym); }
    // Press then release, each flushed on its own, so the server sees them in that order.
    void type(xcb_keysym_t sym) {
        down(sym);
        up(sym);
    }
    // Exposed so that a test can act as another program, for example by grabbing a key combination
    // on the root window before the manager tries to.
    xcb_connection_t* connection() const { return c_; }

private:
    void fake(std::uint8_t type, xcb_keysym_t sym) {
        // XCB_CURRENT_TIME means no delay. The root window and the coordinates matter only for
        // pointer events and are left empty.
        xcb_test_fake_input(c_, type, code(sym), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        // Flushed at once so the event has been sent before the caller starts waiting for its
        // effect.
        xcb_flush(c_);
    }
    xcb_connection_t* c_;
    std::map<xcb_keysym_t, xcb_keycode_t> codes_;
};

class SwitcherOnX11 : public testing::QtOnX11 {
protected:
    // Windows, panels and the manager are not built here but in start(), once each test has opened
    // its own windows.
    void SetUp() override {
        QtOnX11::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
    }
    void TearDown() override {
        // Ctrl and Alt are released even when a test stopped while holding them, so a held
        // modifier cannot change the keys the next test types.
        for (auto sym : {altKey, controlKey}) keyboard.up(sym);
        // The manager goes first because it was given raw pointers to the panels reset after it.
        manager.reset();
        searchPanel.reset();
        panel.reset();
        strips.reset();
        QtOnX11::TearDown();
    }

    void start(std::initializer_list<std::uint32_t> windows) {
        // Each window must already have a frame from the window manager, so the manager's first
        // look at the screen finds them all managed.
        for (auto xid : windows) ASSERT_TRUE(waitFor([&] { return x->frame(WindowElement{xid}).has_value(); })) << xid;
        strips = std::make_unique<TabStripPanels>();
        panel = std::make_unique<WindowPreviewPanel>();
        searchPanel = std::make_unique<WindowSearchPanel>();
        // Only the search panel is set. The other floating panels keep their default values.
        FloatingPanels floating;
        floating.search = searchPanel.get();
        // Built last because it takes the panels by pointer and the settings by reference, so all
        // of them must exist first.
        manager = std::make_unique<WindowManager>(x->platform(settings, AppFolders{}), strips.get(), panel.get(), floating);
        // The grabs are made once the loop runs; a few turns are enough, the server answers in order.
        waitFor([] { return false; }, 50);
    }
    // Used in boolean context, for example `listed(first) &&`, to check that the manager has the
    // window in its list.
    WindowRef listed(std::uint32_t xid) const { return testing::listedWindow(*manager, xid); }
    // Both the manager's own state and the panel's top-level window must be visible, so a panel
    // that was hidden by one side alone does not count as shown.
    bool panelShown() const {
        return manager->windowPreview().isVisible() && panel->window() && panel->window()->isVisible();
    }
    std::string selectedTitle() const {
        const auto& model = manager->windowPreview().model();
        // selectedIndex is cast to size_t and read with at(), so a negative or stale index throws
        // instead of reading past the list.
        return model.items().at(std::size_t(model.selectedIndex)).title;
    }
    bool active(std::uint32_t xid) const { return x->activeWindow() == WindowElement{xid}; }
    // The window in front with the focus, whatever the window manager did with a new window.
    bool bringForward(std::uint32_t xid) {
        // activate is retried on every poll, because the window manager may move the focus to a
        // newly mapped window after the first request. This returns false if the bound runs out.
        return waitFor([&] {
            if (!active(xid)) x->activate(WindowElement{xid});
            return active(xid);
        });
    }
    // Which of `keys` the client's windows got before a marker typed into `window` reached it.
    std::vector<std::string> keysBeforeMarker(const std::string& window, std::initializer_list<xcb_keysym_t> keys) {
        // The marker is typed after the keys under test, so any of those keys that reached the
        // client was reported before it.
        keyboard.type(xKey);
        // The client reports each key as "key <window> <keycode>", and the marker line is built in
        // the same form.
        const std::string marker = "key " + window + " " + std::to_string(keyboard.code(xKey));
        std::vector<std::string> got;
        // Reads the client's lines in order. Any line that ends with the keycode of one of `keys`
        // is collected, so an empty result means none of those keys arrived before the marker.
        while (auto line = client->nextLine()) {
            if (*line == marker) return got;
            for (auto key : keys)
                if (line->ends_with(" " + std::to_string(keyboard.code(key)))) got.push_back(*line);
        }
        // Reached when the client's output ends before the marker, for example because the marker
        // went to another window.
        ADD_FAILURE() << "the marker never reached " << window;
        return got;
    }

    // The model's search flag counts only while the panel is shown.
    bool searching() const { return panelShown() && manager->windowPreview().model().isSearching; }

    MemorySettingsStore settings;
    std::unique_ptr<TabStripPanels> strips;
    std::unique_ptr<WindowPreviewPanel> panel;
    std::unique_ptr<WindowSearchPanel> searchPanel;
    std::unique_ptr<WindowManager> manager;
    // The Keyboard connects when the fixture is constructed, so it exists before SetUp and still
    // exists during TearDown.
    Keyboard keyboard;
};

TEST_F(SwitcherOnX11, AltTabOpensThePanelTabCyclesAndReleasingAltShowsTheChosenWindow) {
    const auto first = client->open("first", "title=First x=60 y=80 w=400 h=300");
    const auto second = client->open("second", "title=Second x=160 y=140 w=400 h=300");
    const auto third = client->open("third", "title=Third x=260 y=200 w=400 h=300");
    // Third comes forward before start(), so the manager's first ordering has Third, then Second,
    // then First.
    ASSERT_TRUE(bringForward(third));
    start({first, second, third});

    // Alt stays down across both Tabs. Letting it go is what commits the choice.
    keyboard.down(altKey);
    keyboard.type(tabKey);
    ASSERT_TRUE(waitFor([&] { return panelShown(); })) << manager->status();
    EXPECT_EQ(selectedTitle(), "Second") << "the window behind the one in front";
    // The list starts with the window in front, and the first Tab selects the next one.
    EXPECT_EQ(manager->windowPreview().model().items().front().title, "Third");
    keyboard.type(tabKey);
    ASSERT_TRUE(waitFor([&] { return selectedTitle() == "First"; }));
    EXPECT_TRUE(active(third)) << "nothing switches while Alt is held";

    keyboard.up(altKey);
    ASSERT_TRUE(waitFor([&] { return active(first); })) << manager->status();
    EXPECT_TRUE(waitFor([&] { return !panelShown(); }));
    // Index 0 in the manager's z-order is the top. The begin/end check waits until the ordering
    // has entries at all.
    EXPECT_TRUE(waitFor([&] { return manager->currentWindowZOrder().begin() != manager->currentWindowZOrder().end() &&
                                     listed(first) && manager->currentWindowZOrder()[first] == 0; }))
        << "the chosen window is on top";
}

TEST_F(SwitcherOnX11, QuickSearchFindsAWindowByAWordOfItsTitleAndShowsIt) {
    const auto notes = client->open("notes", "title=Quarterly notes x=60 y=80 w=400 h=300 keys");
    const auto front = client->open("front", "title=Front page x=200 y=180 w=400 h=300 keys");
    ASSERT_TRUE(bringForward(front));
    start({notes, front});
    // Ctrl+Alt+Space, pressed and released completely, so each call is one use of the shortcut,
    // which toggles the search.
    auto quickSearch = [&] {
        keyboard.down(controlKey);
        keyboard.down(altKey);
        keyboard.type(spaceKey);
        keyboard.up(altKey);
        keyboard.up(controlKey);
    };
    auto searchShown = [&] { return manager->windowSearch().isVisible() && searchPanel->window()->isVisible(); };

    quickSearch();
    ASSERT_TRUE(waitFor(searchShown)) << manager->status();
    quickSearch();
    ASSERT_TRUE(waitFor([&] { return !searchShown(); })) << "the shortcut closes it again";

    quickSearch();
    ASSERT_TRUE(waitFor(searchShown));
    // Lower-case letters are typed by their keysyms, which equal their character codes.
    for (xcb_keysym_t letter : {'q', 'u', 'a', 'r'}) keyboard.type(letter);
    ASSERT_TRUE(waitFor([&] { return searchPanel->field()->text() == "quar"; })) << searchPanel->field()->text().toStdString();
    // Only "Quarterly notes" contains "quar", so one row is left for Return to pick.
    ASSERT_TRUE(waitFor([&] { return searchPanel->list()->count() == 1; }));
    keyboard.type(returnKey);
    EXPECT_TRUE(waitFor([&] { return active(notes); })) << manager->status();
    EXPECT_FALSE(searchShown());
    // Notes is in front by now, so the marker reaches it. A 'q' or Return reported before the
    // marker would mean the search leaked keys to the window.
    EXPECT_EQ(keysBeforeMarker("notes", {'q', returnKey}), std::vector<std::string>{}) << "the typing went to the search only";
}

TEST_F(SwitcherOnX11, ReturnAndEscapeTypedWhileItIsOpenNeverReachTheWindowInFront) {
    const auto back = client->open("back", "title=Back keys x=60 y=80 w=400 h=300");
    const auto front = client->open("front", "title=Front keys x=200 y=180 w=400 h=300");
    ASSERT_TRUE(bringForward(front));
    start({back, front});

    keyboard.down(altKey);
    keyboard.type(tabKey);
    ASSERT_TRUE(waitFor([&] { return panelShown(); }));
    // Escape is typed while Alt is still held, so the panel must close without switching windows.
    keyboard.type(escapeKey);
    ASSERT_TRUE(waitFor([&] { return !panelShown(); }));
    keyboard.up(altKey);
    EXPECT_TRUE(active(front)) << "Escape cancels";
    // Tab is checked as well, because it was typed while the switcher had the keyboard.
    EXPECT_EQ(keysBeforeMarker("front", {escapeKey, tabKey}), std::vector<std::string>{}) << "Escape went to the switcher only";

    keyboard.down(altKey);
    keyboard.type(tabKey);
    ASSERT_TRUE(waitFor([&] { return panelShown(); }));
    // Return commits the selection at once, without waiting for Alt to be released.
    keyboard.type(returnKey);
    ASSERT_TRUE(waitFor([&] { return active(back); }));
    keyboard.up(altKey);
    EXPECT_EQ(keysBeforeMarker("back", {returnKey, tabKey}), std::vector<std::string>{}) << "Return went to the switcher only";
}

TEST_F(SwitcherOnX11, CtrlAltRightShowsTheNextTabOfTheGroupInFront) {
    const auto left = client->open("left", "title=Left x=100 y=150 w=500 h=350");
    const auto right = client->open("right", "title=Right x=250 y=250 w=500 h=350");
    start({left, right});
    // The group's first member is shown in front, which the wait on `left` below expects.
    manager->createGroup({listed(left), listed(right)});
    ASSERT_EQ(manager->groups().size(), 1u) << manager->status();
    auto g = manager->groups().front();
    ASSERT_TRUE(waitFor([&] { return active(left); }));

    keyboard.down(controlKey);
    keyboard.down(altKey);
    // Right arrow with Ctrl and Alt held, released before the result is checked.
    keyboard.type(rightKey);
    keyboard.up(altKey);
    keyboard.up(controlKey);
    EXPECT_TRUE(waitFor([&] { return active(right) && listed(right) && g->selectedID == listed(right)->id; }))
        << manager->status();
}

TEST_F(SwitcherOnX11, ACombinationAnotherClientHoldsIsReportedAndTheOthersKeepWorking) {
    // Another program has Ctrl+Alt+G first.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(keyboard.connection())).data->root;
    // The grab is made on the root window before start(), so the manager's own grab of Ctrl+Alt+G
    // is refused. Mod1 is the modifier that Alt sets here.
    auto* error = xcb_request_check(keyboard.connection(),
                                    xcb_grab_key_checked(keyboard.connection(), 1, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1,
                                                         keyboard.code(gKey), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    ASSERT_EQ(error, nullptr);
    const auto one = client->open("one", "title=One x=60 y=80 w=400 h=300");
    const auto two = client->open("two", "title=Two x=200 y=180 w=400 h=300");
    ASSERT_TRUE(bringForward(two));
    start({one, two});
    // The conflict is reported through the status text, and the manager goes on running.
    EXPECT_TRUE(waitFor([&] {
        return manager->status() == "Ctrl+Alt+G is used by another program. Record another shortcut in the settings.";
    })) << manager->status();

    keyboard.down(altKey);
    keyboard.type(tabKey);
    keyboard.up(altKey);
    EXPECT_TRUE(waitFor([&] { return active(one); })) << "Alt+Tab still switches";
    // Released so that later tests can grab Ctrl+Alt+G.
    xcb_ungrab_key(keyboard.connection(), keyboard.code(gKey), root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
    xcb_flush(keyboard.connection());
}

TEST_F(SwitcherOnX11, AltTabOpensAtOnceAfterASearchEndedWithAltAlreadyUp) {
    const auto back = client->open("back", "title=Back x=60 y=80 w=400 h=300");
    const auto front = client->open("front", "title=Front x=200 y=180 w=400 h=300");
    ASSERT_TRUE(bringForward(front));
    start({back, front});

    // The search is ended once with Return and once with Escape, and the same check follows each.
    for (auto end : {returnKey, escapeKey}) {
        keyboard.down(altKey);
        keyboard.type(tabKey);
        ASSERT_TRUE(waitFor([&] { return panelShown(); }));
        // 's' typed while the panel is open switches it to searching, and Alt is let go during the
        // search. The switcher then ends without an Alt release, and the next Alt+Tab must still
        // open the panel.
        keyboard.type(sKey);
        ASSERT_TRUE(waitFor([&] { return searching(); }));
        keyboard.up(altKey);
        keyboard.type(oKey);
        keyboard.type(end);
        ASSERT_TRUE(waitFor([&] { return !panelShown(); }));

        keyboard.down(altKey);
        keyboard.type(tabKey);
        EXPECT_TRUE(waitFor([&] { return panelShown(); })) << "the first Alt+Tab after the search";
        keyboard.type(escapeKey);
        ASSERT_TRUE(waitFor([&] { return !panelShown(); }));
        keyboard.up(altKey);
    }
}

TEST_F(SwitcherOnX11, ChoosingAWindowOnAnotherDesktopTakesThePersonThere) {
    const auto here = client->open("here", "title=Here x=60 y=80 w=400 h=300");
    const auto there = client->open("there", "title=There x=200 y=180 w=400 h=300");
    ASSERT_TRUE(bringForward(here));
    // value_or(0) covers a current desktop that cannot be read. The other desktop is 1 unless home
    // is 1, in which case it is 0.
    const auto home = x->currentDesktop().value_or(0);
    const int other = home == 0 ? 1 : 0;
    ASSERT_TRUE(waitFor([&] { return x->frame(WindowElement{there}).has_value(); })) << "managed before it is sent away";
    // The window is moved only once it has a frame, so the window manager already manages it when
    // it is sent away.
    x->moveToDesktop(WindowElement{there}, other);
    ASSERT_TRUE(waitFor([&] { return x->desktop(WindowElement{there}) == other; }));
    start({here, there});

    keyboard.down(altKey);
    keyboard.type(tabKey);
    ASSERT_TRUE(waitFor([&] { return panelShown(); }));
    ASSERT_EQ(selectedTitle(), "There");
    // The chosen window is entry 1. Desktops are numbered from 1 in the text, so other = 1 gives
    // "On desktop 2".
    EXPECT_EQ(manager->windowPreview().model().items()[1].whereabouts, "On desktop " + std::to_string(other + 1));
    keyboard.up(altKey);
    EXPECT_TRUE(waitFor([&] { return x->currentDesktop() == other && active(there); })) << manager->status();
    // The shared desktop is put back for the tests that follow.
    x->switchToDesktop(home);
    EXPECT_TRUE(waitFor([&] { return x->currentDesktop() == home; }));
}

TEST_F(SwitcherOnX11, ADialogStandingOnItsOwnIsListedAndCanBeChosen) {
    const auto plain = client->open("plain", "title=Plain x=60 y=80 w=400 h=300");
    const auto dialog = client->open("dialog", "title=Really? type=dialog x=200 y=180 w=320 h=160");
    // This dialog is transient for "plain", so it is listed with that window and not as an entry
    // of its own.
    const auto owned = client->open("owned", "title=Owned type=dialog transient=plain x=220 y=200 w=320 h=160");
    ASSERT_TRUE(bringForward(plain));
    start({plain, dialog, owned});

    keyboard.down(altKey);
    keyboard.type(tabKey);
    ASSERT_TRUE(waitFor([&] { return panelShown(); }));
    std::vector<std::string> titles;
    for (const auto& item : manager->windowPreview().model().items()) titles.push_back(item.title);
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string>{"Plain", "Really?"})) << "a dialog of a window goes with it";
    // Which entry Alt+Tab selects first depends on the window manager's stacking, so Tab is typed
    // only if the dialog is not selected yet.
    if (selectedTitle() != "Really?") {
        keyboard.type(tabKey);
        ASSERT_TRUE(waitFor([&] { return selectedTitle() == "Really?"; }));
    }
    keyboard.up(altKey);
    EXPECT_TRUE(waitFor([&] { return active(dialog); }));
    // The dialog can be chosen in the switcher, but it is not in the manager's window list.
    EXPECT_FALSE(listed(dialog)) << "never offered for grouping";
}

TEST_F(SwitcherOnX11, AltTabTakenByAnotherProgramIsSaidUntilItIsFreeAndThenWorks) {
    // Another program holds Alt+Tab, then exits.
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    // Alt+Tab is grabbed on the root window from a separate connection, so the manager's grab
    // fails when it starts.
    ASSERT_EQ(xcb_request_check(other, xcb_grab_key_checked(other, 1, root, XCB_MOD_MASK_1, keyboard.code(tabKey),
                                                            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)),
              nullptr);
    const auto one = client->open("one", "title=One x=60 y=80 w=400 h=300");
    const auto two = client->open("two", "title=Two x=200 y=180 w=400 h=300");
    ASSERT_TRUE(bringForward(two));
    start({one, two});
    const std::vector<std::string> taken{"Alt+Tab is used by another program, so the window switcher cannot open."};
    ASSERT_TRUE(waitFor([&] { return manager->unavailableShortcuts() == taken; }));
    // refresh sets a new status, and the unavailable shortcuts must still be reported after it.
    manager->refresh();
    EXPECT_EQ(manager->unavailableShortcuts(), taken) << "still said after a later status";

    // Disconnecting releases the other connection's grab, and the next refresh can then take
    // Alt+Tab.
    xcb_disconnect(other);
    manager->refresh();
    ASSERT_TRUE(waitFor([&] { return manager->unavailableShortcuts().empty(); })) << "Refresh grabs again";
    keyboard.down(altKey);
    keyboard.type(tabKey);
    EXPECT_TRUE(waitFor([&] { return panelShown(); }));
    keyboard.up(altKey);
    EXPECT_TRUE(waitFor([&] { return active(one); }));
}

// A card's menu open while the switcher ends, by each way it can end: the panel goes and its menu
// with it, and Velmora carries on.
TEST_F(SwitcherOnX11, ACardsMenuGoesWithThePanelHoweverTheSwitcherEnds) {
    const auto first = client->open("first", "title=First x=60 y=80 w=400 h=300");
    const auto second = client->open("second", "title=Second x=160 y=140 w=400 h=300");
    const auto third = client->open("third", "title=Third x=260 y=200 w=400 h=300");
    ASSERT_TRUE(bringForward(third));
    start({first, second, third});
    XTestPointer pointer;

    // Counts the menus opened, so that each click lands 16 pixels lower than the last: the third
    // click is at 60 + 32 below the card's top.
    int menusOpened = 0;
    // A card's menu, opened with the secondary button while Alt is held: of card `index` (in
    // switcher order: Third, Second, First), at `across` of its width.
    auto openMenu = [&](std::size_t index, double across) -> QPointer<QMenu> {
        keyboard.down(altKey);
        keyboard.type(tabKey);
        // Returns null on any timeout, and each caller checks the result with ASSERT_TRUE.
        if (!waitFor([&] { return panelShown() && panel->view() && panel->view()->cards().size() > index; })) return nullptr;
        // A QPointer becomes null if the card is deleted while the test waits.
        QPointer<WindowPreviewCard> card = panel->view()->cards()[index];
        if (!waitFor([&] { return card && card->isVisible() && card->window()->windowHandle()->isExposed(); })) return nullptr;
        // A little lower each time: two clicks on one spot in quick succession are a double click.
        const Rect at = testing::rootFrame(*card);
        // Button 3 is the secondary button.
        pointer.click({at.minX() + at.width() * across, at.minY() + 60 + 16 * double(menusOpened++)}, 3);
        QPointer<QMenu> menu;
        // The menu is looked up again on every poll, because it may not exist yet when the click
        // is sent.
        waitFor([&] {
            menu = card ? card->findChild<QMenu*>() : nullptr;
            return menu && menu->isVisible() && menu->windowHandle()->isExposed();
        });
        return menu;
    };
    // The switcher ended, nothing of it is left, and Velmora still answers Alt+Tab.
    auto ended = [&](const QPointer<QMenu>& menu) {
        // The QPointer becoming null shows that the menu was deleted and not merely hidden.
        EXPECT_TRUE(waitFor([&] { return !panelShown() && menu.isNull(); })) << manager->status();
        keyboard.down(altKey);
        keyboard.type(tabKey);
        EXPECT_TRUE(waitFor([&] { return panelShown(); })) << "Alt+Tab after the menu";
        keyboard.type(escapeKey);
        EXPECT_TRUE(waitFor([&] { return !panelShown(); }));
        keyboard.up(altKey);
        // Third is put back in front, so every case starts from the same order.
        ASSERT_TRUE(bringForward(third));
    };

    {
        SCOPED_TRACE("Alt let go: the selected window comes forward");
        auto menu = openMenu(1, 0.5);
        ASSERT_TRUE(menu);
        ASSERT_EQ(selectedTitle(), "Second");
        keyboard.up(altKey);
        EXPECT_TRUE(waitFor([&] { return active(second); })) << manager->status();
        ended(menu);
    }
    {
        SCOPED_TRACE("Escape");
        auto menu = openMenu(1, 0.5);
        ASSERT_TRUE(menu);
        keyboard.type(escapeKey);
        keyboard.up(altKey);
        ended(menu);
        // Escape cancels, so the window that was in front stays there.
        EXPECT_TRUE(active(third));
    }
    {
        SCOPED_TRACE("a click outside the panel and its menu");
        auto menu = openMenu(1, 0.5);
        ASSERT_TRUE(menu);
        const Rect panelFrame = testing::rootFrame(*panel->window());
        pointer.click({panelFrame.maxX() + 30, panelFrame.maxY() + 30});
        EXPECT_TRUE(waitFor([&] { return !panelShown() && menu.isNull(); }));
        keyboard.up(altKey);
        ended(menu);
    }
    {
        SCOPED_TRACE("a window closed from its card's menu, opened at the panel's edge, then Alt let go");
        // Card 2 is First, clicked at 95% of its width, so the menu opens near the panel's right
        // edge.
        auto menu = openMenu(2, 0.95);
        ASSERT_TRUE(menu);
        const Rect menuFrame = testing::rootFrame(*menu), panelFrame = testing::rootFrame(*panel->window());
        EXPECT_LE(menuFrame.maxX(), panelFrame.maxX()) << "kept over the panel";
        QAction* close = menu->actions().front();
        ASSERT_TRUE(close->text().startsWith("Close window"));
        // Root pixels per logical pixel of the menu: a menu frame 400 pixels tall on a menu 200
        // high gives 2.
        const double scale = menuFrame.height() / menu->height();
        // The click lands 12 pixels inside the menu's right edge, at the height of the Close
        // action's centre converted to root pixels.
        pointer.click({menuFrame.maxX() - 12, menuFrame.minY() + menu->actionGeometry(close).center().y() * scale});
        EXPECT_TRUE(waitFor([&] { return menu.isNull() && panelShown() && manager->windowPreview().model().items().size() == 2; }))
            << "the card goes, the switcher stays for more: menu " << !menu.isNull() << ", panel " << panelShown() << ", cards "
            << manager->windowPreview().model().items().size() << ", " << manager->status();
        EXPECT_TRUE(client->expectLine("closed first"));
        keyboard.up(altKey);
        ended(menu);
        // Alt is let go after a menu control was used, and no window is switched to.
        EXPECT_TRUE(active(third)) << "nothing switches after a control was used";
    }
    {
        SCOPED_TRACE("the chosen window closing by itself, then Alt let go");
        auto menu = openMenu(1, 0.5);
        ASSERT_TRUE(menu);
        ASSERT_EQ(selectedTitle(), "Second");
        // The selected window closes while the menu is open, before Alt is let go.
        ASSERT_TRUE(client->close("second"));
        keyboard.up(altKey);
        EXPECT_TRUE(waitFor([&] { return !panelShown(); }));
        ended(menu);
    }
}

}  // namespace
}  // namespace corvane
