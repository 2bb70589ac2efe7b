// The keyboard and the window images of the X backend: portable keys against keysyms and what a
// key types; grabs with their refusals, Caps Lock and Num Lock, modifier changes, other
// programs' keys, the keyboard held, a layout change; images of a window taken and scaled, and
// none for a minimised one. Keys are typed through XTEST, as a person's; every wait is for the
// report expected, with a bound.
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <map>

#include "core/KeyCode.h"
#include "x11/KeySymbols.h"
#include "x11/LoopScheduler.h"
#include "x11/TestClientProcess.h"
#include "x11/TestDesktop.h"
#include "x11/X11Desktop.h"
#include "x11/X11Thumbnails.h"

namespace corvane {
namespace {

using testing::LoopScheduler;
using testing::TestClientProcess;
using testing::TestDesktop;

// Short aliases for the portable modifier flags, used both to request grabs and to compare what
// the handlers report.
constexpr std::uint32_t ctrl = ModifierFlag::control, alt = ModifierFlag::alt, shift = ModifierFlag::shift;

// Each case is checked in both directions, so the two tables must stay inverse for every listed
// pair; a failure prints the code, or the keysym in hex, that broke.
TEST(KeySymbols, PortableCodesAndKeysyms) {
    struct Case { std::uint16_t code; std::uint32_t keysym; };
    for (const auto& c : std::vector<Case>{
             {0, 'a'}, {5, 'g'}, {18, '1'}, {22, '6'}, {23, '5'}, {27, '-'}, {36, 0xff0d}, {48, 0xff09}, {49, ' '},
             {53, 0xff1b}, {76, 0xff8d}, {116, 0xff55}, {117, 0xffff}, {123, 0xff51}, {124, 0xff53}, {125, 0xff54}, {126, 0xff52},
         }) {
        EXPECT_EQ(x11::keysymForKeyCode(c.code), c.keysym) << c.code;
        EXPECT_EQ(x11::keyCodeForKeysym(c.keysym), c.code) << std::hex << c.keysym;
    }
    // A keysym that differs only by shift level maps back to the same portable key, so callers
    // need not fold case before a lookup.
    EXPECT_EQ(x11::keyCodeForKeysym('G'), 5) << "a shifted letter is still its key";
    EXPECT_EQ(x11::keyCodeForKeysym(0xfe20), KeyCode::tab) << "Shift+Tab's ISO_Left_Tab";
    EXPECT_EQ(x11::keyCodeForKeysym(0xffbe), KeyCode::unknown) << "F1 has no portable code";
    // A portable code outside the table yields no keysym at all, not zero.
    EXPECT_EQ(x11::keysymForKeyCode(200), std::nullopt);
}

// Typing keysyms give their printed text, Unicode keysyms included through X's 0x1000000 offset; a
// value without that offset that only looks like one, and keysyms that edit or move, give an empty
// string.
TEST(KeySymbols, WhatAKeyTypes) {
    struct Case { std::uint32_t keysym; std::string text; };
    for (const auto& c : std::vector<Case>{
             {'a', "a"}, {'A', "A"}, {0xfc, "ü"}, {0x6c1, "а"}, {0x1000e9, ""} /* not a keysym */, {0x10000e9, "é"},
             {0xffb1, "1"}, {0xff0d, ""}, {0xff08, ""}, {0xff1b, ""}, {0xff09, ""}, {0xff51, ""},
         })
        EXPECT_EQ(x11::textForKeysym(c.keysym), c.text) << std::hex << c.keysym;
}

TEST(KeySymbols, ModifierMasks) {
    // modifierFlags takes as its second argument whichever modifier bit the server binds to Num
    // Lock; Mod2 is chosen here as that bit.
    constexpr std::uint16_t numLock = XCB_MOD_MASK_2;
    EXPECT_EQ(x11::modifierMask(ctrl | alt), XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
    EXPECT_EQ(x11::modifierMask(shift | ModifierFlag::super), XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_4);
    // Lock becomes the Caps Lock flag, and the bit equal to the given Num Lock mask becomes the
    // Num Lock flag.
    EXPECT_EQ(x11::modifierFlags(XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_LOCK | numLock, numLock),
              ctrl | alt | ModifierFlag::capsLock | ModifierFlag::numLock);
    EXPECT_EQ(x11::modifierFlags(numLock, 0), 0u) << "without a Num Lock key, Mod2 means nothing";
}

// The 4 × 2 image fits a 2 × 2 box at scale min(2/4, 2/2) = 0.5, so the result is 2 × 1; each
// output pixel averages a 2 × 2 block of one colour, and depth 24 gains an opaque alpha.
TEST(ScaledToFit, AveragesDownAndNeverScalesUp) {
    // 4 × 2: red and blue columns pairwise.
    const std::vector<std::uint32_t> pixels{0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF, 0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF};
    auto half = x11::scaledToFit(pixels, 4, 2, 24, {2, 2});
    EXPECT_EQ(half.width, 2);
    EXPECT_EQ(half.height, 1);
    EXPECT_EQ(half.argb, (std::vector<std::uint32_t>{0xFFFF0000, 0xFF0000FF})) << "depth 24 is opaque";
    // A box larger than the image leaves it at its own size, because the scale is capped at 1.
    auto same = x11::scaledToFit(pixels, 4, 2, 24, {100, 100});
    EXPECT_EQ(same.width, 4);
    EXPECT_EQ(same.height, 2);
    // A half-transparent premultiplied grey comes out straight.
    auto straight = x11::scaledToFit(std::vector<std::uint32_t>{0x80404040}, 1, 1, 32, {10, 10});
    EXPECT_EQ(straight.argb, (std::vector<std::uint32_t>{0x807F7F7F}));
    const std::vector<std::uint32_t> wide(1600 * 900, 0x123456);
    // Width limits here: 330 / 1600 = 0.20625 is below 217.5 / 900 ≈ 0.242, and 900 × 0.20625 =
    // 185.6 comes out as 186.
    auto card = x11::scaledToFit(wide, 1600, 900, 24, {330, 217.5});
    EXPECT_EQ(card.width, 330);
    EXPECT_EQ(card.height, 186) << "the window's proportions kept";
    EXPECT_EQ(card.argb.front(), 0xFF123456u);
    // Fewer pixels than width × height (3 against 8) give a null image.
    EXPECT_TRUE(x11::scaledToFit(std::vector<std::uint32_t>(3), 4, 2, 24, {2, 2}).isNull()) << "too few pixels";
}

// A person at the keyboard: XTEST on a connection of its own.
class Typist {
public:
    // Its own connection makes the faked keys arrive at the server from a client other than the
    // backend; code() answers from the table read here.
    explicit Typist(const std::string& display) : c_(xcb_connect(display.c_str(), nullptr)) { readMapping(); }
    ~Typist() { xcb_disconnect(c_); }
    void readMapping() {
        codes_.clear();
        const xcb_setup_t* setup = xcb_get_setup(c_);
        // The server's keycode range is inclusive, hence the +1; the reply holds count ×
        // keysyms_per_keycode entries, one row per keycode.
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto* map = xcb_get_keyboard_mapping_reply(c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, std::uint8_t(count)), nullptr);
        perKeycode_ = map->keysyms_per_keycode;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
        // Walking backwards means that for a keysym found on several keycodes or columns, the
        // lowest keycode and column are written last and win; zero entries are skipped.
        for (int i = count * perKeycode_ - 1; i >= 0; --i)
            if (syms[i]) codes_[syms[i]] = xcb_keycode_t(setup->min_keycode + i / perKeycode_);
        // The XCB reply is allocated with malloc and belongs to the caller.
        std::free(map);
    }
    // at() throws std::out_of_range for a keysym no key types, so a test never silently sends
    // keycode 0.
    xcb_keycode_t code(xcb_keysym_t sym) const { return codes_.at(sym); }
    void down(xcb_keycode_t code) { fake(XCB_KEY_PRESS, code); }
    void up(xcb_keycode_t code) { fake(XCB_KEY_RELEASE, code); }
    // Modifiers go down in the given order before the key and come up after it, so the key is seen
    // while every one is held.
    void press(std::initializer_list<xcb_keysym_t> modifiers, xcb_keysym_t key) {
        for (auto m : modifiers) down(code(m));
        down(code(key));
        up(code(key));
        for (auto m : modifiers) up(code(m));
    }
    // The keysyms of one keycode, replaced (the first column only; the rest cleared).
    void remap(xcb_keycode_t keycode, xcb_keysym_t sym) {
        // The row must be as wide as the server's current keysyms per keycode; a zero first column
        // leaves the key typing nothing, and the server answers the change with MappingNotify to
        // every client.
        std::vector<xcb_keysym_t> row(std::size_t(perKeycode_), 0);
        row[0] = sym;
        // The local table is not re-read here, so code() keeps answering with the layout read at
        // construction.
        xcb_change_keyboard_mapping(c_, 1, keycode, std::uint8_t(perKeycode_), row.data());
        xcb_flush(c_);
    }
    xcb_connection_t* connection() const { return c_; }
    void movePointer(std::int16_t x, std::int16_t y) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        // Detail 0 makes x and y absolute coordinates on the root window.
        xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, x, y, 0);
        xcb_flush(c_);
    }

private:
    void fake(std::uint8_t type, xcb_keycode_t code) {
        xcb_test_fake_input(c_, type, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        // Flushed at once so each event reaches the server before the test starts waiting for its
        // report.
        xcb_flush(c_);
    }
    // Opened in the constructor and closed in the destructor.
    xcb_connection_t* c_;
    // Width of one keycode's row in the keymap, kept for remap.
    int perKeycode_ = 0;
    // Keysym to keycode, as filled by readMapping.
    std::map<xcb_keysym_t, xcb_keycode_t> codes_;
};

// Keysyms the tests type; each must exist in the server's keymap, since Typist::code throws
// otherwise. Latin letters use their character values as keysyms.
constexpr xcb_keysym_t controlKey = 0xffe3, altKey = 0xffe9, shiftKey = 0xffe1, capsLockKey = 0xffe5, numLockKey = 0xff7f,
                       rightKey = 0xff53, gKey = 'g', aKey = 'a', kKey = 'k';

class X11InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // All tests share one desktop; without it a test is skipped, unless mustRunRealX turns
        // that into a failure.
        auto& s = testing::sharedDesktop();
        if (!s.desktop) {
            if (testing::mustRunRealX()) FAIL() << s.error;
            GTEST_SKIP() << s.error;
        }
        std::string error;
        // The backend is driven by scheduler, so its events are only handled while a test waits
        // through scheduler.
        x = X11Desktop::connect(s.desktop->display(), scheduler, error);
        ASSERT_TRUE(x) << error;
        typist = std::make_unique<Typist>(s.desktop->display());
        // Handlers only record; tests wait on these members. Modifier reports are cut to
        // shortcutMask so lock states never enter comparisons.
        x->setKeyboardHandlers({
            .keyPressed = [this](const KeyPress& k) { keys.push_back(k); },
            .otherKeyPressed = [this] { ++otherKeys; },
            .modifiersChanged = [this](std::uint32_t f) { modifiers.push_back(f & ModifierFlag::shortcutMask); },
            .keyGrabsAnswered = [this](const std::vector<KeyGrabResult>& r) { answers.push_back(r); },
            .pointerPressed = [this](Point p) { clicks.push_back(p); },
        });
    }
    void TearDown() override {
        // The server is shared between tests, so a hold left by one test is released here.
        if (x) x->releaseKeyboard();
    }
    // Runs the scheduler until done is true or five seconds pass; returns false on timeout.
    bool waitFor(const std::function<bool()>& done) { return scheduler.waitFor(done, Seconds(5)); }
    // Settles: the reports of everything typed so far have arrived.
    void settle() { scheduler.waitFor([] { return false; }, Seconds(0.15)); }

    // Declared before x, so x, connected through it, is destroyed first.
    LoopScheduler scheduler;
    std::unique_ptr<X11Desktop> x;
    std::unique_ptr<Typist> typist;
    std::vector<KeyPress> keys;
    int otherKeys = 0;
    std::vector<std::uint32_t> modifiers;
    // One entry per answered grab request, its results in the order the grabs were asked for.
    std::vector<std::vector<KeyGrabResult>> answers;
    std::vector<Point> clicks;
};

