#pragma once
// Velmora's portable key codes and modifier bits against X keysyms and modifier masks. Letters
// and digits go by the symbol the key types, so shortcuts follow the keyboard layout.
#include <cstdint>
#include <optional>
#include <string>

namespace corvane::x11 {

// The keysym a portable key code stands for; nullopt for a code Velmora has no key for.
std::optional<std::uint32_t> keysymForKeyCode(std::uint16_t keyCode);
// The portable code of a key by the keysym it types unshifted; KeyCode::unknown when none.
std::uint16_t keyCodeForKeysym(std::uint32_t keysym);
// What the keysym types, as UTF-8; empty for keys that type nothing (arrows, Escape, Return).
std::string textForKeysym(std::uint32_t keysym);

// Shift, Control, Mod1 (Alt) and Mod4 (Super) for the portable bits.
std::uint16_t modifierMask(std::uint32_t modifierFlags);
// The portable bits of a core state; `numLockMask` is the modifier Num_Lock sits on (0: none).
std::uint32_t modifierFlags(std::uint16_t state, std::uint16_t numLockMask);

}  // namespace corvane::x11
