#pragma once
// Keyboard and pointer: the current state, grabs of global shortcuts, the keyboard held while
// the switcher is open, and the reports that come from them. Keys and modifiers are in Velmora's
// portable stored form (core/KeyCode.h, core/ModifierFlags.h); a backend maps them to its own.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "core/ModifierFlags.h"

namespace corvane {

struct KeyPress {
    std::uint16_t keyCode = 0;          // KeyCode::unknown for a key without a portable code
    std::uint32_t modifierFlags = 0;    // held with it, locks included
    std::string text{};                 // what the key types (UTF-8); empty for none
    friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

struct KeyCombination {
    std::uint16_t keyCode = 0;
    std::uint32_t modifierFlags = 0;  // exactly these of Shift, Ctrl, Alt and Super; locks never matter
    friend bool operator==(const KeyCombination&, const KeyCombination&) = default;
};

enum class KeyGrabResult {
    grabbed,
    heldElsewhere,  // another program has this combination
    noSuchKey,      // the keyboard has no key for it
};

struct KeyboardHandlers {
    // A grabbed combination, or any key while the keyboard is held.
    std::function<void(const KeyPress&)> keyPressed;
    // A key went to another program (not grabbed, keyboard not held). Modifier keys do not count.
    std::function<void()> otherKeyPressed;
    // Shift, Ctrl, Alt or Super went down or up; the flags now held.
    std::function<void(std::uint32_t modifierFlags)> modifiersChanged;
    // The result of each combination of the last setKeyGrabs, in its order; again whenever the
    // keyboard layout changed and the grabs were made anew.
    std::function<void(const std::vector<KeyGrabResult>&)> keyGrabsAnswered;
    // While the keyboard is held, or presses are watched: a pointer button went down at this root point.
    std::function<void(Point)> pointerPressed;
};

class Input {
public:
    virtual ~Input() = default;
    virtual std::uint32_t currentModifierFlags() = 0;
    virtual Point pointerLocation() = 0;
    virtual std::uint32_t pressedMouseButtons() = 0;  // bit 0: primary

    virtual void setKeyboardHandlers(KeyboardHandlers handlers) = 0;
    // Replaces every grab with these; results come through keyGrabsAnswered.
    virtual void setKeyGrabs(const std::vector<KeyCombination>& combinations) = 0;
    // Every key goes to keyPressed, nothing to other programs, until released. False when another
    // program holds the keyboard.
    virtual bool holdKeyboard() = 0;
    virtual void releaseKeyboard() = 0;
    // Reports pointer presses as while holding the keyboard, for a panel of Velmora's that holds it
    // itself (to hand typed text through the input method); the press still goes where it went.
    virtual void watchPointerPresses(bool watched) = 0;
    // Calls `moved` once, at the pointer's next motion or button change anywhere on the desktop,
    // so a pointer at rest needs no polling. A later call replaces the watch; an empty one ends it.
    // False when the desktop cannot tell: the caller keeps polling.
    virtual bool watchPointerMotion(std::function<void()> moved) = 0;
};

}  // namespace corvane