TEST_F(X11InputTest, GrabsAreAnsweredAndAComboHeldElsewhereIsGivenBackWhole) {
    auto* other = typist->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    // The typist's connection takes Ctrl+Alt+G on the root first, so the backend's later grab of
    // it must be refused; a null error from the check proves this grab held.
    ASSERT_EQ(xcb_request_check(other, xcb_grab_key_checked(other, 1, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1,
                                                            typist->code(gKey), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)),
              nullptr);
    // Code 200 has no keysym, so its result is noSuchKey.
    x->setKeyGrabs({{KeyCode::rightArrow, ctrl | alt}, {KeyCode::g, ctrl | alt}, {200, ctrl}});
    ASSERT_TRUE(waitFor([&] { return !answers.empty(); }));
    EXPECT_EQ(answers.back(), (std::vector{KeyGrabResult::grabbed, KeyGrabResult::heldElsewhere, KeyGrabResult::noSuchKey}));

    typist->press({controlKey, altKey}, rightKey);
    ASSERT_TRUE(waitFor([&] { return !keys.empty(); }));
    EXPECT_EQ(keys.front().keyCode, KeyCode::rightArrow);
    EXPECT_EQ(keys.front().modifierFlags & ModifierFlag::shortcutMask, ctrl | alt);
    // The foreign grab is dropped so later tests on the shared server can take Ctrl+Alt+G.
    xcb_ungrab_key(other, typist->code(gKey), root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
    xcb_flush(other);
}

// A passive X grab matches the exact modifier state, yet with a lock on the shortcut must still
// reach keyPressed; each lock is pressed twice so the server's lock state ends as it began.
TEST_F(X11InputTest, CapsLockAndNumLockDoNotHideAShortcut) {
    x->setKeyGrabs({{KeyCode::rightArrow, ctrl | alt}});
    ASSERT_TRUE(waitFor([&] { return !answers.empty(); }));
    for (auto lock : {capsLockKey, numLockKey}) {
        typist->press({}, lock);  // on
        // Cleared after the lock press so only the shortcut can end the wait.
        keys.clear();
        typist->press({controlKey, altKey}, rightKey);
        EXPECT_TRUE(waitFor([&] { return !keys.empty(); })) << std::hex << lock;
        typist->press({}, lock);  // off again
    }
    settle();
    EXPECT_EQ(otherKeys, 0) << "the lock keys are modifiers, not keys for other programs";
}

TEST_F(X11InputTest, ModifierChangesComeInOrderAndOtherKeysAreNoticed) {
    // Shift down, Alt down, Alt up twice, Shift up should give four reports; settle then leaves
    // time for a fifth, which the duplicate release must not produce.
    typist->down(typist->code(shiftKey));
    typist->down(typist->code(altKey));
    typist->up(typist->code(altKey));
    typist->up(typist->code(altKey));  // as xdotool sends it: twice
    typist->up(typist->code(shiftKey));
    ASSERT_TRUE(waitFor([&] { return modifiers.size() >= 4; }));
    settle();
    EXPECT_EQ(modifiers, (std::vector<std::uint32_t>{shift, shift | alt, shift, 0}));
    // A key neither grabbed nor held counts as another program's key and produces no KeyPress.
    typist->press({}, kKey);
    EXPECT_TRUE(waitFor([&] { return otherKeys == 1; }));
    EXPECT_TRUE(keys.empty());
}

TEST_F(X11InputTest, APointerWatchAnswersOnceAtTheNextMotion) {
    // The watch is set up on another connection than the test's motions: the pointer keeps moving
    // until the server has both, as a hand on a mouse would.
    std::int16_t step = 0;
    auto keepMoving = [&](const std::function<bool()>& done) {
        return waitFor([&] {
            // Each poll takes one 10-pixel step of a 40-step sweep from x = 200 to 590, so motion
            // continues until the watch fires.
            typist->movePointer(std::int16_t(200 + 10 * (++step % 40)), 300);
            return done();
        });
    };
    int moved = 0;
    // True means the watch was set up.
    ASSERT_TRUE(x->watchPointerMotion([&] { ++moved; }));
    settle();
    EXPECT_EQ(moved, 0) << "a pointer at rest says nothing";
    ASSERT_TRUE(keepMoving([&] { return moved == 1; }));
    // More motion after the watch fired must not call it again.
    for (int i = 0; i < 5; ++i) typist->movePointer(std::int16_t(600 + i), 300);
    settle();
    EXPECT_EQ(moved, 1) << "once per watch";

    ASSERT_TRUE(x->watchPointerMotion([&] { ++moved; }));
    // An empty callback replaces the pending watch, so the one set just before never runs.
    ASSERT_TRUE(x->watchPointerMotion({}));
    for (int i = 0; i < 5; ++i) typist->movePointer(std::int16_t(700 + i), 300);
    settle();
    EXPECT_EQ(moved, 1) << "an ended watch";
    // Adding 10 makes moved reach 11 only through this newest callback.
    ASSERT_TRUE(x->watchPointerMotion([&] { moved += 10; }));
    EXPECT_TRUE(keepMoving([&] { return moved == 11; }));
}

TEST_F(X11InputTest, AHeldKeyboardGetsEveryKeyWithWhatItTypes) {
    // While held, every key reaches keyPressed with its text: both letters carry portable code 0
    // and differ only in modifiers and text, and the arrow types nothing.
    ASSERT_TRUE(x->holdKeyboard());
    typist->press({}, aKey);
    typist->press({shiftKey}, aKey);
    typist->press({}, rightKey);
    ASSERT_TRUE(waitFor([&] { return keys.size() == 3; }));
    EXPECT_EQ(keys[0], (KeyPress{0, 0, "a"}));
    EXPECT_EQ(keys[1], (KeyPress{0, shift, "A"}));
    EXPECT_EQ(keys[2], (KeyPress{KeyCode::rightArrow, 0, ""}));
    EXPECT_EQ(otherKeys, 0);

    // Once released, the same key counts as another program's and keys stays at 3.
    x->releaseKeyboard();
    typist->press({}, aKey);
    EXPECT_TRUE(waitFor([&] { return otherKeys == 1; }));
    EXPECT_EQ(keys.size(), 3u);
}

TEST_F(X11InputTest, ALayoutChangeMovesTheGrabToTheNewKey) {
    x->setKeyGrabs({{KeyCode::g, ctrl | alt}});
    ASSERT_TRUE(waitFor([&] { return answers.size() == 1; }));
    // Keycodes are looked up before the remap, since Typist's table is never refreshed afterwards.
    const xcb_keycode_t oldKey = typist->code(gKey);
    const xcb_keycode_t newKey = typist->code(kKey);
    // G moves to the key that typed K: the grab must follow it.
    typist->remap(oldKey, 0);
    typist->remap(newKey, gKey);
    // Between the two changes no key types G: the grab is answered for each.
    EXPECT_TRUE(waitFor([&] { return answers.size() >= 2 && answers.back() == std::vector{KeyGrabResult::grabbed}; }))
        << "grabbed again after MappingNotify";
    // Sent by keycode, because code(gKey) would still name the old key.
    typist->down(typist->code(controlKey));
    typist->down(typist->code(altKey));
    typist->down(newKey);
    typist->up(newKey);
    typist->up(typist->code(altKey));
    typist->up(typist->code(controlKey));
    EXPECT_TRUE(waitFor([&] { return !keys.empty(); }));
    // Guards front() against an empty vector after a failed wait.
    if (!keys.empty()) {
        EXPECT_EQ(keys.front().keyCode, KeyCode::g);
    }
    // Restores the layout for later tests on the shared server, and waits for the backend to
    // answer the change.
    typist->remap(newKey, kKey);
    typist->remap(oldKey, gKey);
    waitFor([&] { return answers.size() >= 3; });
}

TEST_F(X11InputTest, WindowImagesFromNamedPixmapsAndNoneWhileMinimised) {
    ASSERT_TRUE(x->isAvailable()) << "Xvfb has Composite";
    // Turned on before the client opens and off at the end, so captures of the window can be read.
    x->keepImagesReady(true);
    TestClientProcess client;
    const auto xid = client.open("picture", "title=Picture x=100 y=100 w=640 h=400");
    // Waits until the backend knows the client window's frame.
    ASSERT_TRUE(waitFor([&] { return x->frame(WindowElement{xid}).has_value(); }));
    std::optional<Image> image;
    // The content shows a moment after the redirect: the client's white background.
    ASSERT_TRUE(waitFor([&] {
        image = x->capture(WindowElement{xid}, {330, 218});
        // Index of the centre pixel: row height / 2 times width, plus column width / 2.
        return image && image->argb[std::size_t(image->height / 2) * std::size_t(image->width) + std::size_t(image->width / 2)] ==
                            0xFFFFFFFFu;
    }));
    EXPECT_LE(image->width, 330);
    EXPECT_LE(image->height, 218);
    // For 640 × 400 into 330 × 218, width limits at 330 / 640 ≈ 0.516, giving about 330 × 206, so
    // one side fills the box.
    EXPECT_GE(std::max(image->width / 330.0, image->height / 218.0), 0.99) << "as large as the room allows";

    ASSERT_EQ(x->setMinimized(WindowElement{xid}, true), WriteResult::ok);
    EXPECT_TRUE(waitFor([&] { return x->isMinimized(WindowElement{xid}) == true; }));
    // A minimised window gives no image, not a stale one.
    EXPECT_TRUE(waitFor([&] { return !x->capture(WindowElement{xid}, {330, 218}); })) << "nothing to read while unmapped";
    x->keepImagesReady(false);
}

}  // namespace
}  // namespace corvane
