#pragma once
// The keyboard side of the X backend, on an X connection of its own: passive grabs of the global
// shortcuts (with the Caps Lock and Num Lock variants), the active keyboard grab while the
// switcher is open, modifier changes and other programs' keys from XInput2 raw events, and a
// keyboard mapping that follows layout changes (MappingNotify), grabbing everything again.
#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/Scheduler.h"

struct _XCBKeySymbols;

namespace corvane::x11 {

class X11Keyboard {
public:
    // nullptr when the display cannot be opened ("" for $DISPLAY).
    static std::unique_ptr<X11Keyboard> open(const std::string& displayName, Scheduler& scheduler);
    ~X11Keyboard();
    X11Keyboard(const X11Keyboard&) = delete;
    X11Keyboard& operator=(const X11Keyboard&) = delete;

    void setHandlers(KeyboardHandlers handlers) { handlers_ = std::move(handlers); }
    void setGrabs(const std::vector<KeyCombination>& combinations);
    bool hold();
    void release();
    void watchPresses(bool watched);
    void processEvents();
    // Calls `moved` once at the next raw motion or button event; false without XInput2.
    bool watchPointer(std::function<void()> moved);

private:
    struct Grab {
        xcb_keycode_t keycode;
        std::uint16_t modifiers;  // without lock variants
    };

    X11Keyboard(xcb_connection_t* c, xcb_window_t root, Scheduler& scheduler);
    void readModifierMapping();
    void selectRawEvents();
    // Ungrabs all, grabs every combination anew and answers on the next turn.
    void grabAll();
    void handle(const xcb_generic_event_t* event);
    void handleRaw(std::uint16_t type, std::uint32_t detail, std::uint32_t sequence);
    KeyPress keyPress(xcb_keycode_t keycode, std::uint16_t state);
    bool isModifierKey(xcb_keycode_t keycode) const { return modifierOfKeycode_.contains(keycode); }
    bool isGrabbed(xcb_keycode_t keycode, std::uint32_t flags) const;
    std::vector<std::uint16_t> lockVariants() const;
    // A modifier key went down or up; reports the flags when they changed.
    void modifierKey(xcb_keycode_t keycode, bool pressed);

    xcb_connection_t* c_;
    xcb_window_t root_;
    _XCBKeySymbols* symbols_ = nullptr;
    TaskScope tasks_;
    KeyboardHandlers handlers_;
    std::uint8_t xinputOpcode_ = 0;  // 0: no raw events
    std::function<void()> pointerWatch_;

    std::vector<KeyCombination> combinations_;
    std::vector<Grab> grabs_;  // the ones the server granted
    // The modifier keys with the portable bit each gives (0 for the locks and the others).
    std::map<xcb_keycode_t, std::uint32_t> modifierOfKeycode_;
    std::uint16_t numLockMask_ = 0;
    bool held_ = false;
    bool pressesWatched_ = false;
    // Presses the server saw before this request (the grab, or the start of the watch) are not
    // reported: the click that opened a panel may still wait in the queue.
    std::uint32_t pressesFromSequence_ = 0;
    // Modifiers follow the key events in the order they came, not the state when we get to them:
    // by then a quick Alt+Tab may be over before its Tab is handled.
    std::set<xcb_keycode_t> pressedModifiers_;
    std::uint32_t heldBeforeStart_ = 0;  // held when we started, by keys we never saw pressed
    std::uint32_t lastFlags_ = 0;        // Shift, Ctrl, Alt and Super as last reported
};

}  // namespace corvane::x11
