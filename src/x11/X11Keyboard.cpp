/*
 * Runs the keyboard side of the X backend on its own X connection. open picks the root of the
 * display's screen. The constructor turns on XInput raw events when the server has version 2.1 or
 * later, reads the modifier table, takes the modifiers already down from a pointer query, and
 * hooks processEvents to the scheduler. setGrabs and grabAll install passive grabs under every
 * lock variant, and a MappingNotify repeats them. hold and release take and free the whole
 * keyboard. handle sends core and raw events to modifierKey, keyPress and handleRaw, which call
 * the KeyboardHandlers.
 */
#include "x11/X11Keyboard.h"

#include <xcb/xcb_keysyms.h>
#include <xcb/xinput.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "x11/KeySymbols.h"
#include "x11/XConnection.h"

namespace corvane::x11 {

namespace {

// The X error a key grab gets when another client already grabs that key with those modifiers;
// grabAll reports such a combination as held elsewhere.
constexpr std::uint8_t badAccess = 10;
// Buttons 4 to 7 scroll; only a real click ends anything.
constexpr std::uint32_t lastClickButton = 3;

}  // namespace

std::unique_ptr<X11Keyboard> X11Keyboard::open(const std::string& displayName, Scheduler& scheduler) {
    int screenNumber = 0;
    // An empty name passes null, so xcb uses $DISPLAY; screenNumber comes back from the display
    // string, for example 1 for ":0.1".
    xcb_connection_t* c = xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), &screenNumber);
    // xcb_connect hands back a connection object even when it fails, and that object still has to
    // be disconnected.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return nullptr;
    }
    auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Walks screenNumber steps through the setup's roots; a number past the last listed screen
    // leaves rem at zero and open returns nullptr.
    for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
    if (!it.rem) {
        xcb_disconnect(c);
        return nullptr;
    }
    return std::unique_ptr<X11Keyboard>(new X11Keyboard(c, it.data->root, scheduler));
}

X11Keyboard::X11Keyboard(xcb_connection_t* c, xcb_window_t root, Scheduler& scheduler)
    : c_(c), root_(root), symbols_(xcb_key_symbols_alloc(c)), tasks_(scheduler) {
    // Raw events reach us whoever else holds the keyboard (XInput 2.1 and later); not while we do.
    const auto* xinput = xcb_get_extension_data(c_, &xcb_input_id);
    Reply<xcb_input_xi_query_version_reply_t> version(
        xcb_input_xi_query_version_reply(c_, xcb_input_xi_query_version(c_, 2, 2), nullptr));
    // Version 2.2 is asked for, but any reply of 2.1 or later is accepted; a 2.0 server, or a
    // missing extension, leaves xinputOpcode_ at 0, so no raw events are selected and watchPointer
    // fails.
    if (xinput && xinput->present && version && (version->major_version > 2 || version->minor_version >= 1)) {
        xinputOpcode_ = xinput->major_opcode;
        selectRawEvents();
    }
    readModifierMapping();
    Reply<xcb_query_pointer_reply_t> pointer(xcb_query_pointer_reply(c_, xcb_query_pointer(c_, root_), nullptr));
    // The pointer mask carries the keyboard modifiers at startup; they go into heldBeforeStart_
    // because their presses will never arrive, and lastFlags_ starts equal so only a later change
    // gets reported.
    if (pointer) heldBeforeStart_ = lastFlags_ = modifierFlags(pointer->mask, numLockMask_) & ModifierFlag::shortcutMask;
    xcb_flush(c_);
    tasks_.watchReadable(xcb_get_file_descriptor(c_), [this] { processEvents(); });
    // Replies can leave events in xcb's queue where the fd watch never sees them.
    tasks_.beforeWait([this] { processEvents(); });
}

void X11Keyboard::selectRawEvents() {
    // Each selection on the root replaces the previous one for this client, which is why a change
    // of pointerWatch_ calls this again to add or drop motion and button release.
    std::uint32_t mask =
        XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS;
    // Motion only while watched: every move of the pointer would wake us otherwise.
    if (pointerWatch_) mask |= XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE;
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t mask;
    } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, mask};
    xcb_input_xi_select_events(c_, root_, 1, &selection.head);
    xcb_flush(c_);
}

