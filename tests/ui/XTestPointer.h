#pragma once
// A person at the pointer and the keyboard for the real-X tests: XTEST input on a connection of
// its own, so the server treats it as a device's.
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QTimer>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>

#include "EventLoopWait.h"

#include "core/Geometry.h"

namespace corvane::testing {

class XTestPointer {
public:
    XTestPointer() : c_(xcb_connect(nullptr, nullptr)) {}
    ~XTestPointer() { xcb_disconnect(c_); }
    XTestPointer(const XTestPointer&) = delete;
    XTestPointer& operator=(const XTestPointer&) = delete;

    void motion(Point root) {
        const auto rootWindow = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, rootWindow, std::int16_t(root.x),
                            std::int16_t(root.y), 0);
        xcb_flush(c_);
    }
    // Button 1 is the primary, 3 the secondary.
    void press(Point root, std::uint8_t button = 1) {
        motion(root);
        xcb_test_fake_input(c_, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(c_);
    }
    void release(std::uint8_t button = 1) {
        xcb_test_fake_input(c_, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(c_);
    }
    void click(Point root, std::uint8_t button = 1) {
        press(root, button);
        release(button);
    }
    // Where the X server has a window's top-left corner, in root pixels.
    std::optional<Point> origin(std::uint32_t window) {
        const auto rootWindow = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        auto* reply = xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, window, rootWindow, 0, 0), nullptr);
        if (!reply) return std::nullopt;
        const Point at{double(reply->dst_x), double(reply->dst_y)};
        std::free(reply);
        return at;
    }
    // The same, once the window is shown there: Qt counts a window visible from the moment it
    // asks for the map, and fluxbox is still placing it then.
    std::optional<Point> shownOrigin(std::uint32_t window) {
        auto* reply = xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, window), nullptr);
        const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(reply);
        return viewable ? origin(window) : std::nullopt;
    }
    void key(xcb_keysym_t keysym, bool down) {
        xcb_test_fake_input(c_, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode(keysym), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(c_);
    }
    void tapKey(xcb_keysym_t keysym) {
        key(keysym, true);
        key(keysym, false);
    }

private:
    xcb_keycode_t keycode(xcb_keysym_t keysym) {
        const xcb_setup_t* setup = xcb_get_setup(c_);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto* map = xcb_get_keyboard_mapping_reply(c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, std::uint8_t(count)),
                                                   nullptr);
        xcb_keycode_t code = 0;
        if (map) {
            const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
            for (int i = 0; i < count * map->keysyms_per_keycode && !code; ++i)
                if (syms[i] == keysym) code = xcb_keycode_t(setup->min_keycode + i / map->keysyms_per_keycode);
            std::free(map);
        }
        return code;
    }

    xcb_connection_t* c_;
};

// Presses at `from`, moves to `to` `stride` pixels at a time and releases once `readyToRelease`
// (asked on every later tick, while the hand trembles) agrees, or after 3 s so a test fails rather
// than hangs. The moves come from a timer: once a drag runs, Qt is in a loop of its own where only
// timers and events get a turn, not a waiting predicate. False when the release never came.
inline bool dragByHand(XTestPointer& pointer, Point from, Point to, double stride,
                       const std::function<bool()>& readyToRelease) {
    pointer.press(from);
    const int steps = std::max(1, int(std::hypot(to.x - from.x, to.y - from.y) / stride));
    int step = 0, waited = 0;
    bool released = false;
    QTimer hand;
    QObject::connect(&hand, &QTimer::timeout, [&] {
        if (step < steps) {
            ++step;
            pointer.motion({from.x + (to.x - from.x) * step / steps, from.y + (to.y - from.y) * step / steps});
        } else if (!released && (readyToRelease() || ++waited > 300)) {
            pointer.release();
            released = true;
            hand.stop();
        } else {
            // A drag that began after the last move sees the next one.
            pointer.motion({to.x + waited % 2, to.y});
        }
    });
    hand.start(10);
    return waitOnEventLoop([&] { return released; }, 30000);
}

}  // namespace corvane::testing