bool X11Keyboard::watchPointer(std::function<void()> moved) {
    // Without raw events the callback is not stored; replacing one callback with another keeps the
    // selection, and an empty function ends the watch.
    if (!xinputOpcode_) return false;
    const bool wasWatching = bool(pointerWatch_);
    pointerWatch_ = std::move(moved);
    if (wasWatching != bool(pointerWatch_)) selectRawEvents();
    return true;
}

X11Keyboard::~X11Keyboard() {
    // Cancelled first, so no queued processEvents or grab answer touches the symbols or the
    // connection freed below.
    tasks_.cancelAll();
    xcb_key_symbols_free(symbols_);
    xcb_disconnect(c_);
}

void X11Keyboard::readModifierMapping() {
    // Cleared first, because a MappingNotify calls this again and stale keycodes would otherwise
    // stay modifiers.
    modifierOfKeycode_.clear();
    numLockMask_ = 0;
    Reply<xcb_get_modifier_mapping_reply_t> map(xcb_get_modifier_mapping_reply(c_, xcb_get_modifier_mapping(c_), nullptr));
    if (!map) return;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(map.get());
    const int perModifier = map->keycodes_per_modifier;
    Reply<xcb_keycode_t> numLock(xcb_key_symbols_get_keycode(symbols_, XKB_KEY_Num_Lock));
    // The table has 8 rows (Shift, Lock, Control, Mod1 to Mod5), each keycodes_per_modifier wide,
    // with 0 in empty slots. With 4 per row, Control's second slot is codes[9]. Every listed key
    // becomes a modifier key, even when its row's flag masks to 0.
    for (int modifier = 0; modifier < 8; ++modifier) {
        const auto mask = std::uint16_t(1u << modifier);
        const std::uint32_t flag = modifierFlags(mask, 0) & ModifierFlag::shortcutMask;
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t code = codes[modifier * perModifier + i];
            if (code == 0) continue;
            modifierOfKeycode_[code] |= flag;
            if (numLock)
                for (const xcb_keycode_t* n = numLock.get(); *n != XCB_NO_SYMBOL; ++n)
                    if (*n == code) numLockMask_ = mask;
        }
    }
}

std::vector<std::uint16_t> X11Keyboard::lockVariants() const {
    // With Num Lock on Mod2 this gives {0, Lock, Mod2, Mod2|Lock}, so a shortcut fires whatever
    // the lock keys show.
    std::vector<std::uint16_t> variants{0, XCB_MOD_MASK_LOCK};
    if (numLockMask_) {
        variants.push_back(numLockMask_);
        variants.push_back(std::uint16_t(numLockMask_ | XCB_MOD_MASK_LOCK));
    }
    return variants;
}

void X11Keyboard::setGrabs(const std::vector<KeyCombination>& combinations) {
    combinations_ = combinations;
    grabAll();
}

void X11Keyboard::grabAll() {
    // Drops every key grab this connection holds on the root, so keys no longer in combinations_
    // are freed as well.
    xcb_ungrab_key(c_, XCB_GRAB_ANY, root_, XCB_MOD_MASK_ANY);
    grabs_.clear();
    std::vector<KeyGrabResult> results;
    const auto variants = lockVariants();
    for (const auto& combination : combinations_) {
        // One portable key code may map to several keycodes on the current layout, and each of
        // them is grabbed.
        const auto keysym = keysymForKeyCode(combination.keyCode);
        Reply<xcb_keycode_t> keycodes(keysym ? xcb_key_symbols_get_keycode(symbols_, *keysym) : nullptr);
        if (!keycodes || *keycodes == XCB_NO_SYMBOL) {
            results.push_back(KeyGrabResult::noSuchKey);
            continue;
        }
        const std::uint16_t modifiers = modifierMask(combination.modifierFlags);
        std::vector<Grab> tried;
        std::vector<xcb_void_cookie_t> cookies;
        for (const xcb_keycode_t* code = keycodes.get(); *code != XCB_NO_SYMBOL; ++code) {
            tried.push_back({*code, modifiers});
            for (auto lock : variants)
                cookies.push_back(xcb_grab_key_checked(c_, 1, root_, std::uint16_t(modifiers | lock), *code,
                                                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
        bool taken = false;
        for (auto cookie : cookies) {
            Reply<xcb_generic_error_t> error(xcb_request_check(c_, cookie));
            // Only BadAccess marks the combination taken; other errors still count as grabbed.
            if (error && error->error_code == badAccess) taken = true;
        }
        if (taken) {
            // Half a combination would work only with Caps Lock on, say: give it all back.
            for (const auto& g : tried)
                for (auto lock : variants) xcb_ungrab_key(c_, g.keycode, root_, std::uint16_t(g.modifiers | lock));
            results.push_back(KeyGrabResult::heldElsewhere);
            continue;
        }
        // Stored with base modifiers only; isGrabbed compares against these, and it leaves the
        // lock bits out.
        grabs_.insert(grabs_.end(), tried.begin(), tried.end());
        results.push_back(KeyGrabResult::grabbed);
    }
    xcb_flush(c_);
    // results holds one entry per combination, in order; it is copied into the task so the handler
    // runs after setGrabs or the MappingNotify handling has returned.
    tasks_.nextTurn([this, results] {
        if (handlers_.keyGrabsAnswered) handlers_.keyGrabsAnswered(results);
    });
}

bool X11Keyboard::hold() {
    if (held_) return true;
    const auto grab = xcb_grab_keyboard(c_, 0, root_, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    // The grab's own sequence marks where reported button presses begin, so clicks the server saw
    // before the grab are dropped in handleRaw.
    pressesFromSequence_ = grab.sequence;
    Reply<xcb_grab_keyboard_reply_t> reply(xcb_grab_keyboard_reply(c_, grab, nullptr));
    held_ = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    return held_;
}

void X11Keyboard::release() {
    if (!held_) return;
    held_ = false;
    xcb_ungrab_keyboard(c_, XCB_CURRENT_TIME);
    // Waited for, so what comes next (showing the chosen window, on another connection) finds
    // the keyboard free.
    Reply<xcb_get_input_focus_reply_t> sync(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
}

void X11Keyboard::watchPresses(bool watched) {
    // Only the switch from unwatched to watched moves the mark. The focus query is there just for
    // its sequence number; its reply is thrown away, and the flush puts it on the wire at once.
    if (watched && !pressesWatched_) {
        const auto mark = xcb_get_input_focus(c_);
        xcb_discard_reply(c_, mark.sequence);
        xcb_flush(c_);
        pressesFromSequence_ = mark.sequence;
    }
    pressesWatched_ = watched;
}

void X11Keyboard::processEvents() {
    // xcb allocates each event with malloc, so each is freed here after handling; the flush then
    // sends whatever requests the handlers queued.
    while (auto* e = xcb_poll_for_event(c_)) {
        handle(e);
        std::free(e);
    }
    xcb_flush(c_);
}

bool X11Keyboard::isGrabbed(xcb_keycode_t keycode, std::uint32_t flags) const {
    // lastFlags_ holds only shortcut flags, so lock states never spoil the match against the
    // stored base modifiers.
    const std::uint16_t mask = modifierMask(flags);
    return std::any_of(grabs_.begin(), grabs_.end(), [&](const Grab& g) { return g.keycode == keycode && g.modifiers == mask; });
}

KeyPress X11Keyboard::keyPress(xcb_keycode_t keycode, std::uint16_t state) {
    KeyPress key;
    key.modifierFlags = modifierFlags(state, numLockMask_);
    // The key code always comes from column 0, the unshifted symbol, so Shift changes the flags
    // but never which key a shortcut sees.
    key.keyCode = keyCodeForKeysym(xcb_key_symbols_get_keysym(symbols_, keycode, 0));
    // Text is produced only without Control and Super; column 1 is the shifted symbol, and a key
    // without one falls back to column 0. With Caps Lock on, a gives A.
    if (!(key.modifierFlags & (ModifierFlag::control | ModifierFlag::super))) {
        std::uint32_t typed = xcb_key_symbols_get_keysym(symbols_, keycode, (state & XCB_MOD_MASK_SHIFT) ? 1 : 0);
        if (typed == XCB_NO_SYMBOL) typed = xcb_key_symbols_get_keysym(symbols_, keycode, 0);
        if (state & XCB_MOD_MASK_LOCK) typed = xkb_keysym_to_upper(typed);
        key.text = textForKeysym(typed);
    }
    return key;
}

void X11Keyboard::modifierKey(xcb_keycode_t keycode, bool pressed) {
    auto flagOf = [&](xcb_keycode_t code) {
        auto found = modifierOfKeycode_.find(code);
        return found == modifierOfKeycode_.end() ? 0u : found->second;
    };
    const std::uint32_t flag = flagOf(keycode);
    if (pressed) {
        pressedModifiers_.insert(keycode);
    } else {
        // xdotool repeats raw releases: a key already up changes nothing.
        pressedModifiers_.erase(keycode);
        heldBeforeStart_ &= ~flag;
    }
    std::uint32_t flags = heldBeforeStart_;
    // Rebuilt from every key still down, so with both Shift keys held, releasing one keeps Shift
    // set; a repeated press adds nothing to the set.
    for (auto code : pressedModifiers_) flags |= flagOf(code);
    // Only a change is reported, so auto-repeat of a held modifier stays silent.
    if (flags == lastFlags_) return;
    lastFlags_ = flags;
    if (handlers_.modifiersChanged) handlers_.modifiersChanged(flags);
}

void X11Keyboard::handleRaw(std::uint16_t type, std::uint32_t detail, std::uint32_t sequence) {
    if (type == XCB_INPUT_RAW_BUTTON_PRESS) {
        // Only buttons 1 to 3 count, and only while the keyboard is held or presses are watched.
        if ((!held_ && !pressesWatched_) || detail > lastClickButton) return;
        // The signed difference survives wraparound: a mark of 0xFFFFFFF0 and an event at
        // 0x00000010 differ by 0x20, which is positive, so the press is kept.
        if (std::int32_t(sequence - pressesFromSequence_) < 0) return;
        // The position comes from a fresh pointer query when the event is handled.
        Reply<xcb_query_pointer_reply_t> pointer(xcb_query_pointer_reply(c_, xcb_query_pointer(c_, root_), nullptr));
        if (pointer && handlers_.pointerPressed) handlers_.pointerPressed(Point{double(pointer->root_x), double(pointer->root_y)});
        return;
    }
    const auto keycode = xcb_keycode_t(detail);
    if (isModifierKey(keycode)) {
        modifierKey(keycode, type == XCB_INPUT_RAW_KEY_PRESS);
        return;
    }
    // A grabbed key or any key while held arrives as a KeyPress of its own.
    if (type == XCB_INPUT_RAW_KEY_PRESS && !held_ && !isGrabbed(keycode, lastFlags_) && handlers_.otherKeyPressed)
        handlers_.otherKeyPressed();
}

void X11Keyboard::handle(const xcb_generic_event_t* event) {
    // The high bit of response_type marks events sent by SendEvent; masking it off treats them
    // like server events.
    const std::uint8_t type = event->response_type & 0x7F;
    if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
        // Both share one layout. While a core grab of ours is active the server gives raw
        // events only to XI2 grabs: the modifier keys come here instead.
        const auto* e = reinterpret_cast<const xcb_key_press_event_t*>(event);
        if (isModifierKey(e->detail))
            modifierKey(e->detail, type == XCB_KEY_PRESS);
        else if (type == XCB_KEY_PRESS && handlers_.keyPressed)
            handlers_.keyPressed(keyPress(e->detail, e->state));
    } else if (type == XCB_MAPPING_NOTIFY) {
        auto* e = const_cast<xcb_mapping_notify_event_t*>(reinterpret_cast<const xcb_mapping_notify_event_t*>(event));
        // Pointer button remaps leave the key tables alone.
        if (e->request == XCB_MAPPING_POINTER) return;
        // A new layout: the keys of the shortcuts may sit elsewhere now.
        xcb_refresh_keyboard_mapping(symbols_, e);
        readModifierMapping();
        // The modifier table is read before grabAll, because lockVariants needs the new Num Lock
        // mask.
        grabAll();
    } else if (type == XCB_GE_GENERIC && xinputOpcode_) {
        const auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        const auto* raw = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(event);
        if (ge->extension != xinputOpcode_) return;
        if (pointerWatch_ && (ge->event_type == XCB_INPUT_RAW_MOTION || ge->event_type == XCB_INPUT_RAW_BUTTON_PRESS ||
                              ge->event_type == XCB_INPUT_RAW_BUTTON_RELEASE)) {
            // Cleared and deselected before the call, so the callback fires once and can set a new
            // watch, whose selectRawEvents then sees the new function.
            auto moved = std::exchange(pointerWatch_, nullptr);
            selectRawEvents();
            moved();
        }
        if (ge->event_type == XCB_INPUT_RAW_KEY_PRESS || ge->event_type == XCB_INPUT_RAW_KEY_RELEASE ||
            ge->event_type == XCB_INPUT_RAW_BUTTON_PRESS)
            handleRaw(ge->event_type, raw->detail, ge->full_sequence);
    }
}

}  // namespace corvane::x11
